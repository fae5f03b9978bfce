#include "program/tests/ProgramFixture.h"

#include "ui/testing/ModalScript.h"

#include "base/File.h"
#include "base/MessageBox.h"
#include "database/core/DatabaseConnection.h"
#include "document/ICommentPane.h"
#include "document/testing/DocumentTestSupport.h"
#include "editors/ui/SelectInspectorDlg.h"
#include "editors/ui/SelectionValuesPropSheet.h"
#include "graph/GraphPainter.h"
#include "hydro/station/ui/HydroAcqDataEntryDlg.h"
#include "hydro/ui/HydroView.h"
#include "program/CorvaneView.h"
#include "program/ProgramDatabase.h"
#include "program/panes/FileInformationDlg.h"
#include "program/panes/InspectionInfoView.h"
#include "resources/CommandIds.h"
#include "resources/CommandTables.h"
#include "signal/InspectionOutcome.h"
#include "ui/DesktopLauncher.h"
#include "ui/ProgramHelp.h"
#include "ui/testing/WxTestSupport.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

using namespace CommandIds;

namespace
{
std::string Text(const wxString& text)
{
    return text.utf8_string();
}

std::string ReadWhole(const CString& path)
{
    std::ifstream in(CFile::ToSystemPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr const char* kCustomerMissing = "Please enter the customer name, this field is mandatory.";
constexpr const char* kSerialMissing = "Please enter the serial number, this field is mandatory.";
constexpr const char* kManufacturerMissing =
    "Please enter the manufacturer name, this field is mandatory.";
constexpr const char* kSpecificationMissing =
    "Please enter the Specification, this field has been set as mandatory. If you don't need "
    "this data you can set this field as optional in File->Preferences.";
constexpr const char* kNotCalibrated =
    "The unit has not been calibrated. Please run calibration wizard (F4) before proceeding.";
} // namespace

class MainFrameTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
    }
};

TEST_F(MainFrameTest, LaysOutTheToolbarStatusBarSplittersAndTabs)
{
    CMainFrame& frame = Frame();
    ASSERT_TRUE(frame.IsShown());
    const wxSize client = frame.GetClientSize();

    // The inspection-info pane on the right keeps 250 pixels; the display
    // takes 85 % of the height above the comment and instrument panes.
    wxSplitterWindow* main = frame.GetMainSplitter();
    EXPECT_EQ(main->GetSplitMode(), wxSPLIT_VERTICAL);
    EXPECT_EQ(main->GetWindow2(), frame.GetInspectionInfoPane());
    EXPECT_NEAR(frame.GetInspectionInfoPane()->GetSize().x, 250, 10);
    wxSplitterWindow* left = frame.GetLeftSplitter();
    EXPECT_EQ(left->GetSplitMode(), wxSPLIT_HORIZONTAL);
    EXPECT_EQ(left->GetWindow1(), frame.GetMainView());
    EXPECT_NEAR(left->GetSashPosition(), client.y * 0.85, 10);
    wxSplitterWindow* bottom = frame.GetBottomSplitter();
    EXPECT_EQ(bottom->GetWindow1(), frame.GetCommentPane());
    EXPECT_EQ(bottom->GetWindow2(), frame.GetInstrumentInfoPane());

    // Fifteen pictures and six separators, as the table says.
    wxToolBar* toolbar = frame.GetToolBar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->GetToolsCount(), 21u);
    EXPECT_EQ(toolbar->GetToolBitmapSize(), wxSize(32, 32));
    EXPECT_NE(toolbar->FindById(ToWxId(ID_START_RECORDING)), nullptr);

    // The status bar shows today's date and the time.
    wxStatusBar* status = frame.GetStatusBar();
    ASSERT_EQ(status->GetFieldsCount(), 6);
    char date[64] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%x", &local);
    EXPECT_EQ(Text(status->GetStatusText(CMainFrame::kStatusDatePane)), date);
    EXPECT_FALSE(status->GetStatusText(CMainFrame::kStatusTimePane).empty());

    CCorvaneView& view = *frame.GetMainView();
    const char* tabs[] = {"Thread Overlay [1]",
                          "Individual Threads [2]",
                          "Multi-Row Linear [3]",
                          "Single Row Linear[4]",
                          "3D Spiral [5]",
                          "Images [6]",
                          "Hydro [7]"};
    ASSERT_EQ(view.GetTabCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Text(view.GetTabText(i)), tabs[i]);
    // A new inspection shows the multi-row linear display.
    EXPECT_EQ(view.GetSelectedTab(), 2);
    EXPECT_TRUE(view.GetGraphView()->IsShown());
    Screenshot("empty");
}

TEST_F(MainFrameTest, TheInspectionInfoPaneScrollsInASmallWindow)
{
    Frame().SetSize(0, 0, 1024, 700);
    Frame().SetInitialPaneSizes();
    auto* pane = dynamic_cast<wxScrolledWindow*>(Frame().GetInspectionInfoPane());
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Frame().GetSize() == wxSize(1024, 700); }));
    FlushWxEvents();
    const int visible = pane->GetClientSize().y;
    ASSERT_GT(pane->GetVirtualSize().y, visible) << "the form fits: nothing to show";
    // Scrolled to its end, the last field and the shortcut list come into view.
    pane->Scroll(0, pane->GetVirtualSize().y);
    FlushWxEvents();
    wxWindow* last = pane->FindWindow(CInspectionInfoView::IDC_INSPECTION_DATE);
    const wxRect shown = last->GetRect();
    EXPECT_GE(shown.y, 0);
    EXPECT_LE(shown.GetBottom(), visible);
    Screenshot("small-window-scrolled");
}

TEST_F(MainFrameTest, TheHeaderKeepsItsWidthAndYearFieldsInANarrowWindow)
{
    using Pane = CInspectionInfoView;
    for (const int width : {960, 800})
    {
        Frame().SetSize(0, 0, width, 700);
        Frame().SetInitialPaneSizes();
        ASSERT_TRUE(WaitUntil([&] { return Frame().GetSize() == wxSize(width, 700); }));
        FlushWxEvents();
        wxWindow* pane = Frame().GetInspectionInfoPane();
        EXPECT_NEAR(pane->GetSize().x, 250, 10) << width;
        for (int id : {Pane::IDC_MFG_YEAR, Pane::IDC_HYDRO_YEAR, Pane::IDC_LAST_CR_YEAR})
        {
            // A date field sits in its frame: measured from the pane.
            wxWindow* year = pane->FindWindow(id);
            ASSERT_NE(year, nullptr);
            int left = 0;
            for (wxWindow* window = year; window != nullptr && window != pane;
                 window = window->GetParent())
                left += window->GetPosition().x;
            EXPECT_GE(left, 0) << width;
            EXPECT_LE(left + year->GetSize().x, pane->GetClientSize().x) << width << " " << id;
        }
    }
    Screenshot("narrow-window");
}

// A window made larger or smaller gives the difference to the last pane of
// each splitter: the info pane, the bottom row and, when the display's
// column changes, the instrument pane. The display and the comment pane
// keep their sizes, and get them back after a size too small for them.
TEST_F(MainFrameTest, AResizeGoesToTheInfoPaneTheBottomRowAndTheInstrumentPane)
{
    CMainFrame& frame = Frame();
    const auto resize = [&](wxSize size)
    {
        frame.SetSize(wxRect(wxPoint(0, 0), size));
        ASSERT_TRUE(WaitUntil([&] { return frame.GetSize() == size; }));
        FlushWxEvents();
    };
    // As the start left it.
    const wxSize started = frame.GetSize();
    const wxSize client = frame.GetClientSize();
    const wxSize display = frame.GetMainView()->GetSize();
    const wxSize comments = frame.GetCommentPane()->GetSize();
    const wxSize info = frame.GetInspectionInfoPane()->GetSize();
    const wxSize bottom = frame.GetBottomSplitter()->GetSize();
    const wxSize instrument = frame.GetInstrumentInfoPane()->GetSize();
    EXPECT_NEAR(info.x, CMainFrame::kInfoPaneWidth, 10);

    resize(started - wxSize(150, 50));
    const wxSize lost = client - frame.GetClientSize();
    ASSERT_EQ(lost, wxSize(150, 50));
    Screenshot("resized-smaller");
    EXPECT_EQ(frame.GetMainView()->GetSize(), display);
    EXPECT_EQ(frame.GetCommentPane()->GetSize().x, comments.x);
    EXPECT_EQ(frame.GetInspectionInfoPane()->GetSize().x, info.x - lost.x);
    EXPECT_EQ(frame.GetBottomSplitter()->GetSize().y, bottom.y - lost.y);
    EXPECT_EQ(frame.GetInstrumentInfoPane()->GetSize().x, instrument.x);

    // The display's column made narrower by its divider: the instrument
    // pane gives up the width.
    wxSplitterWindow* main = frame.GetMainSplitter();
    main->SetSashPosition(main->GetSashPosition() - 60);
    FlushWxEvents();
    EXPECT_EQ(frame.GetCommentPane()->GetSize().x, comments.x);
    EXPECT_EQ(frame.GetInstrumentInfoPane()->GetSize().x, instrument.x - 60);

    // Through a size too small for the display and back: as at the start.
    resize(wxSize(600, 450));
    resize(started);
    EXPECT_EQ(frame.GetMainView()->GetSize(), display);
    EXPECT_EQ(frame.GetCommentPane()->GetSize(), comments);
    EXPECT_EQ(frame.GetInspectionInfoPane()->GetSize(), info);
    EXPECT_EQ(frame.GetBottomSplitter()->GetSize(), bottom);
    EXPECT_EQ(frame.GetInstrumentInfoPane()->GetSize(), instrument);
}

