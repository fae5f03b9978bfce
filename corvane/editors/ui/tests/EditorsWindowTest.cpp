#include "base/OleDateTime.h"
#include "base/ScriptedMessageBoxes.h"
#include "base/String.h"
#include "database/testing/DatabaseTestSupport.h"
#include "editors/CustomerEditor.h"
#include "editors/InspectorSelection.h"
#include "editors/ui/CustomerEditorDlg.h"
#include "editors/ui/InspectorListDlg.h"
#include "editors/ui/MergeDatabaseItemsDlg.h"
#include "editors/ui/SelectInspectorDlg.h"
#include "editors/ui/SelectionValuesPropPage.h"
#include "editors/ui/SelectionValuesPropSheet.h"
#include "editors/ui/ShipmentEntryDlg.h"
#include "editors/ui/WebViewHtmlPage.h"
#include "odbc/Recordset.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <memory>
#include <string>

// A fresh embedded database for the editors' window tests, with the rows
// they show.
class EditorsWindowData
{
public:
    EditorsWindowData();
    ~EditorsWindowData();

    CDatabaseConnection* Connection();
    int AddInspector(const char* name, const char* psi = "");
    int AddCustomer(const char* name, const char* city = "");
    // An inspection of `serial` whose calibration names it as the main unit.
    int AddUnitInspection(const char* serial, int year, int month, int day, int inspector,
                          int customer = 0);
    long Count(const CString& sql);
    CString Text(const CString& sql);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

namespace
{
class TextQuery : public CRecordset
{
public:
    explicit TextQuery(CDatabase* database) : CRecordset(database) {}
    CString GetDefaultSQL() override { return CString(); }
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_Text(pFX, "Value", m_value, 10000); }
    CString m_value;
};
} // namespace

struct EditorsWindowData::Impl
{
    TestDatabase db;
    CDatabaseConnection connection;

    int Last(const char* table)
    {
        long value = 0;
        connection.QuerySingleLong(CString("SELECT MAX(ID) FROM ") + table, value);
        return static_cast<int>(value);
    }
};

EditorsWindowData::EditorsWindowData()
{
    // Set before anything reads them: where the shipped schema-1 database
    // lies (this test program has one environment entry of its own).
    ::setenv("CORVANE_SHARE_DIR", CORVANE_SHARE_BUILD_DIR "/", 1);
    m_impl = std::make_unique<Impl>();
    ScriptedMessageBoxes upgradeNotices;
    EXPECT_TRUE(m_impl->db.Open(m_impl->connection));
}

EditorsWindowData::~EditorsWindowData() = default;

CDatabaseConnection* EditorsWindowData::Connection()
{
    return &m_impl->connection;
}

int EditorsWindowData::AddInspector(const char* name, const char* psi)
{
    m_impl->connection.ExecuteSQL(
        "INSERT INTO Inspectors (Name, IsDeleted, PSIInspectorNumber) VALUES (?, 0, ?)",
        {CDBValue::Text(name), CDBValue::Text(psi)});
    return m_impl->Last("Inspectors");
}

int EditorsWindowData::AddCustomer(const char* name, const char* city)
{
    m_impl->connection.ExecuteSQL("INSERT INTO Customers (Name, City, IsDeleted) VALUES (?, ?, 0)",
                                  {CDBValue::Text(name), CDBValue::Text(city)});
    return m_impl->Last("Customers");
}

int EditorsWindowData::AddUnitInspection(const char* serial, int year, int month, int day,
                                         int inspector, int customer)
{
    m_impl->connection.ExecuteSQL(
        "INSERT INTO CalibrationRecords (InspectedByID, IsDeleted, UnitSerialNumber) "
        "VALUES (?, 0, ?)",
        {CDBValue::Long(inspector), CDBValue::Text(serial)});
    const int calibration = m_impl->Last("CalibrationRecords");
    m_impl->connection.ExecuteSQL(
        "INSERT INTO InspectionRecords (CustomerID, InspectedByID, CalibrationRecordID, "
        "SerialNumber, InspectionDate, IsDeleted, Comments) VALUES (?, ?, ?, ?, ?, 0, ?)",
        {CDBValue::Long(customer), CDBValue::Long(inspector), CDBValue::Long(calibration),
         CDBValue::Text(serial), CDBValue::DateTime(COleDateTime(year, month, day, 9, 0, 0)),
         CDBValue::Text("checked by hand")});
    return m_impl->Last("InspectionRecords");
}

