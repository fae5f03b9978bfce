/*
 * Drives the inspector and customer editor pages through a FakeHtmlPage against EditorsTest's
 * database. Each test loads the page with OnDocumentComplete, types into the fake page's inputs
 * and sends clicks to OnClick. It then checks the areas written, the message boxes shown and the
 * table contents read back with SQL. Answers to confirmation boxes are scripted in advance with
 * m_boxes->Script. The first test exercises HtmlMarkup on its own.
 */
#include "editors/tests/EditorsTestDatabase.h"
#include "editors/tests/FakeHtmlPage.h"

#include "base/WinTypes.h"
#include "database/core/Inspectors.h"
#include "database/core/IsRecordsetEmpty.h"
#include "editors/CustomerEditor.h"
#include "editors/HtmlMarkup.h"
#include "editors/InspectorEditor.h"

#include <gtest/gtest.h>

namespace
{

// The escaping itself is EscapeMarkup's (base); here only that an input's
// value goes through it.
TEST(HtmlMarkup, EscapesAnInputsValue)
{
    // The class given to AppendTag comes out as a quoted CLASS attribute, and the value's quote
    // and angle brackets come out as entities inside VALUE.
    HtmlMarkup markup;
    markup.AppendTag("TD", "InspectorName");
    markup.AppendInput("ID=X TYPE=text", "a\"><script>");
    markup.AppendEndTag("TD");
    EXPECT_EQ(markup.GetText(), "<TD CLASS=\"InspectorName\"><INPUT ID=X TYPE=text "
                                "VALUE=\"a&quot;&gt;&lt;script&gt;\"></TD>\n");
}

class DB_SUITE(InspectorEditorPage) : public EditorsTest
{
protected:
    // Every test starts with the page loaded once, so a test that adds rows calls Reload before it
    // reads the list.
    void SetUp() override
    {
        EditorsTest::SetUp();
        m_editor.OnDocumentComplete();
    }
    // Loads the page again, as the browser does after a form is submitted.
    void Reload() { m_editor.OnDocumentComplete(); }