TEST_F(MainFrameTest, MenusHoldTheCommandTableWithItsKeys)
{
    wxMenuBar* bar = Frame().GetMenuBar();
    // The Hydro popup joins before Help at start-up.
    const char* titles[] = {"&File",     "&Edit",  "&View", "&Inspection",
                            "&Database", "H&ydro", "&Help"};
    ASSERT_EQ(bar->GetMenuCount(), std::size(titles));
    for (size_t i = 0; i < std::size(titles); ++i)
        EXPECT_EQ(Text(bar->GetMenuLabel(i)), titles[i]);

    struct Item
    {
        int id;
        const char* label;
    };
    const Item items[] = {
        {ID_FILE_SAVE, "Save"},
        {ID_FILE_SAVE_AS, "Save As..."},
        {ID_START_RECORDING, "Start Recording"},
        {ID_VIEW_INDIVIDUAL_THREADS, "Induvidual Threads"},
        {ID_VIEW_BASELINE_MORE, "Subtract More"},
        {ID_APP_ABOUT, "About Corvane"},
    };
    for (const Item& item : items)
    {
        wxMenuItem* menuItem = bar->FindItem(ToWxId(item.id));
        ASSERT_NE(menuItem, nullptr) << item.id;
        EXPECT_EQ(Text(menuItem->GetItemLabelText()), item.label);
    }
    // The inspector editor is under Edit.
    wxMenu* edit = bar->GetMenu(static_cast<size_t>(bar->FindMenu("Edit")));
    ASSERT_NE(edit->FindItem(ToWxId(ID_EDIT_INSPECTORS)), nullptr);
    EXPECT_EQ(Text(edit->FindItem(ToWxId(ID_EDIT_INSPECTORS))->GetItemLabelText()), "Inspectors");
    // Keys as bound: F6 starts a recording, Home and End move the baseline.
    for (const auto& [id, key] : {std::pair{ID_START_RECORDING, int(WXK_F6)},
                                  std::pair{ID_VIEW_BASELINE_MORE, int(WXK_HOME)},
                                  std::pair{ID_VIEW_BASELINE_LESS, int(WXK_END)}})
    {
        std::unique_ptr<wxAcceleratorEntry> accel(bar->FindItem(ToWxId(id))->GetAccel());
        ASSERT_NE(accel, nullptr) << id;
        EXPECT_EQ(accel->GetKeyCode(), key) << id;
    }

    for (int id : {ID_FILE_SEND_MAIL, ID_HELP_FINDER, ID_CONTEXT_HELP})
        EXPECT_NE(bar->FindItem(ToWxId(id)), nullptr) << id;
    for (int id : {ID_FILE_NEW,        ID_FILE_OPEN,          ID_FILE_SAVE,
                   ID_FILE_SAVE_AS,    ID_START_RECORDING,    ID_CALIBRATION_WIZARD,
                   ID_INSPECTION_PASS, ID_VIEW_NEXT_VIEW,     ID_APP_EXIT,
                   ID_FILE_PRINT,      ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP,
                   ID_BACKUP_ALL_DATA, ID_RESTORE_ALL_DATA,   ID_FILL_OUT_INSPECTION_FORM,
                   ID_EDIT_INSPECTORS, ID_DATABASE_CUSTOMERS, ID_DATABASE_SELECTION_VALUES,
                   ID_HELP_FINDER,     ID_CONTEXT_HELP})
        EXPECT_TRUE(Frame().IsCommandEnabled(id)) << id;
    // The embedded database is open; no recording runs.
    EXPECT_TRUE(App().IsDatabaseOpen());
    EXPECT_TRUE(Frame().IsCommandEnabled(ID_FILE_SAVE_TO_DATABASE));
    EXPECT_TRUE(Frame().IsCommandEnabled(ID_FILE_OPEN_FROM_DATABASE));
    EXPECT_FALSE(Frame().IsCommandEnabled(ID_STOP_RECORDING));

    // The idle update greys the menu items by the same rules.
    Frame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        bar->GetMenu(i)->UpdateUI(&Frame());
    EXPECT_FALSE(bar->IsEnabled(ToWxId(ID_STOP_RECORDING)));
    EXPECT_TRUE(bar->IsEnabled(ToWxId(ID_FILE_SAVE)));
    EXPECT_TRUE(bar->IsChecked(ToWxId(ID_VIEW_LINEAR_GRAPH)));
    EXPECT_FALSE(bar->IsChecked(ToWxId(ID_VIEW_OVERLAY_THREADS)));
}

// The desktop's programs stand in a folder of the test's own, first on
// the PATH; what would run is recorded instead of started.
class DesktopCommandsTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        m_programs = std::filesystem::path(DataDirectory().ToUtf8()) / "programs";
        std::filesystem::create_directories(m_programs);
        const char* path = std::getenv("PATH");
        m_oldPath = path != nullptr ? path : "";
        CDesktopLauncher::SetRunner(
            [this](const std::vector<std::string>& argv)
            {
                m_runs.push_back(argv);
                return true;
            });
    }
    void TearDown() override
    {
        ::setenv("PATH", m_oldPath.c_str(), 1);
        CDesktopLauncher::SetRunner(nullptr);
        for (const std::string& folder : m_mailFolders)
            std::filesystem::remove_all(folder);
        MainFrameTest::TearDown();
    }
    // The folder is the whole PATH; with `mail` it holds xdg-email.
    void SetPath(bool mail)
    {
        const std::filesystem::path program = m_programs / "xdg-email";
        if (mail)
        {
            std::ofstream(program) << "#!/bin/sh\nexit 0\n";
            std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        }
        else
        {
            std::filesystem::remove(program);
        }
        ::setenv("PATH", m_programs.c_str(), 1);
    }
    // The attachment of the last mail, its temporary folder kept for
    // removal.
    std::string LastAttachment()
    {
        if (m_runs.empty() || m_runs.back().size() != 3)
            return std::string();
        const std::string& file = m_runs.back()[2];
        if (file.find("/corvane-mail-") != std::string::npos)
            m_mailFolders.push_back(std::filesystem::path(file).parent_path().string());
        return file;
    }

    std::filesystem::path m_programs;
    std::string m_oldPath;
    std::vector<std::vector<std::string>> m_runs;
    std::vector<std::string> m_mailFolders;
};

TEST_F(DesktopCommandsTest, SendMailsTheInspectionFileThroughTheDesktopsMailProgram)
{
    namespace fs = std::filesystem;
    // Without a mail program Send is greyed, as mail without a mail system.
    SetPath(false);
    EXPECT_FALSE(Frame().IsCommandEnabled(ID_FILE_SEND_MAIL));
    SetPath(true);
    EXPECT_TRUE(Frame().IsCommandEnabled(ID_FILE_SEND_MAIL));

    // A new inspection goes as a copy under its name, in a folder only its
    // user may enter; the document keeps no file and stays as it was.
    FillHeader();
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SEND_MAIL));
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_runs[0][0], "xdg-email");
    EXPECT_EQ(m_runs[0][1], "--attach");
    const fs::path copy = LastAttachment();
    EXPECT_EQ(copy.filename(), "Untitled.crv");
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::status(copy.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(Doc().GetPathName().IsEmpty());
    EXPECT_EQ(Doc().GetTitle(), CCorvaneDoc::kUntitledTitle);

    // A saved inspection goes as its own file; changed since, as a copy of
    // what the window shows, under the file's name.
    const CString saved = DataDirectory() + "mailed.crv";
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SEND_MAIL));
    EXPECT_EQ(LastAttachment(), fs::absolute(saved.ToUtf8()).string());
    Doc().m_strComments = "Changed after saving.";
    Doc().SetModifiedFlag(TRUE);
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SEND_MAIL));
    const fs::path changed = LastAttachment();
    EXPECT_EQ(changed.filename(), "mailed.crv");
    EXPECT_NE(changed.parent_path(), fs::path(saved.ToUtf8()).parent_path());
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().GetPathName(), saved);

    // The copy is the inspection as shown.
    Doc().SetModifiedFlag(FALSE);
    ASSERT_TRUE(App().OpenDocumentFile(CString::FromUtf8(copy.string())));
    EXPECT_EQ(Doc().m_strSerialNumber, "12345");
    EXPECT_EQ(Doc().m_strCustomerName, "ACME");

    // One whose data the database holds has no file and goes under its
    // title with the extension a receiver's program opens it by.
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));
    Doc().ClearPathName();
    Doc().SetTitle(CCorvaneDoc::kDatabaseTitle);
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SEND_MAIL));
    EXPECT_EQ(fs::path(LastAttachment()).filename(),
              std::string(CCorvaneDoc::kDatabaseTitle) + ".crv");
}