long EditorsWindowData::Count(const CString& sql)
{
    long value = -1;
    m_impl->connection.QuerySingleLong(sql, value);
    return value;
}

CString EditorsWindowData::Text(const CString& sql)
{
    TextQuery query(&m_impl->connection);
    query.Open(CRecordset::forwardOnly, sql);
    return query.IsEOF() ? CString("<none>") : query.m_value;
}

namespace
{

// Time enough for the browser's own process to start on a loaded machine.
constexpr int kPageDeadlineMs = 60000;

std::string Shot(const char* name)
{
    return std::string(CORVANE_SCREENSHOT_DIR "/") + name;
}

// The share of the pixels on the outermost ring of `rect` (screen
// coordinates) that differ from `background`: an edit field drawn there has
// its frame on that ring, an empty list shows its background.
double ShareUnlike(const wxRect& rect, const wxColour& background)
{
    wxBitmap bitmap(rect.width, rect.height);
    {
        wxMemoryDC memory(bitmap);
        wxScreenDC screen;
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    const wxImage image = bitmap.ConvertToImage();
    int unlike = 0;
    int all = 0;
    auto look = [&](int x, int y)
    {
        ++all;
        if (std::abs(image.GetRed(x, y) - background.Red()) +
                std::abs(image.GetGreen(x, y) - background.Green()) +
                std::abs(image.GetBlue(x, y) - background.Blue()) >
            30)
            ++unlike;
    };
    for (int x = 0; x < rect.width; ++x)
    {
        look(x, 0);
        look(x, rect.height - 1);
    }
    for (int y = 1; y < rect.height - 1; ++y)
    {
        look(0, y);
        look(rect.width - 1, y);
    }
    return all == 0 ? 0.0 : static_cast<double>(unlike) / all;
}

CString Number(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

class EditorsWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // WebKit's accelerated compositing needs a GPU the test display
        // lacks; without it the page is drawn in software.
        ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    }

    static CString Script(WebViewHtmlPage& page, const std::string& script)
    {
        CString result;
        page.RunScript(script.c_str(), &result);
        return result;
    }
    // Waits until the page shows `text` inside the element `id`.
    static bool PageShows(WebViewHtmlPage& page, const char* id, const char* text)
    {
        return WaitUntil(
            [&]
            {
                if (!page.m_bLoaded)
                    return false;
                const std::string html =
                    Script(page, std::string("document.getElementById('") + id + "').innerHTML")
                        .GetString();
                return html.find(text) != std::string::npos;
            },
            kPageDeadlineMs);
    }
    // Types into an input of the page and clicks a row button, as a user.
    static void TypeAndClick(WebViewHtmlPage& page, const std::string& input,
                             const std::string& value, const char* button, int row)
    {
        Script(page, "document.getElementById('" + input +
                         "').value = " + WebViewHtmlPage::ScriptString(value.c_str()) + "; 'ok'");
        Script(page, std::string("document.querySelector('input[id=") + button + "][value=\"" +
                         std::to_string(row) + "\"]').click(); 'ok'");
    }

    EditorsWindowData m_data;
    ScriptedMessageBoxes m_boxes;
};

TEST_F(EditorsWindow, TheInspectorEditorShowsTheRowsAndSavesAnEdit)
{
    const int kim = m_data.AddInspector("Kim <i>Lee</i>", "P-1");
    m_data.AddInspector("Ann", "P-2");
    CInspectorListDlg dialog(nullptr, m_data.Connection());
    dialog.Show();
    WebViewHtmlPage& page = dialog.GetPage();
    ASSERT_TRUE(PageShows(page, "inspectorList", "Kim &lt;i&gt;Lee&lt;/i&gt;"));
    // The name shows as text: the page holds no element made from it.
    EXPECT_EQ(Script(page, "document.querySelectorAll('#inspectorList i').length"), "0");
    EXPECT_EQ(Script(page, "document.getElementById('PSIEditControlID_" + std::to_string(kim) +
                               "').value"),
              "P-1");

    TypeAndClick(page, "PSIEditControlID_" + std::to_string(kim), "P-99 \"x\"", "ButtonUpdate",
                 kim);
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            return m_data.Text("SELECT PSIInspectorNumber AS Value FROM Inspectors WHERE ID = " +
                               Number(kim)) == "P-99 \"x\"";
        },
        kPageDeadlineMs));
    // The page loads its list again from the database.
    ASSERT_TRUE(PageShows(page, "inspectorList", "P-99 &quot;x&quot;"));
    RefreshAndWaitForPaint(&dialog);
    SaveWindowScreenshot(&dialog, Shot("inspector-editor.png").c_str());
    EXPECT_TRUE(m_boxes.Texts().empty());

    // Add New shows the form; a blank name is refused and the list returns.
    Script(page, "document.getElementById('ButtonAddNew').click(); 'ok'");
    ASSERT_TRUE(PageShows(page, "inspectorList", "ButtonAddNewForm"));
    Script(page, "document.getElementById('Name').value = 'Bo'; "
                 "document.getElementById('ButtonAddNewForm').click(); 'ok'");
    EXPECT_TRUE(WaitUntil(
        [&] { return m_data.Count("SELECT COUNT(*) FROM Inspectors WHERE Name = 'Bo'") == 1; },
        kPageDeadlineMs));

    ASSERT_TRUE(PageShows(page, "inspectorList", "Bo"));
    dialog.Hide();
}

