/*
 * Tests the merge dialog, the selection-values list and the inspector lookup against a real
 * upgraded database, plus two checks that need none. Each DB_SUITE fixture adds rows with the
 * EditorsTest helpers and then drives the editor class. It then checks the outcome by counting
 * references in the database and reading the texts the scripted message boxes received.
 */
#include "editors/tests/EditorsTestDatabase.h"

#include "editors/InspectorSelection.h"
#include "editors/MergeDatabaseItems.h"
#include "editors/SelectionValuesList.h"
#include "odbc/DBException.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

CString Number(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

// The cases cover a missing target, an empty source list, and a target that is its only source,
// each refused with its message. A source list holding the target beside another item, or another
// item alone, is accepted with "".
TEST(MergeSelection, KeepsTheDialogOpenUntilTheChoiceMakesSense)
{
    const int target = 5;
    struct Case
    {
        const int* target;
        std::vector<int> sources;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, {1}, MergeDatabaseItems::kNoTargetMessage},
        {&target, {}, MergeDatabaseItems::kNoSourceMessage},
        {&target, {5}, MergeDatabaseItems::kSameItemMessage},
        {&target, {5, 6}, ""},
        {&target, {6}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergeDatabaseItems::CheckSelection(c.target, c.sources), c.message);
}

class DB_SUITE(MergeItems) : public EditorsTest
{
protected:
    long References(const char* table, const char* column, int id)
    {
        CString sql;
        sql.Format("SELECT COUNT(*) FROM %s WHERE %s = %d", table, column, id);
        return Count(sql);
    }
    struct Counts
    {
        long inspections, calibrations, hydro, hydroStation;
        bool operator==(const Counts&) const = default;
    };
    // The fourth count adds up three columns. GiveWork sets all three on one inspection, so each
    // GiveWork adds 3 to it.
    Counts InspectorReferences(int id)
    {
        return {References("InspectionRecords", "InspectedByID", id),
                References("CalibrationRecords", "InspectedByID", id),
                References("HydroRecords", "TestedByID", id),
                References("InspectionRecords", "DataEntryByID", id) +
                    References("InspectionRecords", "VisualInspectionByID", id) +
                    References("InspectionRecords", "HydroTestingSupervisorID", id)};
    }
    // Inspector `id` has `n` inspections, one calibration and one hydro
    // test, and entered, visually inspected and supervised the first
    // inspection at the hydro station.
    void GiveWork(int id, int n)
    {
        const int calibration = AddCalibration(id, "U1", "P1", "S1");
        AddHydro(id);
        for (int i = 0; i < n; ++i)
            AddInspection("SN", COleDateTime(2024, 2, 1 + i, 0, 0, 0), calibration, 0, id);
        CString sql;
        sql.Format("UPDATE InspectionRecords SET DataEntryByID = %d, VisualInspectionByID = %d, "
                   "HydroTestingSupervisorID = %d WHERE ID = %d",
                   id, id, id, Last("InspectionRecords"));
        m_connection.ExecuteSQL(sql);
    }
};

TEST_F(DB_SUITE(MergeItems), InspectorsMoveEveryReferenceAndTheMergedAreHidden)
{
    const int a = AddInspector("Ann");
    const int b = AddInspector("Ann B");
    const int c = AddInspector("Anne");
    GiveWork(a, 1);
    GiveWork(b, 2);
    GiveWork(c, 3);
    const Counts aBefore = InspectorReferences(a);
    // a has 1 inspection, 1 calibration, 1 hydro test and 3 hydro-station references.
    ASSERT_EQ(aBefore, (Counts{1, 1, 1, 3}));

    MergeDatabaseItems merge(&m_connection, MergeDatabaseItems::kInspectors);
    EXPECT_STREQ(merge.WindowTitle(), "Merge Inspector Entries");
    ASSERT_EQ(merge.ActiveItems().size(), 3u);
    // The target chosen among the sources is left alone.
    EXPECT_TRUE(merge.Merge(a, {a, b, c}));

    // The counts add up: inspections 1+2+3=6, calibrations 3, hydro tests 3, and station
    // references 3+3+3=9.
    EXPECT_EQ(InspectorReferences(a), (Counts{6, 3, 3, 9}));
    EXPECT_EQ(InspectorReferences(b), (Counts{0, 0, 0, 0}));
    EXPECT_EQ(InspectorReferences(c), (Counts{0, 0, 0, 0}));
    // Count reads the IsDeleted column itself as the single value: 0 for kept, 1 for hidden.
    EXPECT_EQ(Count("SELECT IsDeleted FROM Inspectors WHERE ID = " + Number(a)), 0);
    EXPECT_EQ(Count("SELECT IsDeleted FROM Inspectors WHERE ID = " + Number(b)), 1);
    EXPECT_EQ(Count("SELECT IsDeleted FROM Inspectors WHERE ID = " + Number(c)), 1);
    const auto active = merge.ActiveItems();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].m_nID, a);
}

