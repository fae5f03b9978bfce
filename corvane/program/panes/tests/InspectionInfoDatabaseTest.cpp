#include "program/panes/InspectionInfoDatabase.h"
#include "base/ScriptedMessageBoxes.h"
#include "database/DeleteButtonPassword.h"
#include "database/testing/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

class InspectionInfoDatabaseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_test.Open(m_connection));
        // What opening the database said is not the look-ups' business.
        m_boxes.Clear();
    }
    std::string Shown() const
    {
        std::string texts;
        for (const CString& text : m_boxes.Texts())
            texts += text.str() + "\n";
        return texts;
    }

    ScriptedMessageBoxes m_boxes;
    TestDatabase m_test;
    CDatabaseConnection m_connection;
};

TEST_F(InspectionInfoDatabaseTest, CustomersAreFoundAndAdded)
{
    CInspectionInfoDatabase lookups(&m_connection);
    ASSERT_TRUE(lookups.IsOpen());
    // A quote in a name is data, never part of the statement.
    const CString name = "O'Brien Dive Shop";
    int added = 0;
    bool isNew = false;
    ASSERT_TRUE(lookups.FindOrAddCustomer(name, added, isNew));
    EXPECT_TRUE(isNew);
    EXPECT_GT(added, 0);
    int id = 0;
    ASSERT_TRUE(lookups.FindOrAddCustomer(name, id, isNew));
    EXPECT_FALSE(isNew);
    EXPECT_EQ(id, added);
    const auto customers = lookups.GetCustomers();
    EXPECT_EQ(std::count_if(customers.begin(), customers.end(),
                            [&](const auto& c) { return c.m_strName == name; }),
              1);
    EXPECT_TRUE(std::any_of(customers.begin(), customers.end(),
                            [&](const auto& c)
                            { return c.m_strName == name && c.m_nID == added; }));
    EXPECT_EQ(m_boxes.Count(), 0u) << Shown();
}

TEST_F(InspectionInfoDatabaseTest, InspectorsKeepTheirPSINumber)
{
    CInspectionInfoDatabase lookups(&m_connection);
    IInspectionInfoDatabase::Inspector inspector;
    EXPECT_FALSE(lookups.FindInspectorByName("Dana Smith", inspector));
    bool added = false;
    ASSERT_TRUE(lookups.FindOrAddInspector("Dana Smith", "P-100", inspector, added));
    EXPECT_TRUE(added);
    const int id = inspector.m_nID;
    ASSERT_TRUE(lookups.FindInspectorByName("Dana Smith", inspector));
    EXPECT_EQ(inspector.m_nID, id);
    EXPECT_EQ(inspector.m_strPSINumber, "P-100");
    lookups.UpdateInspectorPSINumber(id, "P-7");
    // Found, the inspector keeps the number it has.
    ASSERT_TRUE(lookups.FindOrAddInspector("Dana Smith", "P-200", inspector, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(inspector.m_nID, id);
    EXPECT_EQ(inspector.m_strPSINumber, "P-7");
    const auto inspectors = lookups.GetInspectors();
    EXPECT_TRUE(std::any_of(inspectors.begin(), inspectors.end(),
                            [&](const auto& i) { return i.m_nID == id; }));
}

// The look-ups that give an id run even while the others rest after an
// error, so a name is never taken for missing; when they fail they add
// nothing and keep the reason for the pane, which tells it.
TEST_F(InspectionInfoDatabaseTest, IdLookUpsRunAfterAnErrorAndKeepTheirReason)
{
    CInspectionInfoDatabase lookups(&m_connection);
    int known = 0;
    bool added = false;
    ASSERT_TRUE(lookups.FindOrAddCustomer("Known Divers", known, added));
    ASSERT_GT(known, 0);
    m_test.Execute("ALTER TABLE Customers RENAME TO CustomersAway");
    EXPECT_TRUE(lookups.GetCustomers().empty());
    EXPECT_EQ(m_boxes.Count(), 1u) << Shown();
    int id = 0;
    EXPECT_FALSE(lookups.FindOrAddCustomer("Known Divers", id, added));
    EXPECT_FALSE(lookups.GetLastError().IsEmpty());
    EXPECT_FALSE(lookups.FindOrAddCustomer("New Divers", id, added));
    EXPECT_FALSE(added);
    EXPECT_FALSE(lookups.GetLastError().IsEmpty());
    EXPECT_EQ(m_boxes.Count(), 1u) << Shown();

    // Back within the rest: the customer is found again at once.
    m_test.Execute("ALTER TABLE CustomersAway RENAME TO Customers");
    ASSERT_TRUE(lookups.FindOrAddCustomer("Known Divers", id, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(id, known);
    EXPECT_TRUE(lookups.GetLastError().IsEmpty());
    EXPECT_EQ(m_test.CountRows("SELECT COUNT(*) AS N FROM Customers WHERE Name = 'New Divers'"), 0);
}

TEST_F(InspectionInfoDatabaseTest, PasswordRowAndSelectionValues)
{
    CInspectionInfoDatabase lookups(&m_connection);
    SetDeleteButtonPassword(m_connection, "secret");
    EXPECT_TRUE(lookups.HasDeleteButtonPassword());
    // Both lists open on the shipped database, whatever they hold.
    lookups.GetSelectionValues(IInspectionInfoDatabase::kManufacturerValues);
    lookups.GetSelectionValues(IInspectionInfoDatabase::kSpecificationValues);
    EXPECT_EQ(m_boxes.Count(), 0u) << Shown();

    CInspectionInfoDatabase none(nullptr);
    EXPECT_FALSE(none.IsOpen());
}

} // namespace