// The browser names its own folders after the program, and the program's
// data folder has that name: the browser's files (site storage, HSTS list,
// media keys) go to the cache folder instead.
TEST_F(EditorsWindow, TheBrowsersOwnFilesStayOutOfTheDataFolder)
{
    namespace fs = std::filesystem;
    const fs::path dataFolder = fs::path(g_get_user_data_dir()) / g_get_prgname();
    std::error_code ignored;
    // Only this test program's own folder, left there by an older build.
    fs::remove_all(dataFolder, ignored);
    m_data.AddCustomer("Acme", "Rome");
    CCustomerEditorDlg dialog(nullptr, m_data.Connection());
    dialog.Show();
    ASSERT_TRUE(PageShows(dialog.GetPage(), "customerList", "Rome"));
    dialog.Hide();
    const fs::path browserFolder = fs::path(g_get_user_cache_dir()) / "corvane" / "webview";
    EXPECT_TRUE(fs::exists(browserFolder / "storage"));
    EXPECT_FALSE(fs::exists(dataFolder / "storage"));
    EXPECT_FALSE(fs::exists(dataFolder / "hsts-storage.sqlite"));
    EXPECT_FALSE(fs::exists(dataFolder / "mediakeys"));
}

TEST_F(EditorsWindow, TheCustomerEditorShowsTheRowsAndSavesAnEdit)
{
    const int acme = m_data.AddCustomer("Acme \"Dive\" & Co", "Rome");
    CCustomerEditorDlg dialog(nullptr, m_data.Connection());
    dialog.Show();
    WebViewHtmlPage& page = dialog.GetPage();
    ASSERT_TRUE(PageShows(page, "customerList", "Rome"));
    const std::string suffix = std::to_string(acme);
    EXPECT_EQ(Script(page, "document.getElementById('NameEditControlID_" + suffix + "').value"),
              "Acme \"Dive\" & Co");
    TypeAndClick(page, "CityEditControlID_" + suffix, "Ottawa", "ButtonUpdate", acme);
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            return m_data.Text("SELECT City AS Value FROM Customers WHERE ID = " + Number(acme)) ==
                   "Ottawa";
        },
        kPageDeadlineMs));
    ASSERT_TRUE(PageShows(page, "customerList", "Ottawa"));
    // The name is kept whole, quotes and all.
    EXPECT_EQ(m_data.Text("SELECT Name AS Value FROM Customers WHERE ID = " + Number(acme)),
              "Acme \"Dive\" & Co");
    // Letters outside ASCII are letters, not special characters: the ones
    // the program's texts hold are stored whole; a name holding others is
    // refused with a message naming them, never stored with a letter
    // changed.
    struct Case
    {
        const char* typed; // as the browser holds it, in Unicode
        const char* stored;
        const char* named; // the characters the refusal names, or null
    };
    const char* const before = "Acme \"Dive\" & Co";
    for (const Case& c : {Case{"'Gda\\u0144sk Divers'", before, "U+0144."},
                          Case{"'\\u0141\\u00F3d\\u017A Scuba'", before, "U+0141, U+017A."},
                          Case{"'M\\u00E1laga Divers'", "M\xE1laga Divers", nullptr}})
    {
        m_boxes.Clear();
        Script(page, "document.getElementById('NameEditControlID_" + suffix +
                         "').value = " + c.typed + "; 'ok'");
        Script(page, "document.querySelector('input[id=ButtonUpdate][value=\"" + suffix +
                         "\"]').click(); 'ok'");
        if (c.named == nullptr)
        {
            EXPECT_TRUE(WaitUntil(
                [&]
                {
                    return m_data.Text("SELECT Name AS Value FROM Customers WHERE ID = " +
                                       Number(acme)) == c.stored;
                },
                kPageDeadlineMs))
                << c.stored;
            EXPECT_TRUE(m_boxes.Texts().empty()) << m_boxes.Last().GetString();
        }
        else
        {
            ASSERT_TRUE(WaitUntil([&] { return !m_boxes.Texts().empty(); }, kPageDeadlineMs))
                << c.typed;
            EXPECT_NE(m_boxes.Texts().front().Find(c.named), -1) << m_boxes.Last().GetString();
            EXPECT_EQ(m_data.Text("SELECT Name AS Value FROM Customers WHERE ID = " + Number(acme)),
                      c.stored);
        }
        ASSERT_TRUE(PageShows(page, "customerList", "Ottawa"));
    }
    RefreshAndWaitForPaint(&dialog);
    SaveWindowScreenshot(&dialog, Shot("customer-editor.png").c_str());
    dialog.Hide();
}