// xdg-email and xdg-open that are there but have nothing behind them end
// with status 3 after a line on standard error: the user hears of it, and
// where the file or the page is.
TEST_F(DesktopCommandsTest, AMailerOrViewerThatFailsIsReported)
{
    for (const char* name : {"xdg-email", "xdg-open"})
    {
        const std::filesystem::path program = m_programs / name;
        std::ofstream(program) << "#!/bin/sh\necho \"" << name
                               << ": no method available\" >&2\nexit 3\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    ::setenv("PATH", m_programs.c_str(), 1);
    CDesktopLauncher::SetRunner(nullptr);
    const auto reported = [this](int command)
    {
        const std::size_t shown = Boxes().Count();
        EXPECT_TRUE(Frame().RunCommand(command));
        EXPECT_TRUE(WaitUntil([&] { return Boxes().Count() > shown; }, 10000)) << command;
        return Boxes().Count() > shown ? Boxes().Last() : CString();
    };

    FillHeader();
    const CString saved = DataDirectory() + "mailed.crv";
    ASSERT_TRUE(SaveAs(saved));
    const CString mail = reported(ID_FILE_SEND_MAIL);
    EXPECT_EQ(mail.Find("The mail program did not open a message"), 0) << mail.ToUtf8();
    EXPECT_NE(mail.Find("no program behind it"), -1) << mail.ToUtf8();
    EXPECT_NE(mail.Find(saved), -1) << mail.ToUtf8();

    for (int command : {ID_HELP_SUPPORT_WEBSITE, ID_HELP_DOWNLOAD_UPDATES})
    {
        const CString web = reported(command);
        EXPECT_EQ(web.Find("The web page could not be opened (xdg-open: "), 0) << web.ToUtf8();
        EXPECT_NE(web.Find("Its address is https://"), -1) << web.ToUtf8();
    }

    // No viewer at all: said at once.
    std::filesystem::remove(m_programs / "xdg-open");
    const std::size_t shown = Boxes().Count();
    EXPECT_TRUE(Frame().RunCommand(ID_HELP_SUPPORT_WEBSITE));
    ASSERT_EQ(Boxes().Count(), shown + 1);
    EXPECT_EQ(Boxes().Last().Find(CMainFrame::kWebNotStartedMessage), 0);
}

TEST_F(MainFrameTest, AboutShowsTheProgramsNameAndVersionAsAnInformationBox)
{
    const std::size_t shown = Boxes().Count();
    ASSERT_TRUE(Frame().RunCommand(ID_APP_ABOUT));
    const auto boxes = Boxes().All();
    ASSERT_EQ(boxes.size(), shown + 1);
    EXPECT_EQ(boxes.back().text,
              "Corvane Eddy Current System, Version " + App().GetVersionString());
    EXPECT_FALSE(App().GetVersionString().IsEmpty());
    EXPECT_EQ(boxes.back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
}

TEST_F(DesktopCommandsTest, HelpOpensTheInstalledHelpOrSaysThereIsNone)
{
    // The program looks for its help among its shipped files.
    EXPECT_EQ(CProgramHelp::GetHelpFile().Right(15), "help/index.html");
    const CString help = DataDirectory() + "help/index.html";
    CProgramHelp::SetHelpFile(help);
    for (int id : {ID_HELP_FINDER, ID_CONTEXT_HELP})
    {
        ASSERT_TRUE(Frame().RunCommand(id)) << id;
        EXPECT_EQ(Boxes().Last(), CProgramHelp::kNoHelpMessage) << id;
    }
    EXPECT_TRUE(m_runs.empty());
    std::filesystem::create_directories(std::filesystem::path(help.ToUtf8()).parent_path());
    std::ofstream(help.ToUtf8()) << "<html><body>Corvane</body></html>";
    const size_t boxes = Boxes().Count();
    ASSERT_TRUE(Frame().RunCommand(ID_HELP_FINDER));
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_runs[0], (std::vector<std::string>{
                             "xdg-open", std::filesystem::absolute(help.ToUtf8()).string()}));
    EXPECT_EQ(Boxes().Count(), boxes);
}

TEST_F(MainFrameTest, StartRecordingAsksForTheMandatoryFieldsInOrder)
{
    CCorvaneDoc& doc = Doc();
    struct Step
    {
        void (*fill)(CCorvaneDoc&);
        const char* message;
    };
    const Step steps[] = {
        {[](CCorvaneDoc&) {}, kCustomerMissing},
        {[](CCorvaneDoc& d) { d.m_strCustomerName = "ACME"; }, kSerialMissing},
        // Blanks only count as empty.
        {[](CCorvaneDoc& d) { d.m_strSerialNumber = "   "; }, kSerialMissing},
        {[](CCorvaneDoc& d) { d.m_strSerialNumber = "12345"; }, kManufacturerMissing},
        {[](CCorvaneDoc& d) { d.m_strManufacturer = "Luxfer"; }, kSpecificationMissing},
        {[](CCorvaneDoc& d) { d.m_strSpecification = "DOT-3AL"; }, kNotCalibrated},
    };
    for (const Step& step : steps)
    {
        step.fill(doc);
        ShowInPane();
        const size_t before = Boxes().Count();
        EXPECT_TRUE(Frame().RunCommand(ID_START_RECORDING));
        ASSERT_EQ(Boxes().Count(), before + 1);
        EXPECT_EQ(Boxes().Last(), step.message);
    }
    EXPECT_FALSE(doc.IsAcquiring());
    EXPECT_FALSE(Frame().IsCommandEnabled(ID_STOP_RECORDING));
}

TEST_F(MainFrameTest, AnOptionalSpecificationDoesNotStopRecording)
{
    FillHeader();
    Doc().m_strSpecification = "";
    Doc().m_nDOTSpecMandatory = 0;
    ShowInPane();
    Frame().RunCommand(ID_START_RECORDING);
    EXPECT_EQ(Boxes().Last(), kNotCalibrated);
}

TEST_F(MainFrameTest, SwitchNextViewCyclesTheDisplaysAndTheTabsFollow)
{
    CCorvaneDoc& doc = Doc();
    CCorvaneView& view = *Frame().GetMainView();
    // From the new inspection's multi-row linear display (3).
    const int cycle[] = {5, 4, 6, 7, 1, 2, 3};
    for (int expected : cycle)
    {
        ASSERT_TRUE(Frame().RunCommand(ID_VIEW_NEXT_VIEW));
        EXPECT_EQ(doc.m_nDisplayType, expected);
        EXPECT_EQ(view.GetTabDisplayType(view.GetSelectedTab()), expected);
    }
    // The hydro display shows the hydro window in place of the graph view.
    Frame().RunCommand(ID_VIEW_HYDRO);
    ASSERT_NE(view.GetHydroView(), nullptr);
    EXPECT_TRUE(view.GetHydroView()->IsShown());
    EXPECT_FALSE(view.GetGraphView()->IsShown());

    // The calibration displays add their tabs when first used; F2 leaves
    // them for the thread overlay.
    Frame().RunCommand(ID_VIEW_CALIBRATION_SWEEP);
    ASSERT_EQ(view.GetTabCount(), 8);
    EXPECT_EQ(Text(view.GetTabText(7)), "Cal. Freq. Sweep [8]");
    EXPECT_EQ(view.GetSelectedTab(), 7);
    EXPECT_TRUE(view.GetGraphView()->IsShown());
    Frame().RunCommand(ID_VIEW_ACCELEROMETER_CALIBRATION);
    ASSERT_EQ(view.GetTabCount(), 9);
    EXPECT_EQ(Text(view.GetTabText(8)), "Acc. Cal. [9]");
    Frame().RunCommand(ID_VIEW_NEXT_VIEW);
    EXPECT_EQ(doc.m_nDisplayType, 1);
    EXPECT_EQ(view.GetSelectedTab(), 0);

    // A click on a tab chooses its display: the fourth tab is type 5.
    view.ClickTab(3);
    FlushWxEvents();
    EXPECT_EQ(doc.m_nDisplayType, 5);
    view.ClickTab(4);
    FlushWxEvents();
    EXPECT_EQ(doc.m_nDisplayType, 4);
}

TEST_F(MainFrameTest, ZoomAndBaselineStopAtTheirLimits)
{
    CCorvaneDoc& doc = Doc();
    doc.m_dZoom = 1.0;
    Frame().RunCommand(ID_VIEW_ZOOM_IN);
    EXPECT_DOUBLE_EQ(doc.m_dZoom.load(), 1.2);
    for (int i = 0; i < 10; ++i)
        Frame().RunCommand(ID_VIEW_ZOOM_OUT);
    // It stops at its last step above 0.2 and never reaches zero.
    EXPECT_GT(doc.m_dZoom.load(), 0.0);
    EXPECT_LE(doc.m_dZoom.load(), 0.2 + 1e-9);
    const double smallest = doc.m_dZoom.load();
    Frame().RunCommand(ID_VIEW_ZOOM_OUT);
    EXPECT_DOUBLE_EQ(doc.m_dZoom.load(), smallest);

    doc.m_dBaseline = 0;
    Frame().RunCommand(ID_VIEW_BASELINE_MORE);
    Frame().RunCommand(ID_VIEW_BASELINE_MORE);
    EXPECT_DOUBLE_EQ(doc.m_dBaseline, 20.0);
    Frame().RunCommand(ID_VIEW_BASELINE_LESS);
    EXPECT_DOUBLE_EQ(doc.m_dBaseline, 10.0);
    Frame().RunCommand(ID_VIEW_BASELINE_LESS);
    EXPECT_DOUBLE_EQ(doc.m_dBaseline, 0.0);
    doc.m_dBaseline = 7;
    Frame().RunCommand(ID_VIEW_BASELINE_LESS);
    EXPECT_DOUBLE_EQ(doc.m_dBaseline, 0.0);
}

TEST_F(MainFrameTest, CtrlSSavesUnderTheFileNamingRule)
{
    FillHeader();
    Frame().RunCommand(ID_INSPECTION_FAIL);
    EXPECT_EQ(Doc().m_nInspectionResult, CCorvaneDoc::kResultFailed);
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE));
    const CString expected = DataDirectory() + "ACME/ACME-12345-03-05-2008-Failed.crv";
    ASSERT_EQ(m_savePathsOffered.size(), 1u);
    EXPECT_EQ(m_savePathsOffered[0], expected);
    EXPECT_TRUE(std::filesystem::exists(CFile::ToSystemPath(expected)));
    EXPECT_EQ(Doc().GetPathName(), expected);
    EXPECT_EQ(Doc().m_nAutomationStatus, 4);
    EXPECT_FALSE(Doc().IsModified());
    // It joins the recent files.
    ASSERT_GE(App().GetRecentFileList().GetCount(), 1);
    EXPECT_EQ(App().GetRecentFileList()[0], expected);

    // Saved again, it keeps its file.
    Doc().m_strComments = "second";
    Doc().SetModifiedFlag(TRUE);
    Frame().RunCommand(ID_FILE_SAVE);
    EXPECT_EQ(m_savePathsOffered.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(CFile::ToSystemPath(expected + ".bak")));
}

TEST_F(MainFrameTest, ACustomerNameCannotWriteOutsideTheDataDirectory)
{
    // ".." names no folder of its own: the file goes into the data folder
    // under a name that starts with the dots, never into the one above.
    FillHeader();
    Doc().m_strCustomerName = "..";
    ShowInPane();
    PassAnyway();
    Frame().RunCommand(ID_FILE_SAVE);
    ASSERT_EQ(m_savePathsOffered.size(), 1u);
    const CString expected = DataDirectory() + "..-12345-03-05-2008.crv";
    EXPECT_EQ(m_savePathsOffered[0], expected);
    EXPECT_TRUE(std::filesystem::exists(CFile::ToSystemPath(expected)));
    EXPECT_FALSE(std::filesystem::exists(CFile::ToSystemPath(DataDirectory() + "../12345.crv")));
}

TEST_F(MainFrameTest, AFailedSaveIsNotReportedAsSaved)
{
    FillHeader();
    PassAnyway();
    EXPECT_FALSE(SaveAs(DataDirectory() + "no such folder/x.crv"));
    EXPECT_GE(Boxes().Count(), 1u);
    EXPECT_EQ(Doc().m_nAutomationStatus, 0);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().GetTitle(), CCorvaneDoc::kUntitledTitle);

    // A missing mandatory field stops the save too, with its message.
    Doc().m_strInspectorName = "";
    ShowInPane();
    EXPECT_FALSE(SaveAs(DataDirectory() + "y.crv"));
    EXPECT_EQ(Doc().m_nAutomationStatus, 0);
}

// A new recording that was never saved: Yes to File > New's question saves
// it under the file-naming rule before the next inspection starts, as the
// window's close does, rather than doing nothing.
TEST_F(MainFrameTest, NewSavesAnUnsavedRecordingWhenAskedTo)
{
    FillHeader();
    Frame().RunCommand(ID_INSPECTION_FAIL);
    ShowInPane();
    Doc().SetModifiedFlag(TRUE);
    Boxes().Script({IDYES});
    Frame().RunCommand(ID_FILE_NEW);
    ASSERT_EQ(m_savePathsOffered.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(CFile::ToSystemPath(m_savePathsOffered[0])));
    EXPECT_EQ(Doc().GetTitle(), CCorvaneDoc::kUntitledTitle);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(Doc().m_strSerialNumber.IsEmpty());
}

// Ctrl+S of an inspection opened from the database, which has no file: the
// document's own save into a file chosen in the save window, proposed under
// its title. No status question, no file-naming rule, no database row.
TEST_F(MainFrameTest, SaveOfAnInspectionFromTheDatabaseWritesAFileUnderItsTitle)
{
    FillHeader();
    int statusAsked = 0;
    Frame().m_askInspectionStatus = [&statusAsked]
    {
        ++statusAsked;
        return CCorvaneDoc::kResultNotDetermined;
    };
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));
    ASSERT_EQ(statusAsked, 1);
    const int record = Doc().m_nInspectionRecordID;
    ASSERT_GT(record, 0);
    Frame().RunCommand(ID_FILE_NEW);
    Frame().m_askInspectionRecord = [record] { return record; };
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_OPEN_FROM_DATABASE));
    ASSERT_EQ(Doc().GetTitle(), CCorvaneDoc::kDatabaseTitle);
    Doc().SetModifiedFlag(TRUE);

    Frame().RunCommand(ID_FILE_SAVE);
    EXPECT_EQ(statusAsked, 1);
    ASSERT_EQ(m_savePathsOffered.size(), 1u);
    const CString path = DataDirectory() + "Database.crv";
    EXPECT_EQ(m_savePathsOffered[0], path);
    EXPECT_TRUE(std::filesystem::exists(CFile::ToSystemPath(path)));
    EXPECT_EQ(Doc().GetPathName(), path);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().m_nInspectionResult, CCorvaneDoc::kResultNotDetermined);
    EXPECT_EQ(Doc().m_nInspectionRecordID, record);
    EXPECT_EQ(App().GetProgramDatabase().ListInspections(10).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists("Database"));
}

// A cylinder inspected twice on one day: the second save is offered a name
// of its own, and each stored inspection opens its own recording. Picking
// the first one's file all the same asks first, naming whose it is.
TEST_F(MainFrameTest, TwoInspectionsOfOneCylinderOnOneDayKeepTheirOwnFiles)
{
    const CString first = DataDirectory() + "ACME/ACME-12345-03-05-2008-Failed.crv";
    const CString second = DataDirectory() + "ACME/ACME-12345-03-05-2008-Failed-2.crv";
    for (const char* comment : {"first recording", "second recording"})
    {
        Frame().RunCommand(ID_FILE_NEW);
        FillHeader();
        Doc().m_strComments = comment;
        ShowInPane();
        Frame().RunCommand(ID_INSPECTION_FAIL);
        ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE));
        ASSERT_GT(Doc().m_nInspectionRecordID, 0);
    }
    ASSERT_EQ(m_savePathsOffered, (std::vector<CString>{first, second}));
    const auto rows = App().GetProgramDatabase().ListInspections(10);
    ASSERT_EQ(rows.size(), 2u);
    std::map<CString, CString> opened;
    for (const auto& row : rows)
    {
        ASSERT_TRUE(Doc().OpenFromDatabaseRecord(row.m_nID));
        opened[Doc().GetPathName()] = Doc().m_strComments;
    }
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[first].Find("first recording"), -1) << opened[first].ToUtf8();
    EXPECT_NE(opened[second].Find("second recording"), -1) << opened[second].ToUtf8();

    // A third, saved over the first one's file by hand: "No" writes nothing.
    Frame().RunCommand(ID_FILE_NEW);
    FillHeader();
    Doc().m_strComments = "third recording";
    ShowInPane();
    Frame().RunCommand(ID_INSPECTION_FAIL);
    const std::string before = ReadWhole(first);
    Boxes().Clear();
    Boxes().Script({IDNO});
    SaveAs(first);
    ASSERT_EQ(Boxes().Count(), 1u);
    const CString question = Boxes().Last();
    EXPECT_NE(question.Find("holds the recording of another stored inspection"), -1)
        << question.ToUtf8();
    EXPECT_NE(question.Find("serial number 12345 of ACME, inspected on"), -1) << question.ToUtf8();
    EXPECT_EQ(ReadWhole(first), before);
    EXPECT_FALSE(std::filesystem::exists(CFile::ToSystemPath(first + ".bak")));
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(App().GetProgramDatabase().ListInspections(10).size(), 2u);
}