TEST_F(DB_SUITE(MergeItems), CustomersChangeOnlyInspectionRecords)
{
    const int acme = AddCustomer("Acme");
    const int acme2 = AddCustomer("ACME Inc");
    AddInspection("SN1", COleDateTime(2024, 2, 1, 0, 0, 0), 0, acme, 0);
    AddInspection("SN2", COleDateTime(2024, 2, 2, 0, 0, 0), 0, acme2, 0);
    AddInspection("SN3", COleDateTime(2024, 2, 3, 0, 0, 0), 0, acme2, 0);

    MergeDatabaseItems merge(&m_connection, MergeDatabaseItems::kCustomers);
    EXPECT_STREQ(merge.WindowTitle(), "Merge Customer Entries");
    EXPECT_TRUE(merge.Merge(acme, {acme2}));
    // acme keeps its one inspection and gains acme2's two, for 3 in all.
    EXPECT_EQ(References("InspectionRecords", "CustomerID", acme), 3);
    EXPECT_EQ(References("InspectionRecords", "CustomerID", acme2), 0);
    EXPECT_EQ(Count("SELECT IsDeleted FROM Customers WHERE ID = " + Number(acme2)), 1);
}

// There is no transaction: the database's own report of the error is
// shown, the statements after it are skipped and those before it stay.
TEST_F(DB_SUITE(MergeItems), AFailureKeepsWhatRanBeforeIt)
{
    const int a = AddInspector("Ann");
    const int b = AddInspector("Bob");
    const int c = AddInspector("Cid");
    GiveWork(a, 1);
    GiveWork(b, 2);
    GiveWork(c, 1);
    // The last statement of b's merge, hiding the merged row, fails after
    // its references were already moved; c is not reached.
    BreakUpdatesOf("Inspectors");
    // The trigger makes any UPDATE of Inspectors fail, so hiding b fails after b's references have
    // moved.
    MergeDatabaseItems merge(&m_connection, MergeDatabaseItems::kInspectors);
    EXPECT_FALSE(merge.Merge(a, {b, c}));
    ASSERT_EQ(m_boxes->Texts().size(), 1u);
    const std::string shown = m_boxes->Texts()[0].GetString();
    EXPECT_NE(shown.find("refused"), std::string::npos);
    EXPECT_EQ(shown.find("could not be merged"), std::string::npos) << shown;

    // a now has 1+2=3 inspections, 2 calibrations, 2 hydro tests and 3+3=6 station references. c
    // keeps its own.
    EXPECT_EQ(InspectorReferences(a), (Counts{3, 2, 2, 6}));
    EXPECT_EQ(InspectorReferences(b), (Counts{0, 0, 0, 0}));
    EXPECT_EQ(InspectorReferences(c), (Counts{1, 1, 1, 3}));
    // Three remain active, a, b and c, because the hide of b was refused.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Inspectors WHERE IsDeleted = 0"), 3);
    EXPECT_FALSE(m_connection.InTransaction());
    // An insert still succeeds, because the trigger refuses only updates and no transaction was
    // left open by the failure.
    AddInspector("Cy");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Inspectors WHERE IsDeleted = 0"), 4);
}

TEST_F(DB_SUITE(MergeItems), AClosedConnectionListsNothing)
{
    AddInspector("Ann");
    m_connection.Close();
    MergeDatabaseItems merge(&m_connection, MergeDatabaseItems::kInspectors);
    EXPECT_FALSE(merge.IsConnectionOpen());
    EXPECT_TRUE(merge.ActiveItems().empty());
}

TEST(SelectionValues, PredefinedManufacturersIgnoreCaseAndSurroundingBlanks)
{
    // Letter case and outer blanks are ignored, but a doubled inner blank, an extra letter or an
    // empty text is not a match.
    const std::pair<const char*, bool> cases[] = {
        {"Luxfer", true},         {"  luxfer ", true}, {"CIG GAS CYLINDERS", true},
        {"Walter  Kidde", false}, {"Luxferr", false},  {"", false},
    };
    for (const auto& [text, predefined] : cases)
        EXPECT_EQ(SelectionValuesList::IsPredefinedManufacturer(text), predefined) << text;
}