// The warning about a name's special characters leaves the add form with
// what was typed, so that the name can be mended and added.
TEST_F(EditorsWindow, TheCustomerEditorsWarningLeavesTheTypedTextToBeMended)
{
    m_data.AddCustomer("Acme", "Rome");
    CCustomerEditorDlg dialog(nullptr, m_data.Connection());
    dialog.Show();
    WebViewHtmlPage& page = dialog.GetPage();
    ASSERT_TRUE(PageShows(page, "customerList", "Rome"));
    Script(page, "document.getElementById('ButtonAddNew').click(); 'ok'");
    ASSERT_TRUE(PageShows(page, "customerList", "Zip Code"));
    const auto value = [&](const char* id)
    { return Script(page, std::string("document.getElementById('") + id + "').value"); };
    Script(page, "document.getElementById('Name').value = 'Reef & Wreck'; "
                 "document.getElementById('CityEditControlID').value = 'Halifax'; "
                 "document.getElementById('ButtonAddNewForm').click(); 'ok'");
    ASSERT_TRUE(WaitUntil([&] { return !m_boxes.Texts().empty(); }, kPageDeadlineMs));
    EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{CustomerEditor::kSpecialCharactersMessage});
    FlushWxEvents();
    EXPECT_EQ(value("Name"), "Reef & Wreck");
    EXPECT_EQ(value("CityEditControlID"), "Halifax");

    Script(page, "document.getElementById('Name').value = 'Reef and Wreck'; "
                 "document.getElementById('ButtonAddNewForm').click(); 'ok'");
    ASSERT_TRUE(PageShows(page, "customerList", "Reef and Wreck"));
    EXPECT_EQ(m_data.Text("SELECT City AS Value FROM Customers WHERE Name = 'Reef and Wreck'"),
              "Halifax");
    dialog.Hide();
}