TEST_F(MainFrameTest, PassAndFailAreGreyedForALoadedFile)
{
    FillHeader();
    PassAnyway();
    const CString path = DataDirectory() + "saved.crv";
    ASSERT_TRUE(SaveAs(path));

    Frame().RunCommand(ID_FILE_NEW);
    EXPECT_TRUE(Doc().m_strSerialNumber.IsEmpty());
    EXPECT_TRUE(Frame().IsCommandEnabled(ID_INSPECTION_PASS));

    ASSERT_TRUE(App().OpenDocumentFile(path));
    EXPECT_EQ(Doc().m_strSerialNumber, "12345");
    EXPECT_FALSE(Frame().IsCommandEnabled(ID_INSPECTION_PASS));
    EXPECT_FALSE(Frame().IsCommandEnabled(ID_INSPECTION_FAIL));
    EXPECT_FALSE(Frame().RunCommand(ID_INSPECTION_FAIL));
    EXPECT_EQ(Doc().m_nInspectionResult, CCorvaneDoc::kResultPassed);
    Frame().GetMenuBar()->GetMenu(3)->UpdateUI(&Frame());
    EXPECT_FALSE(Frame().GetMenuBar()->IsEnabled(ToWxId(ID_INSPECTION_PASS)));

    // Recording over it is refused.
    Frame().RunCommand(ID_START_RECORDING);
    EXPECT_EQ(Boxes().Last(),
              "Cannot re-record trace for an existing file. Please select File->New from the main "
              "menu to clear all data and enter cylinder information to start inspecting a new "
              "cylinder.");
}

TEST_F(MainFrameTest, NewAfterOpenUnlocksTheHeaderAndCarriesNothingOver)
{
    using Pane = CInspectionInfoView;
    FillHeader();
    CCorvaneDoc& doc = Doc();
    doc.m_nProbeID = 10002;
    doc.m_CalibrationResult.m_nHeight = 600;
    doc.m_CalibrationResult.m_nWidth = 10;
    doc.m_CalibrationResult.m_nBaseline = 500;
    PassAnyway();
    const CString path = DataDirectory() + "reopened.crv";
    ASSERT_TRUE(SaveAs(path));
    Frame().RunCommand(ID_FILE_NEW);

    ASSERT_TRUE(App().OpenDocumentFile(path));
    // The header line names the file's probe although no calibration ran.
    CGraphPainter painter;
    painter.SetDocument(&doc);
    EXPECT_NE(painter.FormatHeaderLine().Find("Probe: SCBA #2 (0.75\"-16UNF)"), -1)
        << painter.FormatHeaderLine().ToUtf8();

    wxWindow* pane = Frame().GetInspectionInfoPane();
    const int inputs[] = {Pane::IDC_CUSTOMER,     Pane::IDC_SERIAL_NUMBER,  Pane::IDC_SPECIFICATION,
                          Pane::IDC_INSPECTOR,    Pane::IDC_MFG_MONTH,      Pane::IDC_MFG_YEAR,
                          Pane::IDC_HYDRO_MONTH,  Pane::IDC_HYDRO_YEAR,     Pane::IDC_LAST_CR_GIVEN,
                          Pane::IDC_MANUFACTURER, Pane::IDC_TRACKING_NUMBER};
    for (int id : inputs)
        EXPECT_FALSE(pane->FindWindow(id)->IsEnabled()) << "locked while loaded: " << id;

    // What the old cylinder left in the document.
    doc.m_nAlloyCode = 2;
    doc.m_dZoom = 2.4;
    doc.m_dBaseline = 30;
    doc.m_nMaxProbeSpeed = 180;
    doc.GetUnitLink().SetMaxSpeed(180);
    ShowInPane();
    Frame().RunCommand(ID_FILE_NEW);
    FlushWxEvents();
    for (int id : inputs)
        EXPECT_TRUE(pane->FindWindow(id)->IsEnabled()) << "editable after New: " << id;
    EXPECT_EQ(doc.m_nAlloyCode, 0);
    // The display and the last recording's speed stay until the next
    // recording sets them.
    EXPECT_DOUBLE_EQ(doc.m_dZoom.load(), 2.4);
    EXPECT_DOUBLE_EQ(doc.m_dBaseline, 30.0);
    EXPECT_EQ(doc.m_nMaxProbeSpeed, 180);
    EXPECT_EQ(dynamic_cast<wxTextEntry*>(pane->FindWindow(Pane::IDC_ALLOY))->GetValue(), "Unknown");
    Screenshot("new-after-open");
}

TEST_F(MainFrameTest, ADamagedFileChosenInOpenShowsAMessageAndLeavesANewInspection)
{
    FillHeader();
    Doc().m_strComments = "before";
    const std::string damaged = CFile::ToSystemPath(DataDirectory() + "damaged.crv");
    {
        std::ofstream out(damaged, std::ios::binary);
        out << "\x20\x00\x00\x00garbage that is no inspection";
    }
    CString openedIn;
    App().m_askOpenPath = [&](const CString& folder)
    {
        openedIn = folder;
        return CString::FromUtf8(damaged);
    };
    const size_t before = Boxes().Count();
    Frame().RunCommand(ID_FILE_OPEN);
    // The dialog starts in the data folder, not where the program started.
    EXPECT_EQ(openedIn, DataDirectory());
    EXPECT_EQ(Boxes().Count(), before + 1);
    EXPECT_TRUE(Doc().m_strSerialNumber.IsEmpty());
    EXPECT_TRUE(Doc().m_strComments.IsEmpty());
    EXPECT_FALSE(Doc().m_bLoaded);
    EXPECT_TRUE(Frame().IsCommandEnabled(ID_INSPECTION_PASS));
}

TEST_F(MainFrameTest, RecentFilesOpenAndAGoneFileLeavesTheList)
{
    FillHeader();
    PassAnyway();
    const CString first = DataDirectory() + "first.crv";
    const CString second = DataDirectory() + "second.crv";
    ASSERT_TRUE(SaveAs(first));
    Doc().m_strComments = "changed";
    Doc().SetModifiedFlag(TRUE);
    Frame().RunCommand(ID_FILE_NEW); // asks to save: the script answers "No"
    ASSERT_TRUE(App().OpenDocumentFile(first));
    Doc().SetTitle(CCorvaneDoc::kUntitledTitle);
    std::filesystem::copy_file(CFile::ToSystemPath(first), CFile::ToSystemPath(second));
    ASSERT_TRUE(App().OpenDocumentFile(second));
    ASSERT_EQ(App().GetRecentFileList().GetCount(), 2);
    EXPECT_EQ(App().GetRecentFileList()[0], second);

    wxMenuItem* item = Frame().GetMenuBar()->FindItem(ToWxId(ID_FILE_MRU_FIRST + 1));
    ASSERT_NE(item, nullptr);
    EXPECT_NE(Text(item->GetItemLabelText()).find("first.crv"), std::string::npos);
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_MRU_FIRST + 1));
    EXPECT_EQ(Doc().GetPathName(), first);

    std::filesystem::remove(CFile::ToSystemPath(second));
    Frame().RunCommand(ID_FILE_MRU_FIRST + 1);
    EXPECT_EQ(App().GetRecentFileList().GetCount(), 1);
    EXPECT_EQ(Doc().GetPathName(), first);
}

TEST_F(MainFrameTest, ScreenshotsOfEachDisplay)
{
    FillHeader();
    PassAnyway();
    const CString path = DataDirectory() + "shown.crv";
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(App().OpenDocumentFile(path));
    const std::pair<int, const char*> displays[] = {
        {ID_VIEW_OVERLAY_THREADS, "overlay"},
        {ID_VIEW_INDIVIDUAL_THREADS, "individual"},
        {ID_VIEW_LINEAR_GRAPH, "linear"},
        {ID_VIEW_LINEAR_SINGLE_ROW, "single-row"},
        {ID_VIEW_3D_SPIRAL, "spiral"},
        {ID_VIEW_IMAGES, "images"},
        {ID_VIEW_HYDRO, "hydro"},
    };
    for (const auto& [command, name] : displays)
    {
        ASSERT_TRUE(Frame().RunCommand(command));
        FlushWxEvents();
        Screenshot(name);
    }
}

TEST_F(MainFrameTest, SavesToTheDatabaseAndOpensItAgain)
{
    FillHeader();
    Doc().m_strComments = "stored whole";
    ShowInPane();
    Frame().RunCommand(ID_INSPECTION_FAIL);
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));
    EXPECT_EQ(m_nSavedConfirmations, 1);
    const int record = Doc().m_nInspectionRecordID;
    ASSERT_GT(record, 0);
    EXPECT_GT(Doc().m_nDataFileID, 0);
    EXPECT_EQ(Doc().m_nAutomationStatus, 4);

    Frame().RunCommand(ID_FILE_NEW);
    EXPECT_TRUE(Doc().m_strSerialNumber.IsEmpty());
    Frame().m_askInspectionRecord = [record] { return record; };
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_OPEN_FROM_DATABASE));
    EXPECT_EQ(Doc().m_strSerialNumber, "12345");
    EXPECT_EQ(Doc().m_nInspectionResult, CCorvaneDoc::kResultFailed);
    EXPECT_NE(Doc().m_strComments.Find("stored whole"), -1);
    EXPECT_FALSE(Frame().IsCommandEnabled(ID_INSPECTION_PASS));

    // It has no file of its own: Ctrl+S saves it to a file named after its
    // title in the data folder, and writes nothing into the working folder.
    Frame().RunCommand(ID_FILE_SAVE);
    ASSERT_EQ(m_savePathsOffered.size(), 1u);
    EXPECT_EQ(m_savePathsOffered[0], DataDirectory() + "Database.crv");
    EXPECT_FALSE(std::filesystem::exists("Database"));
}