class DB_SUITE(SelectionValuesPage) : public EditorsTest
{
protected:
    int AddValue(int type, const char* text)
    {
        m_connection.ExecuteSQL("INSERT INTO SelectionValues (ValueType, Val) VALUES (?, ?)",
                                {CDBValue::Long(type), CDBValue::Text(text)});
        return Last("SelectionValues");
    }
    // The values of the type as the database holds them, in its order.
    std::vector<std::string> Stored(int type)
    {
        SelectionValuesList fresh(&m_connection, type);
        fresh.Load();
        return Texts(fresh);
    }
    static std::vector<std::string> Texts(const SelectionValuesList& list)
    {
        std::vector<std::string> texts;
        for (const auto& entry : list.Entries())
            texts.push_back(entry.m_strText.GetString());
        return texts;
    }
    // A value type the upgrade seeds nothing into.
    static constexpr int kGas = 8;
};

TEST_F(DB_SUITE(SelectionValuesPage), AddsAndRenamesValuesAsTyped)
{
    SelectionValuesList gas(&m_connection, kGas);
    gas.Load();
    const auto seeded = Texts(gas);
    // AddNew returns the index of an unstored placeholder entry named "New Value".
    const int index = gas.AddNew();
    EXPECT_EQ(gas.Entries()[index].m_strText, "New Value");
    EXPECT_TRUE(gas.IsAdding());
    const CString typed = "  Nitrox 32 ";
    // The typed text is stored without trimming and receives a positive ID.
    ASSERT_TRUE(gas.EndLabelEdit(index, &typed));
    EXPECT_FALSE(gas.IsAdding());
    EXPECT_GT(gas.Entries()[index].m_nID, 0);
    // Surrounding blanks are stored; the same text twice is allowed.
    const CString again = "  Nitrox 32 ";
    ASSERT_TRUE(gas.EndLabelEdit(gas.AddNew(), &again));
    auto expected = seeded;
    expected.push_back("  Nitrox 32 ");
    expected.push_back("  Nitrox 32 ");
    EXPECT_EQ(Stored(kGas), expected);

    const CString renamed = "Air";
    ASSERT_TRUE(gas.EndLabelEdit(index, &renamed));
    // index equals the size of the seeded list, which is also the position of the first added
    // value in expected.
    expected[index] = "Air";
    EXPECT_EQ(Texts(gas), expected);
    // The database keeps no order of its own (a server moves a changed row).
    auto stored = Stored(kGas);
    std::sort(stored.begin(), stored.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
}

TEST_F(DB_SUITE(SelectionValuesPage), RefusedLabelsRemoveTheNewEntry)
{
    AddValue(SelectionValuesList::kManufacturerType, "Acme Tanks");
    SelectionValuesList makers(&m_connection, SelectionValuesList::kManufacturerType);
    makers.Load();
    const auto before = Texts(makers);
    const CString blank = "   ";
    const CString predefined = " luxfer";
    // A null label, as when the edit is cancelled, is refused without a message. That is why three
    // refusals show only two texts.
    EXPECT_FALSE(makers.EndLabelEdit(makers.AddNew(), nullptr));
    EXPECT_FALSE(makers.EndLabelEdit(makers.AddNew(), &blank));
    EXPECT_FALSE(makers.EndLabelEdit(makers.AddNew(), &predefined));
    EXPECT_EQ(m_boxes->Texts(),
              (std::vector<CString>{SelectionValuesList::kBlankMessage,
                                    SelectionValuesList::kPredefinedNameMessage}));
    // Every refused new entry is taken out of the list, and nothing is stored.
    EXPECT_EQ(Texts(makers), before);
    EXPECT_EQ(Stored(SelectionValuesList::kManufacturerType), before);
    // On any other page the same name is an ordinary value.
    SelectionValuesList gas(&m_connection, kGas);
    gas.Load();
    EXPECT_TRUE(gas.EndLabelEdit(gas.AddNew(), &predefined));
}

TEST_F(DB_SUITE(SelectionValuesPage), PredefinedManufacturersCannotBeEdited)
{
    m_connection.ExecuteSQL("DELETE FROM SelectionValues");
    // The trailing blank does not stop this from counting as a predefined manufacturer.
    AddValue(SelectionValuesList::kManufacturerType, "LUXFER ");
    AddValue(SelectionValuesList::kManufacturerType, "Acme Tanks");
    SelectionValuesList makers(&m_connection, SelectionValuesList::kManufacturerType);
    makers.Load();
    EXPECT_FALSE(makers.CanBeginLabelEdit(0));
    EXPECT_TRUE(makers.CanBeginLabelEdit(1));
    EXPECT_FALSE(makers.CanModify(0));
    EXPECT_TRUE(makers.CanModify(1));
    // Four checks on the two entries show only one message in total.
    EXPECT_EQ(m_boxes->Texts(), std::vector<CString>{SelectionValuesList::kCannotModifyMessage});
}

TEST_F(DB_SUITE(SelectionValuesPage), DeletesExactlyTheSelectedValues)
{
    m_connection.ExecuteSQL("DELETE FROM SelectionValues");
    for (const char* text : {"He", "N2", "O2", "Ar"})
        AddValue(kGas, text);
    SelectionValuesList gas(&m_connection, kGas);
    gas.Load();
    gas.AddNew(); // never stored: leaves the list only
    // Indices 1 and 3 are N2 and Ar, and 4 is the unstored new entry, which leaves the list
    // without touching the database.
    gas.DeleteSelected({1, 3, 4});
    EXPECT_EQ(Texts(gas), (std::vector<std::string>{"He", "O2"}));
    EXPECT_EQ(Stored(kGas), (std::vector<std::string>{"He", "O2"}));
}

TEST_F(DB_SUITE(SelectionValuesPage), ADeleteStoppedByAPredefinedNameListsWhatIsStored)
{
    m_connection.ExecuteSQL("DELETE FROM SelectionValues");
    for (const char* text : {"Acme", "Best", "Scott", "Zed"})
        AddValue(SelectionValuesList::kManufacturerType, text);
    SelectionValuesList makers(&m_connection, SelectionValuesList::kManufacturerType);
    makers.Load();
    // Acme and Best are deleted first. Scott is predefined and stops the delete, so Zed after it
    // is kept.
    makers.DeleteSelected({0, 1, 2, 3});
    EXPECT_EQ(m_boxes->Texts(), std::vector<CString>{SelectionValuesList::kCannotDeleteMessage});
    // The values before the predefined name are gone, from the list too;
    // the predefined name and what follows it stay.
    EXPECT_EQ(Stored(SelectionValuesList::kManufacturerType),
              (std::vector<std::string>{"Scott", "Zed"}));
    EXPECT_EQ(Texts(makers), (std::vector<std::string>{"Scott", "Zed"}));
    // Reloading from the database gives the same two values, so the list already matched what was
    // stored.
    makers.Load();
    EXPECT_EQ(Texts(makers), (std::vector<std::string>{"Scott", "Zed"}));
}

TEST_F(DB_SUITE(SelectionValuesPage), AClosedDatabaseRefusesLabelsSilently)
{
    SelectionValuesList gas(&m_connection, kGas);
    // Closing before Load means nothing is read and nothing can be stored.
    m_connection.Close();
    gas.Load();
    EXPECT_TRUE(gas.Entries().empty());
    const CString typed = "Air";
    const int index = gas.AddNew();
    EXPECT_FALSE(gas.EndLabelEdit(index, &typed));
    // The new entry stays unstored until the page is shown again.
    ASSERT_EQ(gas.Entries().size(), 1u);
    EXPECT_EQ(gas.Entries()[0].m_nID, 0);
    // The refusal on a closed connection shows no message box.
    EXPECT_TRUE(m_boxes->Texts().empty());
}

class DB_SUITE(InspectorLookup) : public EditorsTest
{
protected:
    static int FindOrAdd(InspectorSelection& selection, const char* name)
    {
        int id = -1;
        EXPECT_TRUE(selection.FindOrAddInspector(name, id));
        return id;
    }
};

TEST_F(DB_SUITE(InspectorLookup), FindsAnActiveInspectorOrAddsOne)
{
    // The upgrade leaves no active inspector; its own rows are hidden.
    m_connection.ExecuteSQL("UPDATE Inspectors SET IsDeleted = 1");
    // The number of rows the upgrade left, which the later counts are relative to.
    const long rows = Count("SELECT COUNT(*) FROM Inspectors");
    const int kim = AddInspector("Kim O'Hara", 0, "P1");
    const int gone = AddInspector("Lee", 1);
    InspectorSelection selection(&m_connection);
    const auto listed = selection.ActiveInspectors();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].m_strName, "Kim O'Hara");

    EXPECT_EQ(FindOrAdd(selection, "Kim O'Hara"), kim);
    // Finding Kim added no row. Only the two added above count, so rows+2.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Inspectors"), rows + 2);
    // Deleted meanwhile: a new active inspector with an empty PSI number.
    const int lee = FindOrAdd(selection, "Lee");
    EXPECT_GT(lee, gone);
    EXPECT_EQ(Count("SELECT IsDeleted FROM Inspectors WHERE ID = " + Number(lee)), 0);
    EXPECT_EQ(Text("SELECT PSIInspectorNumber AS Value FROM Inspectors WHERE ID = " + Number(lee)),
              "");
    EXPECT_EQ(FindOrAdd(selection, "Lee"), lee);
    // The second lookup finds the new Lee, so only that one extra row was added.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Inspectors"), rows + 3);

    m_connection.Close();
    // With the connection closed, FindOrAddInspector still reports success but yields the ID 0.
    EXPECT_EQ(FindOrAdd(selection, "Kim O'Hara"), 0);
}

} // namespace