// The customer tables take the browser's default style: the shared style
// sheet has rules for the inspector page's classes only.
TEST(EditorShell, TheStyleSheetHasNoRulesForTheCustomerClasses)
{
    const std::string shell = CHtmlEditorDlg::Shell("customerList").GetString();
    EXPECT_EQ(shell.find("CustomerList"), std::string::npos) << shell;
    EXPECT_EQ(shell.find("CustomerName"), std::string::npos) << shell;
    for (const char* rule :
         {"TABLE.InspectorList {", "TD.InspectorName {", "BODY {", "TABLE.DialogDescription {",
          "TD.DialogDescriptionActions {", "INPUT.DialogDescriptionAction {"})
        EXPECT_NE(shell.find(rule), std::string::npos) << rule;
    EXPECT_NE(shell.find("<DIV ID=\"customerList\"></DIV>"), std::string::npos);
}

TEST_F(EditorsWindow, TheMergeDialogFoldsTheChosenInspectorsIntoTheTarget)
{
    const int ann = m_data.AddInspector("Ann");
    const int annB = m_data.AddInspector("Ann B");
    m_data.AddUnitInspection("U1", 2024, 3, 1, annB);
    CMergeDatabaseItemsDlg dialog(nullptr, m_data.Connection(), 1);
    CallAfterModal(
        [&]
        {
            EXPECT_EQ(dialog.GetTitle(), "Merge Inspector Entries");
            ASSERT_EQ(dialog.GetSourceList()->GetCount(), 2u);
            // Merge with nothing chosen: the dialog says so and stays.
            wxCommandEvent merge(wxEVT_BUTTON, wxID_OK);
            dialog.GetEventHandler()->ProcessEvent(merge);
            EXPECT_TRUE(dialog.IsShown());
            dialog.GetTargetList()->SetSelection(dialog.GetTargetList()->FindString("Ann"));
            dialog.GetSourceList()->SetSelection(dialog.GetSourceList()->FindString("Ann B"));
            FlushWxEvents();
            SaveWindowScreenshot(&dialog, Shot("merge-dialog.png").c_str());
            dialog.GetEventHandler()->ProcessEvent(merge);
        });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{MergeDatabaseItems::kNoTargetMessage});
    EXPECT_EQ(
        m_data.Count("SELECT COUNT(*) FROM InspectionRecords WHERE InspectedByID = " + Number(ann)),
        1);
    EXPECT_EQ(m_data.Count("SELECT IsDeleted FROM Inspectors WHERE ID = " + Number(annB)), 1);
}