TEST_F(MainFrameTest, SaveToDatabaseStoresTheFileAgainWhenItsRowWasDeleted)
{
    FillHeader();
    ShowInPane();
    Frame().RunCommand(ID_INSPECTION_FAIL);
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));
    const int record = Doc().m_nInspectionRecordID;
    const int firstFile = Doc().m_nDataFileID;
    ASSERT_GT(firstFile, 0);
    // The stored file's row goes (another workstation cleaned the table).
    App().GetProgramDatabase().GetConnection()->ExecuteSQL("DELETE FROM DataFiles WHERE ID = ?",
                                                           {CDBValue::Long(firstFile)});
    Doc().m_strComments = "saved after the row went";
    ShowInPane();
    Doc().SetModifiedFlag(TRUE);
    const std::size_t shown = Boxes().Count();
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));
    EXPECT_EQ(Boxes().Count(), shown) << Boxes().Last().GetString();
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().m_nInspectionRecordID, record);
    EXPECT_GT(Doc().m_nDataFileID, 0);
    EXPECT_NE(Doc().m_nDataFileID, firstFile);

    Frame().RunCommand(ID_FILE_NEW);
    Frame().m_askInspectionRecord = [record] { return record; };
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_OPEN_FROM_DATABASE));
    EXPECT_NE(Doc().m_strComments.Find("saved after the row went"), -1);
}

TEST_F(MainFrameTest, SavesToTheDatabaseKeepTheHydroStationsWorkflowBits)
{
    // An inspection the hydro station entered (bit 1) and visually
    // inspected (bit 2), then failed here: the row keeps the station's bits,
    // and automation's status is the failure.
    constexpr int kEnteredAndInspected = 3;
    FillHeader();
    ShowInPane();
    Doc().m_nWorkflowFlags = kEnteredAndInspected;
    Frame().RunCommand(ID_INSPECTION_FAIL);
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));
    EXPECT_EQ(Doc().m_nAutomationStatus, 4);
    EXPECT_EQ(Doc().m_nWorkflowFlags, kEnteredAndInspected);
    // Saved again, the row is written from the document once more.
    Doc().m_strComments = "second save";
    ShowInPane();
    Doc().SetModifiedFlag(TRUE);
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));
    const int record = Doc().m_nInspectionRecordID;
    ASSERT_GT(record, 0);

    Frame().RunCommand(ID_FILE_NEW);
    Frame().m_askInspectionRecord = [record] { return record; };
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_OPEN_FROM_DATABASE));
    EXPECT_NE(Doc().m_strComments.Find("second save"), -1);
    EXPECT_EQ(Doc().m_nWorkflowFlags, kEnteredAndInspected);
}

TEST_F(MainFrameTest, StartRecordingListsTheCylindersEarlierInspections)
{
    FillHeader();
    ShowInPane();
    Frame().RunCommand(ID_START_RECORDING);
    // Nothing stored of serial number 12345 yet.
    EXPECT_TRUE(m_previousInspectionsShown.empty());
    PassAnyway();
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));

    Frame().RunCommand(ID_FILE_NEW);
    FillHeader();
    Doc().m_strSerialNumber = " 12345 ";
    ShowInPane();
    Frame().RunCommand(ID_START_RECORDING);
    EXPECT_EQ(m_previousInspectionsShown, std::vector<CString>{"12345"});
    // Recording goes on to its own checks whatever the list showed.
    EXPECT_EQ(Boxes().Last(), kNotCalibrated);

    // With the option off nothing is listed.
    App().m_nShowPreviousInspections = 0;
    Frame().RunCommand(ID_START_RECORDING);
    EXPECT_EQ(m_previousInspectionsShown.size(), 1u);
}

TEST(StopRecordingZoom, IsTheWholeQuotientOf511ByTheBaseline)
{
    const std::pair<int, double> cases[] = {
        {0, 1.0},
        {-5, 1.0},
        {1, 511.0},
        {100, 5.0},
        {200, 2.0},
        {255, 2.0},
        {256, 1.0},
        {511, 1.0},
        // Above 511 the quotient is 0, which would draw every trace flat.
        {600, 1.0}};
    for (const auto& [baseline, zoom] : cases)
        EXPECT_DOUBLE_EQ(CMainFrame::ZoomForBaseline(baseline), zoom) << baseline;
}

// The analysis works with the comment pane taken out of the document; one
// that ends in an exception still puts it back, so the pane goes on showing
// and saving the comments.
TEST_F(MainFrameTest, AnAnalysisThatThrowsLeavesTheCommentPaneInTheDocument)
{
    FillHeader();
    CCorvaneDoc& doc = Doc();
    doctest::FillTurns(doc.m_InspectionTrace, -1, 9);
    doc.FindCommentPane()->SetCommentText("typed before");
    // Finding indications tells its result in a message box; this one fails.
    const MessageBoxHandler previous = SetMessageBoxHandler(
        [](const CString&, const CString&, UINT) -> int { throw std::runtime_error("no box"); });
    EXPECT_THROW(Frame().RunCommand(ID_FIND_INDICATIONS), std::runtime_error);
    SetMessageBoxHandler(previous);
    ICommentPane* pane = doc.FindCommentPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetCommentText().Find("typed before"), 0);
}

TEST_F(MainFrameTest, AnalysisFindsTheCrackAndFailsTheCylinder)
{
    FillHeader();
    CCorvaneDoc& doc = Doc();
    doctest::RecordCalibrationStandard(doc.m_CalibrationTrace);
    doc.m_CalibrationResult.m_nHeight = 600;
    doc.m_CalibrationResult.m_nWidth = 10;
    doc.m_CalibrationResult.m_nBaseline = 500;
    doc.m_CalibrationResult.m_nFrequency = 12500;
    doctest::FillTurns(doc.m_InspectionTrace, -1, 9);
    doctest::AddCrack(doc.m_InspectionTrace, 800, 0, 4, 600);
    Frame().RunCommand(ID_ANALYZE_RESULTS);
    EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultFailed) << "alloy " << doc.m_nAlloyCode;
    EXPECT_GE(doc.m_InspectionTrace.GetCracks().GetSize(), 1);
    // The result goes into the comment pane.
    const CString comments = doc.FindCommentPane()->GetCommentText();
    EXPECT_NE(comments.Find("Analysis Results: Found 1 crack"), -1)
        << comments.ToUtf8() << " / " << Boxes().Last().ToUtf8();

    Frame().RunCommand(ID_FIND_INDICATIONS);
    EXPECT_NE(Boxes().Last().Find(" peaks in "), -1) << Boxes().Last().ToUtf8();

    const int lastIndex = doc.m_InspectionTrace.GetLastIndex();
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE));
    ASSERT_EQ(m_savePathsOffered.size(), 1u);
    const CString path = m_savePathsOffered[0];
    EXPECT_EQ(path, DataDirectory() + "ACME/ACME-12345-03-05-2008-Failed.crv");
    Frame().RunCommand(ID_FILE_NEW);
    EXPECT_NE(doc.m_InspectionTrace.GetLastIndex(), lastIndex);
    ASSERT_TRUE(App().OpenDocumentFile(path));
    EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultFailed);
    EXPECT_EQ(doc.m_InspectionTrace.GetLastIndex(), lastIndex);
    for (const auto& [command, name] :
         {std::pair{ID_VIEW_OVERLAY_THREADS, "analysed-overlay"},
          std::pair{ID_VIEW_INDIVIDUAL_THREADS, "analysed-individual"},
          std::pair{ID_VIEW_LINEAR_GRAPH, "analysed-linear"},
          std::pair{ID_VIEW_LINEAR_SINGLE_ROW, "analysed-single-row"},
          std::pair{ID_VIEW_3D_SPIRAL, "analysed-spiral"}})
    {
        Frame().RunCommand(command);
        FlushWxEvents();
        Screenshot(name);
    }
}

// A recording with signal filled in for what the line lost (Stop Recording
// on a live unit: CalibrationAndRecordingTest): the status line says it,
// the analysis leaves the result of a crack seen only in filled signal to
// the operator, and a pass asks first.
TEST_F(MainFrameTest, FilledSignalIsInTheStatusLineAndAPassAsksFirst)
{
    FillHeader();
    CCorvaneDoc& doc = Doc();
    doctest::RecordCalibrationStandard(doc.m_CalibrationTrace);
    doc.m_CalibrationResult.m_nHeight = 600;
    doc.m_CalibrationResult.m_nWidth = 10;
    doc.m_CalibrationResult.m_nBaseline = 500;
    doctest::FillTurns(doc.m_InspectionTrace, -1, 9);
    // Threads 5 and 6 at 200 degrees, both inside the stretch filled in.
    doctest::AddCrack(doc.m_InspectionTrace, 800, 5, 6, 600);
    const int middle = doc.m_InspectionTrace.GetCount() / 2;
    doc.m_InspectionTrace.SetFilledStretches({{middle + 5 * 1440 + 700, middle + 6 * 1440 + 900}});
    Frame().ShowFilledSignalStatus();
    Frame().RunCommand(ID_ANALYZE_RESULTS);
    FlushWxEvents();

    const CString comments = doc.FindCommentPane()->GetCommentText();
    EXPECT_NE(comments.Find("Analysis Results: Found 1 crack"), -1) << comments.ToUtf8();
    EXPECT_NE(comments.Find("The result is left to the operator."), -1);
    EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultNotDetermined);
    EXPECT_EQ(Text(Frame().GetStatusBar()->GetStatusText(CMainFrame::kStatusMessagePane)),
              "Signal lost to line noise: 410\u00b0 of the recording in 1 stretch was filled in; "
              "see the comments.");

    Boxes().Script({IDNO});
    PassAnyway();
    EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultNotDetermined);
    Boxes().Script({IDYES});
    PassAnyway();
    EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultPassed);
    EXPECT_NE(doc.FindCommentPane()->GetCommentText().Find("Passed by the operator"), -1);

    // A recording with nothing filled in shows the plain status again.
    doc.m_InspectionTrace.Clear();
    Frame().ShowFilledSignalStatus();
    EXPECT_EQ(Text(Frame().GetStatusBar()->GetStatusText(CMainFrame::kStatusMessagePane)), "Ready");
}

// F10 on a recording that does not show the cylinder sound asks first
// (default No) and says why; only a recorded, analysed recording without
// cracks passes without a word.
TEST_F(MainFrameTest, APassOnNothingOrOnDoubtfulSignalAsksFirst)
{
    struct Case
    {
        const char* name;
        std::function<void(CCorvaneDoc&)> make;
        const char* reason; // nullptr: no question
    };
    const auto record = [](CCorvaneDoc& doc, bool crack)
    {
        doctest::RecordCalibrationStandard(doc.m_CalibrationTrace);
        doc.m_CalibrationResult.m_nHeight = 600;
        doc.m_CalibrationResult.m_nWidth = 10;
        doc.m_CalibrationResult.m_nBaseline = 500;
        // As Start Recording clears it before the turns come in.
        doc.ClearRecordedData();
        doctest::FillTurns(doc.m_InspectionTrace, -1, 9);
        if (crack)
            doctest::AddCrack(doc.m_InspectionTrace, 800, 0, 4, 600);
    };
    const Case cases[] = {
        {"nothing recorded", [](CCorvaneDoc&) {}, "Nothing was recorded for this cylinder."},
        {"never analysed", [&](CCorvaneDoc& doc) { record(doc, false); },
         "The recording has not been analysed."},
        {"cut short",
         [&](CCorvaneDoc& doc)
         {
             record(doc, false);
             doc.m_bRecordingCutShort = true;
         },
         "The recording was cut short when the connection to the Corvane unit was lost."},
        {"crack found", [&](CCorvaneDoc& doc) { record(doc, true); },
         "The analysis found 1 crack."},
        {"sound", [&](CCorvaneDoc& doc) { record(doc, false); }, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Frame().RunCommand(ID_FILE_NEW);
        FillHeader();
        ShowInPane();
        CCorvaneDoc& doc = Doc();
        c.make(doc);
        if (doc.m_InspectionTrace.GetFirstIndex() != doc.m_InspectionTrace.GetLastIndex() &&
            std::string(c.name) != "never analysed")
            Frame().RunCommand(ID_ANALYZE_RESULTS);
        const int before = doc.m_nInspectionResult;
        Boxes().Clear();
        Frame().RunCommand(ID_INSPECTION_PASS);
        if (c.reason == nullptr)
        {
            EXPECT_EQ(Boxes().Count(), 0u) << Boxes().Last().ToUtf8();
            EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultPassed);
            continue;
        }
        // The default answer is No: nothing changes.
        ASSERT_EQ(Boxes().Count(), 1u);
        const auto shown = Boxes().All().back();
        EXPECT_NE(shown.text.Find(c.reason), -1) << shown.text.ToUtf8();
        EXPECT_NE(shown.text.Find(CCorvaneDoc::kPassDoubtQuestion), -1);
        EXPECT_EQ(shown.type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
        EXPECT_EQ(doc.m_nInspectionResult, before);
        // Yes passes, and the comments say on what.
        Boxes().Script({IDYES});
        Frame().RunCommand(ID_INSPECTION_PASS);
        EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultPassed);
        EXPECT_NE(doc.FindCommentPane()->GetCommentText().Find(CString("Passed by the operator: ") +
                                                               c.reason),
                  -1);
    }
}