    // The fake page knows only the two areas the editor writes into: the title and the list.
    FakeHtmlPage m_page{{"formTitleDiv", "inspectorList"}};
    InspectorEditor m_editor{m_page, &m_connection};
};

TEST_F(DB_SUITE(InspectorEditorPage), ListsActiveInspectorsWithTheirValuesEscaped)
{
    // Ann is added last yet listed first, and the inspector added with 1 is the deleted one left
    // out of the list.
    const int kim = AddInspector("Kim <b>Lee</b>", 0, "P\"12");
    AddInspector("Gone", 1);
    const int ann = AddInspector("Ann", 0, "");
    Reload();
    const std::string list = m_page.Area("inspectorList");
    // Name order, markup shown as text, the deleted one left out.
    EXPECT_LT(list.find("Ann"), list.find("Kim"));
    EXPECT_NE(list.find("Kim &lt;b&gt;Lee&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(list.find("<b>"), std::string::npos);
    EXPECT_EQ(list.find("Gone"), std::string::npos);
    // The Update buttons carry the row IDs as their values, in list order, so Ann's ID comes
    // before Kim's.
    EXPECT_EQ(m_page.ButtonValues("ButtonUpdate"),
              (std::vector<std::string>{std::to_string(ann), std::to_string(kim)}));
    // The PSI number with its quote arrives whole in its input.
    CString psi;
    ASSERT_TRUE(m_page.GetValue(("PSIEditControlID_" + std::to_string(kim)).c_str(), psi));
    EXPECT_EQ(psi, "P\"12");
    // The list area is written before the title.
    EXPECT_EQ(m_page.m_writes.back(), "formTitleDiv");
    EXPECT_NE(m_page.Area("formTitleDiv").find("ID=ButtonMerge"), std::string::npos);
}

TEST_F(DB_SUITE(InspectorEditorPage), WithoutInspectorsTheListIsEmptyAndTheTitleOffersItsButtons)
{
    EXPECT_EQ(m_page.Area("inspectorList"), "");
    for (const char* button : {"ID=ButtonClose", "ID=ButtonAddNew", "ID=ButtonMerge"})
        EXPECT_NE(m_page.Area("formTitleDiv").find(button), std::string::npos) << button;
}

TEST_F(DB_SUITE(InspectorEditorPage), AddsATrimmedNameAndRefusesABlankOne)
{
    // The add form replaces the list: a Name input appears and the title loses its Close button.
    m_editor.OnClick(Click("ButtonAddNew"));
    EXPECT_TRUE(m_page.HasInput("Name"));
    EXPECT_EQ(m_page.Area("formTitleDiv").find("ButtonClose"), std::string::npos);
    m_page.Type("Name", "   ");
    m_editor.OnClick(Click("ButtonAddNewForm", "", true));
    // The only message shown is the blank-name one, and no inspector is stored.
    EXPECT_EQ(m_boxes->Texts(), std::vector<CString>{HtmlEditorPage::kBlankNameMessage});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Inspectors WHERE IsDeleted = 0"), 0);
    // The reload shows the list again; what was typed is not kept.
    EXPECT_FALSE(m_page.HasInput("Name"));

    m_editor.OnClick(Click("ButtonAddNew"));
    m_page.Type("Name", "  O'Neil  ");
    m_page.Type("PSIEditControlID", " 77 ");
    m_editor.OnClick(Click("ButtonAddNewForm", "", true));
    CInspectors found(&m_connection);
    ASSERT_TRUE(found.FindByName("O'Neil", 0));
    ASSERT_FALSE(IsRecordsetEmpty(found));
    // The name is stored trimmed, but the PSI number is stored exactly as typed, with its blanks.
    EXPECT_EQ(found.m_strPSIInspectorNumber, " 77 ");
    // The apostrophe in the listed name is written as a numeric entity.
    EXPECT_NE(m_page.Area("inspectorList").find("O&#39;Neil"), std::string::npos);
}

TEST_F(DB_SUITE(InspectorEditorPage), UpdateSavesOnlyThePSINumberOfTheClickedRow)
{
    const int kim = AddInspector("Kim", 0, "1");
    const int ann = AddInspector("Ann", 0, "2");
    Reload();
    const std::string kimID = std::to_string(kim);
    // Text with angle brackets reaches the PSI column as typed, while the row's name and the other
    // inspector's number stay the same.
    ASSERT_TRUE(m_page.Type("PSIEditControlID_" + kimID, "<new>"));
    m_editor.OnClick(Click("ButtonUpdate", kimID, true));
    CInspectors row(&m_connection);
    ASSERT_TRUE(row.FindByID(kim));
    EXPECT_EQ(row.m_strPSIInspectorNumber, "<new>");
    EXPECT_EQ(row.m_strName, "Kim");
    EXPECT_EQ(Text("SELECT PSIInspectorNumber AS Value FROM Inspectors WHERE ID = " +
                   CString(std::to_string(ann).c_str())),
              "2");
    EXPECT_TRUE(m_boxes->Texts().empty());
}

TEST_F(DB_SUITE(InspectorEditorPage), DeleteAsksAndHidesTheInspectorButKeepsTheRow)
{
    const int kim = AddInspector("Kim", 0, "1");
    Reload();
    const std::string kimID = std::to_string(kim);
    // The No answer must leave the inspector active; only the later Yes hides it.
    m_boxes->Script({IDNO});
    m_editor.OnClick(Click("ButtonDelete", kimID, true));
    EXPECT_EQ(m_boxes->Texts().back(), "Are you sure you want to delete inspector 'Kim'?");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Inspectors WHERE IsDeleted = 0"), 1);

    m_boxes->Script({IDYES});
    m_editor.OnClick(Click("ButtonDelete", kimID, true));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Inspectors WHERE IsDeleted = 0"), 0);
    EXPECT_EQ(m_page.Area("inspectorList"), "");
    CInspectors row(&m_connection);
    ASSERT_TRUE(row.FindByID(kim));
    // Delete only sets IsDeleted to 1; the row itself is still found by its ID.
    EXPECT_FALSE(IsRecordsetEmpty(row));
    EXPECT_EQ(row.m_IsDeleted, 1);
}

TEST_F(DB_SUITE(InspectorEditorPage), AnIdentifierThatIsNotANumberChangesNothing)
{
    AddInspector("Kim");
    AddInspector("Ann");
    Reload();
    // What a changed page could send: never part of a statement.
    for (const char* id : {"0 OR 1=1", "1; DELETE FROM Inspectors", "", "99999"})
    {
        m_boxes->Script({IDYES});
        m_editor.OnClick(Click("ButtonDelete", id, true));
        m_editor.OnClick(Click("ButtonUpdate", id, true));
    }
    // No inspector is hidden and not even the confirmation box is shown, although Yes was
    // scripted, so an ID that names no listed row is dropped before anything is asked.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Inspectors WHERE IsDeleted = 0"), 2);
    EXPECT_TRUE(m_boxes->Texts().empty());
}

TEST_F(DB_SUITE(InspectorEditorPage), AClosedDatabaseIsSaidForEveryChange)
{
    // With the connection closed the list comes out empty. Opening the add form shows nothing;
    // each of the two changes then shows kClosedDatabaseMessage once.
    m_connection.Close();
    Reload();
    EXPECT_EQ(m_page.Area("inspectorList"), "");
    m_editor.OnClick(Click("ButtonAddNew"));
    m_page.Type("Name", "Kim");
    m_editor.OnClick(Click("ButtonAddNewForm", "", true));
    m_editor.OnClick(Click("ButtonDelete", "1", true));
    EXPECT_EQ(m_boxes->Texts(), (std::vector<CString>{HtmlEditorPage::kClosedDatabaseMessage,
                                                      HtmlEditorPage::kClosedDatabaseMessage}));
}

TEST_F(DB_SUITE(InspectorEditorPage), CloseAndMergeReachTheDialog)
{
    int closed = 0;
    std::vector<int> kinds;
    bool merged = false;
    // m_close and m_runMerge stand in for the dialog. m_runMerge reports whether a merge happened,
    // and after one that returns true the list shows the inspector added during it.
    m_editor.m_close = [&] { ++closed; };
    m_editor.m_runMerge = [&](int kind)
    {
        kinds.push_back(kind);
        if (merged)
            AddInspector("Merged");
        return merged;
    };
    m_editor.OnClick(Click("ButtonClose"));
    m_editor.OnClick(Click("ButtonMerge"));
    EXPECT_EQ(m_page.Area("inspectorList"), "");
    merged = true;
    m_editor.OnClick(Click("ButtonMerge"));
    EXPECT_NE(m_page.Area("inspectorList").find("Merged"), std::string::npos);
    EXPECT_EQ(closed, 1);
    // Close runs once, and each Merge click asks for merge kind 1.
    EXPECT_EQ(kinds, (std::vector<int>{1, 1}));
}

// The two editors share their page code; the look and the merge kind stay
// each one's own.
TEST_F(DB_SUITE(InspectorEditorPage), KeepsItsOwnTableStyle)
{
    AddInspector("Kim", 0, "1");
    Reload();
    const std::string list = m_page.Area("inspectorList");
    // The table and cell classes name the inspector list, and no customer markup appears.
    EXPECT_NE(list.find("<TABLE CLASS=\"InspectorList\">"), std::string::npos);
    EXPECT_NE(list.find("<TD CLASS=\"InspectorName\">"), std::string::npos);
    EXPECT_EQ(list.find("Customer"), std::string::npos);
}

class DB_SUITE(CustomerEditorPage) : public EditorsTest
{
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        m_editor.OnDocumentComplete();
    }
    void Reload() { m_editor.OnDocumentComplete(); }
    // Reads one column of one customer row as text through the fixture's Text helper.
    CString Field(int id, const char* column)
    {
        CString sql;
        sql.Format("SELECT %s AS Value FROM Customers WHERE ID = %d", column, id);
        return Text(sql);
    }

    FakeHtmlPage m_page{{"formTitleDiv", "customerList"}};
    CustomerEditor m_editor{m_page, &m_connection};
};

TEST_F(DB_SUITE(CustomerEditorPage), AddsWithOnlyTheNameTrimmed)
{
    EXPECT_EQ(m_page.Area("customerList"), "");
    m_editor.OnClick(Click("ButtonAddNew"));
    const std::string form = m_page.Area("customerList");
    EXPECT_NE(form.find("Zip Code"), std::string::npos);
    // One value for each add-form input: the name is padded and holds markup, and the address is
    // padded.
    const std::pair<const char*, const char*> typed[] = {
        {"Name", "  Acme <Dive> Co  "},       {"AddressEditControlID", " 1 Main St "},
        {"CityEditControlID", "Springfield"}, {"StateEditControlID", "IL"},
        {"ZipEditControlID", "62701"},        {"PhoneEditControlID", "555"},
        {"EmailEditControlID", "a@b.c"},      {"CertificationEditControlID", "C-1"}};
    for (const auto& [id, value] : typed)
        ASSERT_TRUE(m_page.Type(id, value)) << id;
    m_editor.OnClick(Click("ButtonAddNewForm", "", true));
    const int id = Last("Customers");
    EXPECT_EQ(Field(id, "Name"), "Acme <Dive> Co");
    EXPECT_EQ(Field(id, "Address"), " 1 Main St ");
    EXPECT_EQ(Field(id, "ZipCode"), "62701");
    EXPECT_EQ(Field(id, "Certification"), "C-1");
    EXPECT_EQ(Field(id, "Email"), "a@b.c");
    // The list after the reload shows every field, the name whole in its
    // input despite its markup; its header says "Zip".
    const std::string list = m_page.Area("customerList");
    // The list heading says "Zip" while the add form labels the same field "Zip Code".
    EXPECT_NE(list.find("<STRONG>Zip</STRONG>"), std::string::npos);
    CString name;
    ASSERT_TRUE(m_page.GetValue(("NameEditControlID_" + std::to_string(id)).c_str(), name));
    EXPECT_EQ(name, "Acme <Dive> Co");
    EXPECT_TRUE(m_boxes->Texts().empty());
}

TEST_F(DB_SUITE(CustomerEditorPage), ANameTheInspectionHeaderRefusesIsNotStored)
{
    // A name stored before shows whole despite its quotes.
    const int id = AddCustomer("Acme \"Dive\" & Co");
    Reload();
    const std::string suffix = std::to_string(id);
    CString shown;
    ASSERT_TRUE(m_page.GetValue(("NameEditControlID_" + suffix).c_str(), shown));
    EXPECT_EQ(shown, "Acme \"Dive\" & Co");

    // The warning leaves what was typed on the page to be mended: the row's
    // inputs, and the add form with every field typed into it.
    const auto shows = [this](const std::string& id)
    {
        CString value;
        return m_page.GetValue(id.c_str(), value) ? std::string(value.GetString())
                                                  : std::string("(no input)");
    };
    // Names containing &, / or a double quote are refused with kSpecialCharactersMessage, both on
    // a row update and on the add form.
    for (const char* name : {"Reef & Wreck", "Blue/Water", "Dive \"Pro\""})
    {
        Reload();
        m_boxes->Clear();
        ASSERT_TRUE(m_page.Type("NameEditControlID_" + suffix, name));
        ASSERT_TRUE(m_page.Type("PhoneEditControlID_" + suffix, "555-0101"));
        m_editor.OnClick(Click("ButtonUpdate", suffix, true));
        EXPECT_EQ(m_boxes->Texts(), std::vector<CString>{CustomerEditor::kSpecialCharactersMessage})
            << name;
        // The typed name and phone are still in the row's inputs, so the refusal did not reload
        // the page.
        EXPECT_EQ(shows("NameEditControlID_" + suffix), name);
        EXPECT_EQ(shows("PhoneEditControlID_" + suffix), "555-0101");

        m_boxes->Clear();
        m_editor.OnClick(Click("ButtonAddNew"));
        ASSERT_TRUE(m_page.Type("Name", name));
        ASSERT_TRUE(m_page.Type("CityEditControlID", "Halifax"));
        m_editor.OnClick(Click("ButtonAddNewForm", "", true));
        EXPECT_EQ(m_boxes->Texts(), std::vector<CString>{CustomerEditor::kSpecialCharactersMessage})
            << name;
        EXPECT_EQ(shows("Name"), name);
        EXPECT_EQ(shows("CityEditControlID"), "Halifax");
        // The title still shows add mode, so the form stays open for the name to be mended.
        EXPECT_NE(m_page.Area("formTitleDiv").find(CustomerEditor::kAddModeText),
                  std::string::npos);
    }
    // Last is unchanged, so none of the refused attempts added a customer.
    EXPECT_EQ(Last("Customers"), id) << "nothing added";
    // Mended, the name is stored and the page shows the list again.
    ASSERT_TRUE(m_page.Type("Name", "Dive Pro"));
    m_editor.OnClick(Click("ButtonAddNewForm", "", true));
    const int added = Last("Customers");
    EXPECT_NE(added, id);
    EXPECT_EQ(Field(added, "Name"), "Dive Pro");
    EXPECT_EQ(Field(added, "City"), "Halifax");
    // After the store the list is shown again, and the old customer's quoted name is unchanged
    // both on the page and in the table.
    EXPECT_FALSE(m_page.HasInput("Name"));
    ASSERT_TRUE(m_page.GetValue(("NameEditControlID_" + suffix).c_str(), shown));
    EXPECT_EQ(shown, "Acme \"Dive\" & Co");
    EXPECT_EQ(Field(id, "Name"), "Acme \"Dive\" & Co");

    // The stored name kept as it is, the row's other fields still save.
    Reload();
    m_boxes->Clear();
    ASSERT_TRUE(m_page.Type("CityEditControlID_" + suffix, "Ottawa"));
    m_editor.OnClick(Click("ButtonUpdate", suffix, true));
    EXPECT_TRUE(m_boxes->Texts().empty());
    EXPECT_EQ(Field(id, "City"), "Ottawa");
}

TEST_F(DB_SUITE(CustomerEditorPage), UpdateStoresEveryFieldAsTyped)
{
    const int id = AddCustomer("Acme");
    Reload();
    const std::string suffix = std::to_string(id);
    // Update neither trims nor checks for blanks: an empty name and a padded city are both stored
    // exactly as typed.
    ASSERT_TRUE(m_page.Type("NameEditControlID_" + suffix, ""));
    ASSERT_TRUE(m_page.Type("CityEditControlID_" + suffix, "  Ottawa "));
    m_editor.OnClick(Click("ButtonUpdate", suffix, true));
    EXPECT_EQ(Field(id, "Name"), "");
    EXPECT_EQ(Field(id, "City"), "  Ottawa ");
}

TEST_F(DB_SUITE(CustomerEditorPage), DeleteHidesTheCustomerAndItsInspectionsKeepTheirReference)
{
    const int acme = AddCustomer("Acme's");
    // The inspection refers to the customer by ID, and this reference must survive the delete.
    const int inspection = AddInspection("SN1", COleDateTime(2024, 1, 5, 0, 0, 0), 0, acme, 0);
    Reload();
    m_boxes->Script({IDYES});
    m_editor.OnClick(Click("ButtonDelete", std::to_string(acme), true));
    EXPECT_EQ(m_boxes->Texts().back(), "Are you sure you want to delete customer 'Acme's'?");
    EXPECT_EQ(Field(acme, "IsDeleted"), "1");
    EXPECT_EQ(m_page.Area("customerList"), "");
    // Count reads the value selected, here the inspection's CustomerID, which still equals the
    // hidden customer's ID.
    EXPECT_EQ(Count("SELECT CustomerID FROM InspectionRecords WHERE ID = " +
                    CString(std::to_string(inspection).c_str())),
              acme);
}

TEST_F(DB_SUITE(CustomerEditorPage), ARowWithAMissingInputIsNotSaved)
{
    const int id = AddCustomer("Acme");
    Reload();
    // Another row's id: its inputs are not on the page.
    m_editor.OnClick(Click("ButtonUpdate", std::to_string(id + 1), true));
    // Nothing is stored and no message is shown: a click whose row inputs are missing is skipped
    // silently.
    EXPECT_EQ(Field(id, "Name"), "Acme");
    EXPECT_TRUE(m_boxes->Texts().empty());
}

TEST_F(DB_SUITE(CustomerEditorPage), ADatabaseErrorIsShownAndThePageGoesOn)
{
    const int id = AddCustomer("Acme");
    Reload();
    // BreakUpdatesOf makes writes to Customers fail, so the Update click meets a database error.
    BreakUpdatesOf("Customers");
    m_page.Type("CityEditControlID_" + std::to_string(id), "Rome");
    m_editor.OnClick(Click("ButtonUpdate", std::to_string(id), true));
    ASSERT_EQ(m_boxes->Texts().size(), 1u);
    EXPECT_NE(std::string(m_boxes->Texts()[0]).find("refused"), std::string::npos);
    // The list still shows the customer as stored.
    CString city;
    ASSERT_TRUE(m_page.GetValue(("CityEditControlID_" + std::to_string(id)).c_str(), city));
    // The typed "Rome" is gone from the input, so the list was written again from the table after
    // the error.
    EXPECT_EQ(city, "");
}

TEST_F(DB_SUITE(CustomerEditorPage), KeepsItsOwnTableStyleAndMergesCustomers)
{
    AddCustomer("Acme");
    Reload();
    const std::string list = m_page.Area("customerList");
    EXPECT_NE(list.find("<TABLE CLASS=\"CustomerList\">"), std::string::npos);
    EXPECT_NE(list.find("<TD CLASS=\"CustomerName\">"), std::string::npos);
    EXPECT_EQ(list.find("Inspector"), std::string::npos);
    // The add form uses the same customer table class as the list.
    m_editor.OnClick(Click("ButtonAddNew"));
    EXPECT_NE(m_page.Area("customerList").find("<TABLE CLASS=\"CustomerList\">"),
              std::string::npos);

    std::vector<int> kinds;
    m_editor.m_runMerge = [&](int kind)
    {
        kinds.push_back(kind);
        return false;
    };
    m_editor.OnClick(Click("ButtonMerge"));
    // The customer editor asks for merge kind 0, where the inspector editor asks for 1.
    EXPECT_EQ(kinds, std::vector<int>{0});
}

} // namespace