TEST_F(EditorsWindow, TheSelectionValuesSheetEditsTheValuesOfEachBox)
{
    CSelectionValuesPropSheet sheet(nullptr, "Additional Selection Values", m_data.Connection());
    ASSERT_EQ(sheet.GetPageCount(), 12);
    CallAfterModal(
        [&]
        {
            EXPECT_FALSE(sheet.FindWindow(wxID_CANCEL)->IsShown());
            CSelectionValuesPropPage* gas = sheet.GetValuesPage(7);
            ASSERT_EQ(gas->GetCaption(), "Gas");
            sheet.SetActivePage(7);
            FlushWxEvents();
            // A new value named in the list's own edit field.
            gas->OnAddNew();
            FlushWxEvents();
            wxTextCtrl* edit = gas->GetList()->GetEditControl();
            ASSERT_NE(edit, nullptr);
            // The editor stands over the new row, where the user types; its
            // frame may reach over the list's border, as the row is as wide
            // as the list.
            EXPECT_TRUE(edit->IsShownOnScreen());
            const wxRect editRect(edit->GetScreenPosition(), edit->GetSize());
            const wxRect listRect(gas->GetList()->GetScreenPosition(),
                                  gas->GetList()->GetClientSize());
            EXPECT_TRUE(wxRect(listRect).Inflate(8, 0).Contains(editRect))
                << editRect.x << "," << editRect.y << " " << editRect.width << "x"
                << editRect.height << " in " << listRect.x << "," << listRect.y << " "
                << listRect.width << "x" << listRect.height;
            EXPECT_GT(editRect.width, 20);
            EXPECT_GT(editRect.height, 5);
            EXPECT_EQ(wxWindow::FindFocus(), edit);
            RefreshAndWaitForPaint(&sheet);
            SaveWindowScreenshot(&sheet, Shot("selection-values-add-new.png").c_str());
            edit->SetValue("Heliox");
            gas->GetList()->EndEditLabel(false);
            FlushWxEvents();
            const long last = gas->GetList()->GetItemCount() - 1;
            EXPECT_EQ(gas->GetList()->GetItemText(last), "Heliox");
            EXPECT_GT(gas->GetList()->GetItemData(last), 0);
            RefreshAndWaitForPaint(&sheet);
            SaveWindowScreenshot(&sheet, Shot("selection-values.png").c_str());
            sheet.PressOK();
        });
    sheet.DoModal();
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) FROM SelectionValues WHERE ValueType = 8 AND "
                           "Val = 'Heliox'"),
              1);
}

// The list's column is as wide as the list: the values stand one under
// another, never set beside each other.
TEST_F(EditorsWindow, TheSelectionValuesListStandsInOneColumn)
{
    for (int i = 0; i < 40; ++i)
        m_data.Connection()->ExecuteSQL(
            "INSERT INTO SelectionValues (ValueType, Val) VALUES (8, ?)",
            {CDBValue::Text(CString("Gas mix ") + std::to_string(i).c_str())});
    CSelectionValuesPropSheet sheet(nullptr, "Additional Selection Values", m_data.Connection());
    CallAfterModal(
        [&]
        {
            sheet.SetActivePage(7);
            FlushWxEvents();
            wxListCtrl* list = sheet.GetValuesPage(7)->GetList();
            RefreshAndWaitForPaint(&sheet);
            ASSERT_GE(list->GetItemCount(), 40);
            // Set to the list's width when the page opened (the page may
            // still settle by a few pixels).
            EXPECT_GE(list->GetColumnWidth(0), list->GetClientSize().x * 9 / 10);
            wxRect first;
            ASSERT_TRUE(list->GetItemRect(0, first));
            for (long item = 1; item < list->GetItemCount(); ++item)
            {
                wxRect rect;
                ASSERT_TRUE(list->GetItemRect(item, rect));
                EXPECT_EQ(rect.x, first.x) << "item " << item;
            }
            SaveWindowScreenshot(&sheet, Shot("selection-values-one-column.png").c_str());
            sheet.PressOK();
        });
    sheet.DoModal();
}