// Pass in the status question a save asks for an undecided inspection is a
// pass like F10: a cylinder never recorded, an empty recording or a cracked
// one is passed only when the operator says Yes, and the comments say on
// what; No ends the save with nothing stored and the result unchanged.
TEST_F(MainFrameTest, AStationCylinderIsSavedWithoutTheStatusQuestion)
{
    // A cylinder the hydro station entered keeps the station's codes: its 0
    // is a visual pass, and the question's Pass (1) would store it as
    // rejected. Its save asks nothing and keeps the code.
    int asked = 0;
    Frame().m_askInspectionStatus = [&asked]
    {
        ++asked;
        return CCorvaneDoc::kResultPassed;
    };
    Frame().RunCommand(ID_FILE_NEW);
    FillHeader();
    ShowInPane();
    CCorvaneDoc& doc = Doc();
    doc.m_nDataEntryByID = 5;
    doc.m_nWorkflowFlags = InspectionOutcome::kEntered | InspectionOutcome::kVisuallyInspected;
    doc.m_nInspectionResult = InspectionOutcome::kHydroPass;
    Boxes().Clear();
    ASSERT_TRUE(SaveAs(DataDirectory() + "station.crv"));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(doc.m_nInspectionResult, InspectionOutcome::kHydroPass);
    EXPECT_EQ(Boxes().Count(), 0u);
}

// The note a pass on doubt writes in the comments goes when the result it
// explains does (F11, or another answer to the save's status question); a
// second pass does not note it again, and one turned down keeps the first.
TEST_F(MainFrameTest, ThePassNoteGoesWithThePass)
{
    Frame().RunCommand(ID_FILE_NEW);
    FillHeader();
    CCorvaneDoc& doc = Doc();
    ICommentPane& pane = *doc.FindCommentPane();
    pane.SetCommentText("The operator's own words.\r\n");
    const auto notes = [&pane]
    {
        const CString text = pane.GetCommentText();
        int count = 0;
        for (int at = text.Find(CCorvaneDoc::kPassNotePrefix); at >= 0;
             at = text.Find(CCorvaneDoc::kPassNotePrefix, at + 1))
            ++count;
        return count;
    };
    // Nothing was recorded: each pass asks.
    for (const int answer : {IDYES, IDYES, IDNO})
    {
        Boxes().Script({answer});
        Frame().RunCommand(ID_INSPECTION_PASS);
        EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultPassed);
        EXPECT_EQ(notes(), 1) << pane.GetCommentText().ToUtf8();
    }
    Frame().RunCommand(ID_INSPECTION_FAIL);
    EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultFailed);
    EXPECT_EQ(notes(), 0);
    EXPECT_EQ(pane.GetCommentText().Find("The operator's own words."), 0);

    // Passed again, then undecided and failed at the save's question.
    Boxes().Script({IDYES});
    Frame().RunCommand(ID_INSPECTION_PASS);
    ASSERT_EQ(notes(), 1);
    doc.m_nInspectionResult = CCorvaneDoc::kResultNotDetermined;
    ShowInPane();
    Frame().m_askInspectionStatus = [] { return CCorvaneDoc::kResultFailed; };
    ASSERT_TRUE(SaveAs(DataDirectory() + "failed-after-pass.crv"));
    EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultFailed);
    EXPECT_EQ(notes(), 0);
    EXPECT_EQ(doc.m_strComments.Find(CCorvaneDoc::kPassNotePrefix), -1);
}

TEST_F(MainFrameTest, PassInTheSaveStatusQuestionAsksLikeF10)
{
    struct Case
    {
        const char* name;
        std::function<void(CCorvaneDoc&)> make;
        const char* reason;
    };
    const auto calibrate = [](CCorvaneDoc& doc)
    {
        doctest::RecordCalibrationStandard(doc.m_CalibrationTrace);
        doc.m_CalibrationResult.m_nHeight = 600;
        doc.m_CalibrationResult.m_nWidth = 10;
        doc.m_CalibrationResult.m_nBaseline = 500;
        doc.m_nDataSource = CCorvaneDoc::kDataSourceInspection;
        doc.ClearRecordedData();
    };
    const Case cases[] = {
        {"never recorded", [](CCorvaneDoc&) {}, "Nothing was recorded for this cylinder."},
        {"empty recording",
         [&](CCorvaneDoc& doc)
         {
             // Start and Stop Recording with the probe never turned.
             calibrate(doc);
             Frame().RunCommand(ID_STOP_RECORDING);
         },
         "Nothing was recorded for this cylinder."},
        {"cracked",
         [&](CCorvaneDoc& doc)
         {
             calibrate(doc);
             doctest::FillTurns(doc.m_InspectionTrace, -1, 9);
             doctest::AddCrack(doc.m_InspectionTrace, 800, 0, 4, 600);
             Frame().RunCommand(ID_ANALYZE_RESULTS);
             // The analysis fails a cracked cylinder; the operator clears the
             // result to decide at the save.
             doc.m_nInspectionResult = CCorvaneDoc::kResultNotDetermined;
         },
         "The analysis found 1 crack."},
    };
    Frame().m_askInspectionStatus = [] { return CCorvaneDoc::kResultPassed; };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Frame().RunCommand(ID_FILE_NEW);
        FillHeader();
        ShowInPane();
        CCorvaneDoc& doc = Doc();
        c.make(doc);
        ASSERT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultNotDetermined);
        const CString path = DataDirectory() + c.name + ".crv";

        // No (the default answer): nothing is stored.
        Boxes().Clear();
        EXPECT_FALSE(SaveAs(path));
        ASSERT_EQ(Boxes().Count(), 1u);
        const auto shown = Boxes().All().back();
        EXPECT_NE(shown.text.Find(c.reason), -1) << shown.text.ToUtf8();
        EXPECT_NE(shown.text.Find(CCorvaneDoc::kPassDoubtQuestion), -1);
        EXPECT_EQ(shown.type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
        EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultNotDetermined);
        EXPECT_EQ(doc.FindCommentPane()->GetCommentText().Find("Passed by the operator"), -1);

        // Yes: passed and stored, the comments saying on what.
        Boxes().Script({IDYES});
        ASSERT_TRUE(SaveAs(path));
        EXPECT_EQ(doc.m_nInspectionResult, CCorvaneDoc::kResultPassed);
        const CString note = CString("Passed by the operator: ") + c.reason;
        EXPECT_NE(doc.FindCommentPane()->GetCommentText().Find(note), -1);
        Frame().RunCommand(ID_FILE_NEW);
        ASSERT_TRUE(App().OpenDocumentFile(path));
        EXPECT_EQ(Doc().m_nInspectionResult, CCorvaneDoc::kResultPassed);
        EXPECT_NE(Doc().m_strComments.Find(note), -1) << Doc().m_strComments.ToUtf8();
    }
}

// The status question's answer stands when the save dialog is then
// cancelled: the pane shows it, and the next save stores what it showed.
TEST_F(MainFrameTest, ACancelledSaveAfterTheStatusQuestionShowsTheChosenResult)
{
    wxWindow* pane = Frame().GetInspectionInfoPane();
    const auto shownResult = [pane]
    {
        return Text(dynamic_cast<wxTextEntry*>(pane->FindWindow(CInspectionInfoView::IDC_RESULT))
                        ->GetValue());
    };
    for (const int status : {CCorvaneDoc::kResultPassed, CCorvaneDoc::kResultFailed})
    {
        SCOPED_TRACE(status);
        Frame().RunCommand(ID_FILE_NEW);
        FillHeader();
        ShowInPane();
        EXPECT_EQ(shownResult(), "Not determined");
        int asked = 0;
        Frame().m_askInspectionStatus = [&asked, status]
        {
            ++asked;
            return status;
        };
        Frame().m_askSavePath = [](const CString&) { return CString(); };
        Boxes().Script({IDYES}); // nothing recorded: the pass asks
        Frame().RunCommand(ID_FILE_SAVE_AS);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Doc().GetTitle(), CCorvaneDoc::kUntitledTitle);
        EXPECT_EQ(Doc().m_nInspectionResult, status);
        EXPECT_EQ(shownResult(), status == CCorvaneDoc::kResultPassed ? "Passed" : "Failed");
        EXPECT_TRUE(Doc().IsModified());

        const CString path = DataDirectory() + "after-cancel.crv";
        std::filesystem::remove(CFile::ToSystemPath(path));
        ASSERT_TRUE(SaveAs(path));
        EXPECT_EQ(asked, 1) << "the result shown is stored without asking again";
        Frame().RunCommand(ID_FILE_NEW);
        ASSERT_TRUE(App().OpenDocumentFile(path));
        EXPECT_EQ(Doc().m_nInspectionResult, status);
    }
}

// Keys pressed on the X server as a user presses them: the window with the
// keyboard has each key first, then the menus' keys act.
class KeyboardTest : public MainFrameTest
{
protected:
    void FocusOn(wxWindow* window)
    {
        Frame().Raise();
        // Without a window manager the keyboard follows the pointer.
        wxUIActionSimulator mouse;
        mouse.MouseMove(Frame().GetScreenRect().GetPosition() + wxPoint(200, 200));
        window->SetFocus();
        ASSERT_TRUE(WaitUntil([window] { return wxWindow::FindFocus() == window; }))
            << "no keyboard focus";
    }
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator keys;
        keys.Char(key, modifiers);
        FlushWxEvents();
    }
};

