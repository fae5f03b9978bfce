/*
 * Tests FindHydroTargetRatio against a test database, a specification name at a time. Each case
 * adds a name to the selection values, then a SpecificationData row keyed by the ID that came
 * back. The cases cover a stored ratio, names differing in case, padding or quotes, unknown names,
 * a row with no denominator, and null, closed or broken connections. ScriptedMessageBoxes records
 * every message box, so each test can check whether a failure was reported to the user or kept
 * quiet.
 */
#include "program/SpecificationQueries.h"

#include "base/ScriptedMessageBoxes.h"
#include "database/core/SelectionValues.h"
#include "database/core/SpecificationData.h"
#include "database/testing/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using SpecificationQueries::FindHydroTargetRatio;

constexpr int kSpecificationValues = 9;

class SpecificationQueriesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test when the database does not open, so no test body runs
        // without a connection.
        ASSERT_TRUE(m_test.Open(m_connection));
        // Cleared per test so the box counts below start from zero.
        m_boxes.Clear();
    }

    // A specification in the selection values; its ID.
    int AddSpecification(const char* name)
    {
        // AddValue fills id with the new row's key; it stays 0 if the add fails, and the EXPECT
        // reports that.
        CSelectionValues values(&m_connection);
        int id = 0;
        EXPECT_TRUE(values.AddValue(kSpecificationValues, name, id));
        return id;
    }
    void AddRatio(int specID, int numerator, int denominator)
    {
        // Adds the ratio row keyed by a specification ID taken from AddSpecification.
        CSpecificationData data(&m_connection);
        EXPECT_TRUE(data.AddRecord(specID, numerator, denominator));
    }

    ScriptedMessageBoxes m_boxes;
    TestDatabase m_test;
    CDatabaseConnection m_connection;
};

TEST_F(SpecificationQueriesTest, RatioOfTheSpecificationIsFound)
{
    AddRatio(AddSpecification("DOT-3AL"), 5, 3);
    AddRatio(AddSpecification("TC-3ALM"), 3, 2);
    // A quote is data bound to the statement, never part of its text.
    AddRatio(AddSpecification("SP'1234"), 2, 1);

    struct Case
    {
        const char* asked;
        int numerator;
        int denominator;
    };
    // An exact match, a lowercased name padded with spaces and a tab, a lowercased name, and a
    // name holding a quote; the second and third must find the rows added under the uppercase
    // names.
    const Case cases[] = {
        {"DOT-3AL", 5, 3}, {"  dot-3al\t", 5, 3}, {"tc-3alm", 3, 2}, {"sp'1234", 2, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.asked);
        const auto ratio = FindHydroTargetRatio(&m_connection, c.asked);
        ASSERT_TRUE(ratio.has_value());
        EXPECT_EQ(ratio->m_nNumerator, c.numerator);
        EXPECT_EQ(ratio->m_nDenominator, c.denominator);
    }
    // An unknown name, the empty string and a string built to widen a pasted WHERE clause must all
    // find nothing.
    for (const char* unknown : {"DOT-3HT", "", "DOT-3AL' OR '1'='1"})
    {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(FindHydroTargetRatio(&m_connection, unknown).has_value());
    }
    // A lookup that finds no ratio is not an error and shows no message.
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(SpecificationQueriesTest, RowWithoutADenominatorFallsBackToTheCountryRule)
{
    const int id = AddSpecification("DOT-3AA");
    // Inserted by hand so HTargetPressureDenominator is left NULL, which AddRatio cannot do.
    m_test.Execute(("INSERT INTO SpecificationData (SpecID, HTargetPressureNumerator) VALUES (" +
                    std::to_string(id) + ", 3)")
                       .c_str());
    const auto ratio = FindHydroTargetRatio(&m_connection, "DOT-3AA");
    ASSERT_TRUE(ratio.has_value());
    // The missing denominator reads back as 0 while the ratio itself is still returned.
    EXPECT_EQ(ratio->m_nDenominator, 0);
    // With denominator 0 the ratio is not applied: 3000 gives 5000, the same as a 5/3 factor, not
    // 3000 times the numerator 3.
    EXPECT_EQ(PressureUnits::HydroTestPressure(3000, "PSI", "PSI",
                                               COleDateTime(2000, 1, 1, 0, 0, 0), ratio,
                                               PressureUnits::kCountryUSA),
              5000.0);
}

TEST_F(SpecificationQueriesTest, NoDatabaseOrAFailingOneGivesNoRatio)
{
    // Neither a null connection nor one that was never opened shows a message.
    EXPECT_FALSE(FindHydroTargetRatio(nullptr, "DOT-3AL").has_value());
    CDatabaseConnection closed;
    EXPECT_FALSE(FindHydroTargetRatio(&closed, "DOT-3AL").has_value());
    EXPECT_EQ(m_boxes.Count(), 0u);

    // A broken database is reported, not thrown at the form that asked.
    m_test.Execute("DROP TABLE SpecificationData");
    // Dropping the table makes the query itself fail, and that failure yields exactly one message
    // box.
    EXPECT_FALSE(FindHydroTargetRatio(&m_connection, "DOT-3AL").has_value());
    ASSERT_EQ(m_boxes.Count(), 1u);
    // Said in the program's words, with the driver's text below them.
    CString text = m_boxes.Last();
    // The program's own message must open the text, at position 0.
    EXPECT_EQ(text.Find(SpecificationQueries::kTargetRatioNotReadMessage), 0) << text.GetString();
    // Lowercased so the table name is found whatever case the driver's text uses.
    text.MakeLower();
    // A blank line after the program's text separates it from the driver's message.
    EXPECT_GT(text.Find("\n\n"), 0);
    EXPECT_GE(text.Find("specificationdata"), 0) << text.GetString();
}
} // namespace