// A click on Add New as the user makes it, then the keys typed: the list's
// edit field is on the screen over the new row, framed, with the keyboard,
// and the name typed there is stored.
TEST_F(EditorsWindow, AClickOnAddNewOpensAnEditFieldTheUserSeesOverTheNewRow)
{
    CSelectionValuesPropSheet sheet(nullptr, "Additional Selection Values", m_data.Connection());
    CallAfterModal(
        [&]
        {
            sheet.SetActivePage(7);
            CSelectionValuesPropPage* gas = sheet.GetValuesPage(7);
            wxListCtrl* list = gas->GetList();
            RefreshAndWaitForPaint(&sheet);
            auto* addNew =
                wxDynamicCast(gas->FindWindow(CSelectionValuesPropPage::IDC_ADD_NEW), wxButton);
            ASSERT_NE(addNew, nullptr);
            wxUIActionSimulator mouse;
            mouse.MouseMove(addNew->GetScreenRect().GetPosition() + addNew->GetSize() / 2);
            FlushWxEvents();
            mouse.MouseClick();
            ASSERT_TRUE(WaitUntil([&] { return list->GetEditControl() != nullptr; }))
                << "no edit field after the click";
            wxTextCtrl* edit = list->GetEditControl();
            EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == edit; }))
                << "the edit field has not the keyboard";
            const long last = list->GetItemCount() - 1;
            wxRect row;
            ASSERT_TRUE(list->GetItemRect(last, row));
            const wxRect editRect(edit->GetScreenPosition(), edit->GetSize());
            row.SetPosition(list->ClientToScreen(row.GetPosition()));
            EXPECT_TRUE(editRect.Intersects(row));
            EXPECT_GT(editRect.width, 20);
            EXPECT_GT(editRect.height, 5);
            // What the screen shows there: the field's frame, not the list.
            RefreshAndWaitForPaint(&sheet);
            EXPECT_TRUE(WaitUntil(
                [&] { return ShareUnlike(editRect, list->GetBackgroundColour()) > 0.5; }, 3000))
                << "the edit field is not drawn: "
                << ShareUnlike(editRect, list->GetBackgroundColour());
            SaveWindowScreenshot(&sheet, Shot("selection-values-clicked-add-new.png").c_str());
            wxUIActionSimulator keys;
            keys.Text("Norris");
            FlushWxEvents();
            keys.Char(WXK_RETURN);
            EXPECT_TRUE(WaitUntil([&] { return list->GetEditControl() == nullptr; }));
            FlushWxEvents();
            EXPECT_EQ(list->GetItemText(list->GetItemCount() - 1), "Norris");
            sheet.PressOK();
        });
    sheet.DoModal();
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) FROM SelectionValues WHERE ValueType = 8 AND "
                           "Val = 'Norris'"),
              1);
}

// Names are chosen from lists of the active inspectors, never typed; one
// deleted while the lists were open is added again.
TEST_F(EditorsWindow, TheInspectorSelectionFindsOrAddsTheNamedPeople)
{
    const int kim = m_data.AddInspector("Kim");
    const int sam = m_data.AddInspector("Sam");
    CSelectInspectorDlg dialog(nullptr, m_data.Connection());
    dialog.m_strInspectorPrompt = "Please select hydro operator name";
    dialog.m_strSupervisorPrompt = "Please select hydro supervisor name";
    dialog.m_bSupervisor = true;
    CallAfterModal(
        [&]
        {
            wxComboBox* inspector = dialog.GetInspectorCombo();
            wxComboBox* supervisor = dialog.GetSupervisorCombo();
            EXPECT_EQ(inspector->GetCount(), 2u);
            EXPECT_TRUE(inspector->HasFlag(wxCB_READONLY));
            EXPECT_TRUE(supervisor->HasFlag(wxCB_READONLY));
            EXPECT_TRUE(supervisor->IsEnabled());
            // A name not in the list cannot be entered.
            inspector->SetValue("Kim Typo");
            EXPECT_EQ(inspector->GetValue(), "");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            dialog.GetEventHandler()->ProcessEvent(ok);
            inspector->SetValue("Kim");
            // The supervisor is still missing.
            dialog.GetEventHandler()->ProcessEvent(ok);
            supervisor->SetValue("Sam");
            m_data.Connection()->ExecuteSQL("UPDATE Inspectors SET IsDeleted = 1 WHERE ID = ?",
                                            {CDBValue::Long(sam)});
            SaveWindowScreenshot(&dialog, Shot("select-inspector.png").c_str());
            dialog.GetEventHandler()->ProcessEvent(ok);
        });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(m_boxes.Texts(),
              (std::vector<CString>{InspectorSelection::kInspectorMissingMessage,
                                    InspectorSelection::kSupervisorMissingMessage}));
    EXPECT_EQ(dialog.m_strInspectorName, "Kim");
    EXPECT_EQ(dialog.m_nInspectorID, kim);
    EXPECT_EQ(dialog.m_strSupervisorName, "Sam");
    EXPECT_NE(dialog.m_nSupervisorID, sam);
    EXPECT_EQ(m_data.Count("SELECT ID FROM Inspectors WHERE Name = 'Sam' AND IsDeleted = 0"),
              dialog.m_nSupervisorID);

    // Without the supervisor flag its box is greyed and not asked for.
    CSelectInspectorDlg single(nullptr, m_data.Connection());
    CallAfterModal(
        [&]
        {
            EXPECT_FALSE(single.GetSupervisorCombo()->IsEnabled());
            single.GetInspectorCombo()->SetValue("Kim");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            single.GetEventHandler()->ProcessEvent(ok);
        });
    ASSERT_EQ(single.DoModal(), IDOK);
    EXPECT_EQ(single.m_nInspectorID, kim);

    // Without a database no name can be chosen: OK only repeats the
    // missing name, and the dialog can only be cancelled.
    m_boxes.Clear();
    CSelectInspectorDlg closed(nullptr, nullptr);
    CallAfterModal(
        [&]
        {
            EXPECT_EQ(closed.GetInspectorCombo()->GetCount(), 0u);
            closed.GetInspectorCombo()->SetValue("Kim");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            closed.GetEventHandler()->ProcessEvent(ok);
            EXPECT_TRUE(closed.IsModal());
            closed.EndDialog(IDCANCEL);
        });
    EXPECT_EQ(closed.DoModal(), IDCANCEL);
    EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{InspectorSelection::kInspectorMissingMessage});
}