TEST_F(KeyboardTest, HomeAndEndMoveTheBaselineAndTextFieldsKeepThemForTheCursor)
{
    CCorvaneDoc& doc = Doc();
    doc.m_dBaseline = 0;
    FocusOn(Frame().GetInstrumentInfoPane());
    Press(WXK_HOME);
    EXPECT_TRUE(WaitUntil([&] { return doc.m_dBaseline == 10.0; })) << doc.m_dBaseline;
    Press(WXK_HOME);
    EXPECT_TRUE(WaitUntil([&] { return doc.m_dBaseline == 20.0; })) << doc.m_dBaseline;
    Press(WXK_END);
    EXPECT_TRUE(WaitUntil([&] { return doc.m_dBaseline == 10.0; })) << doc.m_dBaseline;

    // After a click on a display tab the keys still move the baseline and
    // leave the display alone.
    wxNotebook* tabs = Frame().GetMainView()->GetTabControl();
    wxUIActionSimulator mouse;
    mouse.MouseMove(tabs->GetScreenRect().GetPosition() + wxPoint(30, 12));
    mouse.MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return doc.m_nDisplayType == 1; })) << doc.m_nDisplayType;
    Press(WXK_END);
    EXPECT_TRUE(WaitUntil([&] { return doc.m_dBaseline == 0.0; })) << doc.m_dBaseline;
    EXPECT_EQ(doc.m_nDisplayType, 1);
    Press(WXK_HOME);
    EXPECT_TRUE(WaitUntil([&] { return doc.m_dBaseline == 10.0; })) << doc.m_dBaseline;

    auto* serial = static_cast<wxTextCtrl*>(
        Frame().GetInspectionInfoPane()->FindWindow(CInspectionInfoView::IDC_SERIAL_NUMBER));
    FocusOn(serial);
    serial->ChangeValue("12345");
    serial->SetInsertionPointEnd();
    Press(WXK_HOME);
    EXPECT_TRUE(WaitUntil([&] { return serial->GetInsertionPoint() == 0; }));
    Press(WXK_END);
    EXPECT_TRUE(WaitUntil([&] { return serial->GetInsertionPoint() == 5; }));
    EXPECT_DOUBLE_EQ(doc.m_dBaseline, 10.0);
}

TEST_F(KeyboardTest, TabWalksTheHeaderFieldsInTheirOrder)
{
    wxWindow* pane = Frame().GetInspectionInfoPane();
    wxWindow* customer = pane->FindWindow(CInspectionInfoView::IDC_CUSTOMER);
    wxWindow* serial = pane->FindWindow(CInspectionInfoView::IDC_SERIAL_NUMBER);
    wxWindow* specification = pane->FindWindow(CInspectionInfoView::IDC_SPECIFICATION);
    FocusOn(customer);
    Press(WXK_TAB);
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == serial; }));
    Press(WXK_TAB);
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == specification; }));
    Press(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == serial; }));
    Press(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == customer; }));
}

TEST_F(KeyboardTest, NoKeyRunsAGreyedCommand)
{
    // A loaded file greys Pass and Fail besides the commands still to come.
    FillHeader();
    PassAnyway();
    const CString path = DataDirectory() + "loaded.crv";
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(App().OpenDocumentFile(path));
    std::vector<int> ran;
    Frame().m_commandRun = [&ran](int id) { ran.push_back(id); };
    FocusOn(Frame().GetInstrumentInfoPane());

    int greyed = 0;
    for (const auto& accelerator : CommandTables::MainAccelerators())
    {
        if (Frame().IsCommandEnabled(accelerator.id))
            continue;
        ++greyed;
        int modifiers = wxMOD_NONE;
        if (accelerator.modifiers & CommandTables::kCtrl)
            modifiers |= wxMOD_CONTROL;
        if (accelerator.modifiers & CommandTables::kAlt)
            modifiers |= wxMOD_ALT;
        if (accelerator.modifiers & CommandTables::kShift)
            modifiers |= wxMOD_SHIFT;
        int key = accelerator.key;
        if (key >= CommandTables::kKeyF1 && key <= CommandTables::kKeyF11)
            key = WXK_F1 + (key - CommandTables::kKeyF1);
        else if (key == CommandTables::kKeyPageUp || key == CommandTables::kKeyPageDown ||
                 key == CommandTables::kKeyHome || key == CommandTables::kKeyEnd)
            continue; // always enabled
        else if (key == CommandTables::kKeyInsert)
            key = WXK_INSERT;
        else if (key == CommandTables::kKeyDelete)
            key = WXK_DELETE;
        else
            key = std::tolower(key);
        const size_t boxes = Boxes().Count();
        const size_t windows = wxTopLevelWindows.size();
        Press(key, modifiers);
        FlushWxEvents();
        EXPECT_EQ(std::count(ran.begin(), ran.end(), accelerator.id), 0)
            << "key of greyed command " << accelerator.id << " ran it";
        // Nothing shows, nothing changes.
        EXPECT_EQ(Boxes().Count(), boxes) << accelerator.id;
        EXPECT_EQ(wxTopLevelWindows.size(), windows) << accelerator.id;
        EXPECT_EQ(Doc().m_nInspectionResult, CCorvaneDoc::kResultPassed) << accelerator.id;
        EXPECT_FALSE(Doc().IsModified()) << accelerator.id;
        EXPECT_EQ(Doc().GetPathName(), path) << accelerator.id;
    }
    // The loaded file's Pass and Fail, Stop Recording and the parts to come.
    EXPECT_GE(greyed, 8);
    // The keys reach the frame: an enabled one runs.
    Press(WXK_F2);
    EXPECT_TRUE(WaitUntil([&] { return std::count(ran.begin(), ran.end(), ID_VIEW_NEXT_VIEW); }));
}

class StartUpTest : public ProgramTest
{
};

TEST_F(StartUpTest, OpensTheFileOfTheCommandLineAndWritesTheSettings)
{
    // A first file made by one run of the program...
    Start();
    FillHeader();
    PassAnyway();
    const CString path = DataDirectory() + "cmdline.crv";
    ASSERT_TRUE(SaveAs(path));
    Stop();

    // ...opens from the command line of the next.
    Start({"-Embedding_not", path});
    EXPECT_EQ(Doc().GetPathName(), path);
    EXPECT_TRUE(Doc().m_bLoaded);
    EXPECT_FALSE(App().IsAutomationStarted());

    // First start: the backup reminder is 30 days ahead, written as a date.
    const CString reminder = App().GetProfileString("Database", "Next Backup Reminder", "");
    COleDateTime parsed;
    ASSERT_TRUE(parsed.ParseDateTime(reminder, VAR_DATEVALUEONLY)) << reminder.ToUtf8();
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const double days =
        (parsed - COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0))
            .GetTotalDays();
    EXPECT_DOUBLE_EQ(days, 30.0);
    // The database settles the shop; the setting keeps what it chose.
    EXPECT_EQ(App().GetProfileInt("Shop Information", "ShopID", -1),
              static_cast<UINT>(App().m_nShopID));
}

// A file of the command line that will not open ends the start, after its
// message, whether it was to be opened or printed.
TEST_F(StartUpTest, AFileOnTheCommandLineThatWillNotOpenEndsTheStart)
{
    const std::string damaged = CFile::ToSystemPath(DataDirectory() + "bad.crv");
    std::ofstream(damaged, std::ios::binary) << "not an inspection";
    for (const std::vector<CString>& arguments :
         {std::vector<CString>{CString::FromUtf8(damaged)},
          std::vector<CString>{"/p", CString::FromUtf8(damaged)}})
    {
        Boxes().Clear();
        EXPECT_TRUE(StartEndsAtOnce(arguments)) << arguments[0].GetString();
        EXPECT_EQ(Boxes().Count(), 1u) << Boxes().Last().ToUtf8();
    }
}

// Started for a client on a socket it cannot listen on, the program ends
// its start, and its main window goes with it: none is left to be deleted
// after the application object is gone.
TEST_F(StartUpTest, AnAutomationServerThatCannotListenEndsTheStartWithItsWindow)
{
    const std::size_t windowsBefore = wxTopLevelWindows.GetCount();
    EXPECT_TRUE(StartEndsAtOnce({"/Automation", "-AutomationSocket=/nonexistent/dir/sock"}));
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windowsBefore);
}

// "/pt <file> <printer>" prints the file there without a window and ends
// the program; "/p" prints on the printer the settings hold.
TEST_F(StartUpTest, ThePrintSwitchesPrintTheFileAndEndTheProgram)
{
    Start();
    FillHeader();
    PassAnyway();
    const CString path = DataDirectory() + "to-print.crv";
    ASSERT_TRUE(SaveAs(path));
    Stop();
    const auto pdfs = [this]
    {
        int count = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(CFile::ToSystemPath(DataDirectory())))
            count += entry.path().extension() == ".pdf" ? 1 : 0;
        return count;
    };
    ASSERT_EQ(pdfs(), 0);
    Boxes().Clear();
    EXPECT_TRUE(StartEndsAtOnce({"/pt", path, "Save as PDF", "driver", "port"}));
    EXPECT_EQ(pdfs(), 1);
    ASSERT_EQ(Boxes().Count(), 1u);
    EXPECT_NE(Boxes().Last().Find("to-print.pdf"), -1) << Boxes().Last().ToUtf8();
}

TEST_F(StartUpTest, AnUnknownConnectionTypeSaysSoAndRunsWithoutADatabase)
{
    WriteSetting("Database", "ConnectionType", 7);
    WriteSetting("Database", "Enable Backup Reminders", 1);
    Start();
    ASSERT_GE(Boxes().Count(), 1u);
    EXPECT_EQ(Boxes().Texts()[0], "Unknown database connection type.");
    EXPECT_FALSE(App().IsDatabaseOpen());
    EXPECT_EQ(App().m_nEnableBackupReminders, 0);
}

// Selection Box Values takes the header into the document before the lists
// are filled again: a manufacturer and specification typed but not yet
// taken over stay in the header.
TEST_F(MainFrameTest, SelectionBoxValuesKeepsWhatWasTypedInTheHeader)
{
    using Pane = CInspectionInfoView;
    FillHeader();
    wxWindow* pane = Frame().GetInspectionInfoPane();
    auto* manufacturer = dynamic_cast<wxComboBox*>(pane->FindWindow(Pane::IDC_MANUFACTURER));
    auto* specification = dynamic_cast<wxComboBox*>(pane->FindWindow(Pane::IDC_SPECIFICATION));
    ASSERT_NE(manufacturer, nullptr);
    ASSERT_NE(specification, nullptr);
    manufacturer->SetValue("Typed Maker");
    specification->SetValue("DOT-SP9999");
    bool shown = false;
    CallAfterModal(
        [&]
        {
            auto* sheet = ModalScript::Find<CSelectionValuesPropSheet>();
            ASSERT_NE(sheet, nullptr);
            shown = true;
            sheet->PressOK();
        });
    ASSERT_TRUE(Frame().RunCommand(ID_DATABASE_SELECTION_VALUES));
    FlushWxEvents();
    EXPECT_TRUE(shown);
    EXPECT_EQ(manufacturer->GetValue(), "Typed Maker");
    EXPECT_EQ(specification->GetValue(), "DOT-SP9999");
    EXPECT_EQ(Doc().m_strManufacturer, "Typed Maker");
    EXPECT_EQ(Doc().m_strSpecification, "DOT-SP9999");
}

// File > Information is the six-line dialog with its Close button, not a
// message box.
TEST_F(MainFrameTest, FileInformationShowsItsDialog)
{
    Doc().m_nSoftwareVersion = 1234;
    Doc().m_strCalibratedBy = "Cal Person";
    Doc().m_strInspectorName = "Ida";
    const size_t boxes = Boxes().Texts().size();
    bool shown = false;
    CallAfterModal(
        [&]
        {
            auto* dialog = ModalScript::Find<CFileInformationDlg>();
            ASSERT_NE(dialog, nullptr);
            shown = true;
            EXPECT_EQ(dialog->GetTitle(), "File Information");
            const auto line = [&](int i)
            {
                auto* text = dynamic_cast<wxStaticText*>(
                    dialog->FindWindow(CFileInformationDlg::IDC_FIRST_LINE + i));
                return text != nullptr ? text->GetLabel().ToStdString() : std::string("-");
            };
            EXPECT_EQ(line(0), "Software Version: 1.2.3.4");
            EXPECT_EQ(line(2), "Calibrated By: Cal Person");
            EXPECT_EQ(line(3), "Inspected By: Ida");
            auto* close = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
            EXPECT_TRUE(close != nullptr && close->GetLabel() == "Close");
            dialog->OnCancel();
        });
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_INFORMATION));
    EXPECT_TRUE(shown);
    EXPECT_EQ(Boxes().Texts().size(), boxes);
}