TEST_F(EditorsWindow, ShipmentEntryListsScannedEquipmentAndMarksIt)
{
    const int kim = m_data.AddInspector("Kim");
    const int record = m_data.AddUnitInspection("U100", 2024, 5, 7, kim);
    CShipmentEntryDlg dialog(nullptr, m_data.Connection());
    CallAfterModal(
        [&]
        {
            EXPECT_EQ(dialog.GetCommentCombo()->GetValue(), "Initial QC");
            dialog.GetSerialNumberField()->SetFocus();
            dialog.GetSerialNumberField()->ChangeValue("U100");
            // Enter in the serial number field.
            wxCommandEvent enter(wxEVT_TEXT_ENTER, CShipmentEntryDlg::IDC_SERIAL_NUMBER);
            enter.SetEventObject(dialog.GetSerialNumberField());
            dialog.GetSerialNumberField()->GetEventHandler()->ProcessEvent(enter);
            EXPECT_EQ(dialog.GetGrid().GetNumberRows(), 1);
            EXPECT_EQ(dialog.GetSerialNumberField()->GetValue(), "");
            EXPECT_EQ(dialog.GetCountText()->GetLabel(), "Records Currently Selected: 1");
            dialog.GetCommentCombo()->SetValue("Repair QC");
            RefreshAndWaitForPaint(&dialog);
            SaveWindowScreenshot(&dialog, Shot("shipment-entry.png").c_str());
            wxCommandEvent set(wxEVT_BUTTON, CShipmentEntryDlg::IDC_SET_SHIPMENT_INFO);
            dialog.GetEventHandler()->ProcessEvent(set);
            wxCommandEvent close(wxEVT_BUTTON, wxID_CANCEL);
            dialog.GetEventHandler()->ProcessEvent(close);
        });
    dialog.DoModal();
    EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{"Successfully updated 1 records."});
    EXPECT_EQ(
        m_data.Text("SELECT Comments AS Value FROM InspectionRecords WHERE ID = " + Number(record)),
        "Repair QC");
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) FROM InspectionRecords WHERE LastCRDate IS NOT NULL"),
              1);
}

} // namespace