// After "Inspect with Corvane" the intake stores the cylinder itself: Save
// As asks for the result, saves nothing, and shows the intake again,
// reopened on the inspected cylinder.
// Closing the window while a hydro intake waits for the cylinder's
// inspection asks first: No keeps the window and the intake, Yes ends both.
TEST_F(MainFrameTest, ClosingWithAHeldHydroIntakeAsksFirst)
{
    using Dlg = CHydroAcqDataEntryDlg;
    const CString question = HoldHydroIntake(CMainFrame::kCloseEndsHydroIntakeQuestion);
    // The main window has another cylinder's inspection by now: the
    // question names the one the intake waits for.
    Doc().m_strSerialNumber = "LAST-9";
    EXPECT_NE(question.Find(kHeldIntakeSerial), -1) << question.GetString();

    Boxes().Clear();
    Boxes().Script({IDNO});
    Frame().Close(false);
    FlushWxEvents();
    ASSERT_NE(App().GetMainFrame(), nullptr);
    EXPECT_EQ(Boxes().Texts(), std::vector<CString>{question});

    // Held still: the next visual command shows the same intake again.
    bool reopened = false;
    CallAfterModal(
        [&]
        {
            auto* again = ModalScript::Find<Dlg>();
            ASSERT_NE(again, nullptr);
            reopened = again->m_bReopened == 1;
            again->EndDialog(Dlg::ID_INSPECT_WITH_CORVANE);
        });
    Frame().RunCommand(ID_HYDRO_DATA_ENTRY_AND_VISUAL);
    EXPECT_TRUE(reopened);

    Boxes().Clear();
    Boxes().Script({IDYES, IDNO});
    Frame().Close(false);
    ASSERT_FALSE(Boxes().Texts().empty());
    EXPECT_EQ(Boxes().Texts().front(), question);
}

// Yes to "Save changes?" saves the inspection while an intake is held, as
// it does without one (Save As would hand it back to the intake instead):
// here as the window closes.
TEST_F(MainFrameTest, YesSavesTheInspectionWhileAHydroIntakeIsHeld)
{
    HoldHydroIntake();
    FillHeader();
    Frame().RunCommand(ID_INSPECTION_FAIL);
    ShowInPane();
    Doc().SetModifiedFlag(TRUE);

    Boxes().Clear();
    Boxes().Script({IDYES, IDYES});
    Frame().Close(false);
    ASSERT_EQ(m_savePathsOffered.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(CFile::ToSystemPath(m_savePathsOffered[0])));
}

TEST_F(MainFrameTest, SaveAsHandsTheInspectionBackToAHeldHydroIntake)
{
    using Dlg = CHydroAcqDataEntryDlg;
    Dlg* held = nullptr;
    RunHydroIntake(
        ID_HYDRO_VISUAL_INSPECTION_ONLY,
        [&](Dlg& intake)
        {
            held = &intake;
            intake.EndDialog(Dlg::ID_INSPECT_WITH_CORVANE);
        },
        false);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->m_bReopened, 0);

    FillHeader();
    int statusAsked = 0;
    Frame().m_askInspectionStatus = [&]
    {
        ++statusAsked;
        return CCorvaneDoc::kResultFailed;
    };
    // Kept again ("Inspect with Corvane" once more), then closed.
    for (const INT_PTR end : {INT_PTR(Dlg::ID_INSPECT_WITH_CORVANE), INT_PTR(IDCANCEL)})
    {
        int shown = 0;
        CallAfterModal(
            [&]
            {
                auto* again = ModalScript::Find<Dlg>();
                ASSERT_EQ(again, held);
                ++shown;
                EXPECT_EQ(again->m_bReopened, 1);
                // The intake sees the result the save asked for.
                EXPECT_EQ(Doc().m_nInspectionResult, CCorvaneDoc::kResultFailed);
                again->EndDialog(static_cast<int>(end));
            });
        ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_AS));
        EXPECT_EQ(shown, 1);
        Doc().m_nInspectionResult = CCorvaneDoc::kResultNotDetermined;
    }
    EXPECT_EQ(statusAsked, 2);
    // Nothing was saved by the frame.
    EXPECT_TRUE(m_savePathsOffered.empty());
    EXPECT_EQ(Doc().m_nAutomationStatus, 0);
    EXPECT_EQ(Doc().GetTitle(), CCorvaneDoc::kUntitledTitle);

    // Closed: Save As saves again.
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_AS));
    EXPECT_EQ(m_savePathsOffered.size(), 1u);
    EXPECT_EQ(Doc().m_nAutomationStatus, 4);
}

TEST_F(MainFrameTest, HydroDataEntryIsKeptAcrossInspectWithCorvane)
{
    using Dlg = CHydroAcqDataEntryDlg;
    Dlg* first = nullptr;
    CString prompt;
    RunHydroIntake(
        ID_HYDRO_DATA_ENTRY_AND_VISUAL,
        [&](Dlg& intake)
        {
            first = &intake;
            EXPECT_EQ(intake.m_nMode, 1);
            EXPECT_EQ(intake.m_strOperatorName, "Ida Intake");
            EXPECT_TRUE(intake.FindWindow(Dlg::IDC_PASS)->IsEnabled());
            intake.EndDialog(Dlg::ID_INSPECT_WITH_CORVANE);
        },
        false, &prompt);
    EXPECT_EQ(prompt, "Please select data entry/visual inspector name");
    ASSERT_NE(first, nullptr);

    // Kept for the eddy-current inspection: any of the three commands shows
    // it again, reopened, without asking for the operator or changing mode.
    for (int command : {ID_HYDRO_VISUAL_INSPECTION_ONLY, ID_HYDRO_DATA_ENTRY_ONLY})
    {
        CallAfterModal(
            [&]
            {
                auto* again = ModalScript::Find<Dlg>();
                EXPECT_EQ(again, first);
                ASSERT_NE(again, nullptr);
                EXPECT_EQ(again->m_bReopened, 1);
                EXPECT_EQ(again->m_nMode, 1);
                again->EndDialog(Dlg::ID_INSPECT_WITH_CORVANE);
            });
        Frame().RunCommand(command);
    }

    // Closed: the next command asks for the operator again.
    CallAfterModal(
        [&]
        {
            auto* again = ModalScript::Find<Dlg>();
            ASSERT_NE(again, nullptr);
            again->EndDialog(IDCANCEL);
        });
    Frame().RunCommand(ID_HYDRO_DATA_ENTRY_AND_VISUAL);
    bool asked = false;
    CallAfterModal(
        [&]
        {
            auto* select = ModalScript::Find<CSelectInspectorDlg>();
            ASSERT_NE(select, nullptr);
            asked = true;
            EXPECT_EQ(select->m_strInspectorPrompt, "Please select data entry operator name");
            select->EndModal(wxID_CANCEL);
        });
    Frame().RunCommand(ID_HYDRO_DATA_ENTRY_ONLY);
    EXPECT_TRUE(asked);
}

TEST_F(StartUpTest, TheInfoPaneStartsReadableAndKeepsTheWidthItWasGiven)
{
    Start();
    CMainFrame& frame = Frame();
    wxSplitterWindow* main = frame.GetMainSplitter();
    const wxSize full = main->GetSize();
    // As at a start under a window manager: the window is shown small
    // before it is maximised.
    main->SetSize(300, 200);
    FlushWxEvents();
    main->SetSize(full);
    FlushWxEvents();
    EXPECT_NEAR(frame.GetInspectionInfoPane()->GetSize().x, CMainFrame::kInfoPaneWidth, 10);

    // The user drags it wider; the next start shows it so.
    main->SetSashPosition(full.x - 380 - main->GetSashSize());
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.SetEventObject(main);
    main->ProcessWindowEvent(release);
    FlushWxEvents();
    EXPECT_NEAR(frame.GetInspectionInfoPane()->GetSize().x, 380, 10);
    Stop();
    Start();
    EXPECT_NEAR(Frame().GetInspectionInfoPane()->GetSize().x, 380, 10);
}

// A file that does not read leaves a new inspection in the window, as after
// File > New: the one open before was offered for saving first.
TEST_F(MainFrameTest, AFileThatWillNotOpenLeavesANewInspection)
{
    FillHeader();
    PassAnyway();
    const CString saved = DataDirectory() + "kept.crv";
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_EQ(Doc().m_strSerialNumber, "12345");
    const CString damaged = DataDirectory() + "damaged.crv";
    {
        std::ofstream file(CFile::ToSystemPath(damaged), std::ios::binary);
        file << std::string("\x20\0\0\0\x05"
                            "ACME",
                            9);
    }
    Boxes().Clear();
    EXPECT_FALSE(App().OpenDocumentFile(damaged));
    EXPECT_EQ(Boxes().Count(), 1u) << Boxes().Last().ToUtf8();
    EXPECT_TRUE(Doc().m_strSerialNumber.IsEmpty());
    EXPECT_EQ(Doc().m_nInspectionResult, CCorvaneDoc::kResultNotDetermined);
    EXPECT_EQ(Doc().GetTitle(), "Untitled.crv");
    EXPECT_TRUE(Doc().GetPathName().IsEmpty());
    EXPECT_FALSE(Doc().IsModified());
    // The file saved before is as it was.
    ASSERT_TRUE(App().OpenDocumentFile(saved));
    EXPECT_EQ(Doc().m_strSerialNumber, "12345");
}

// The same when Open From Database picks an inspection whose row names a file
// that will not open: the inspection shown before does not stay under the
// message, as if the chosen one had opened.
TEST_F(MainFrameTest, AStoredInspectionWhoseFileWillNotOpenLeavesANewInspection)
{
    FillHeader();
    PassAnyway();
    const CString stored = DataDirectory() + "stored.crv";
    ASSERT_TRUE(SaveAs(stored));
    const int record = Doc().m_nInspectionRecordID;
    ASSERT_GT(record, 0);
    ASSERT_EQ(Doc().GetPathName(), stored);
    {
        std::ofstream file(CFile::ToSystemPath(stored), std::ios::binary | std::ios::trunc);
        file << std::string("\x20\0\0\0\x05"
                            "ACME",
                            9);
    }
    Frame().m_askInspectionRecord = [record] { return record; };
    Boxes().Clear();
    Frame().RunCommand(ID_FILE_OPEN_FROM_DATABASE);
    EXPECT_EQ(Boxes().Count(), 1u) << Boxes().Last().ToUtf8();
    EXPECT_TRUE(Doc().m_strSerialNumber.IsEmpty());
    EXPECT_EQ(Doc().m_nInspectionRecordID, 0);
    EXPECT_EQ(Doc().GetTitle(), CCorvaneDoc::kUntitledTitle);
    EXPECT_TRUE(Doc().GetPathName().IsEmpty());
    EXPECT_FALSE(Doc().m_bLoaded);
    EXPECT_FALSE(Doc().IsModified());

    // A row that is not there at all changes nothing: nothing was opened.
    FillHeader();
    Doc().SetModifiedFlag(FALSE);
    Frame().m_askInspectionRecord = [] { return 99999; };
    Frame().RunCommand(ID_FILE_OPEN_FROM_DATABASE);
    EXPECT_EQ(Boxes().Count(), 2u);
    EXPECT_EQ(Doc().m_strSerialNumber, "12345");
}
