// The label server's frame, view and list window as a person sees them: a
// label with texts, shapes and a date drawn at the view's zoom with the
// selected object's handles, the frame's kept placement, and the list
// window's keys and copy. Screenshots stay in the build folder.

#include "server/ui/LabelWindow.h"
#include "base/AnsiCodePage.h"
#include "base/StringTable.h"
#include "gdi/CairoDC.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/DateTimeFormat.h"
#include "objects/DateTimeObj.h"
#include "objects/RectObj.h"
#include "objects/TlObj.h"
#include "registry/WinApp.h"
#include "registry/testing/TempConfigHome.h"
#include "server/AppSettings.h"
#include "server/TlDoc.h"
#include "server/ui/ListWindow.h"
#include "server/ui/MainFrame.h"
#include "server/ui/QlabView.h"
#include "templates/LabelTemplate.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace
{
// 3 x 1.5 inches: two texts, a framed rectangle, an ellipse and a date.
void BuildSample(CTlDoc& document)
{
    std::istringstream description("label 1080 2160\n"
                                   "text 60 40 2100 220 160 Cylinder 4471-B\n"
                                   "text 60 240 1400 380 110 Tested 300 bar\n");
    CString error;
    ASSERT_TRUE(LabelTemplate::Build(description, document, error)) << error.GetString();
    auto& objects = document.GetCurrentPage().m_objects;
    auto box = std::make_unique<CRectObj>();
    box->m_rect = CRect(1500, 260, 2100, 700);
    box->m_logpen = {PS_SOLID, {12, 12}, RGB(0, 0, 160)};
    box->m_logbrush = {BS_SOLID, RGB(255, 220, 120), 0};
    objects.AddTail(box.release());
    auto ellipse = std::make_unique<CRectObj>();
    ellipse->m_rect = CRect(1600, 760, 2060, 1020);
    ellipse->m_nShape = 2;
    ellipse->m_logpen = {PS_SOLID, {8, 8}, RGB(160, 0, 0)};
    ellipse->m_logbrush = {BS_NULL, 0, 0};
    objects.AddTail(ellipse.release());
    auto date = std::make_unique<CDateTimeObj>();
    date->m_rect = CRect(60, 460, 1400, 640);
    date->m_settings.kind = 0;
    date->m_settings.clock = 1;
    date->m_settings.formatId = 13009;
    objects.AddTail(date.release());
}

class LabelWindowTest : public ::testing::Test
{
protected:
    LabelWindowTest()
    {
        m_app.SetRegistryKey("Halden");
        CDateTimeFormat::SetClock([] { return COleDateTime(2026, 12, 13, 15, 30, 0); });
    }
    ~LabelWindowTest() override { CDateTimeFormat::SetClock(nullptr); }

    TempConfigHome m_config;
    CWinApp m_app{"Tagkit"};
};

int CountPixels(wxImage& image, const wxRect& area, const wxColour& colour)
{
    int count = 0;
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            count += image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                     image.GetBlue(x, y) == colour.Blue();
    return count;
}
} // namespace

TEST_F(LabelWindowTest, WindowPosNeedsAllTenNumbers)
{
    WindowPos placement;
    EXPECT_TRUE(placement.Parse("2,3,-1,-1,-8,-8,40,50,640,530"));
    EXPECT_EQ(placement.flags, 2u);
    EXPECT_EQ(placement.showCmd, 3u);
    EXPECT_EQ(placement.normal, CRect(40, 50, 640, 530));
    EXPECT_EQ(placement.Format(), CString("2,3,-1,-1,-8,-8,40,50,640,530"));
    // Ten numbers read count, whatever follows them.
    EXPECT_TRUE(placement.Parse("0,1,-1,-1,-1,-1,4,5,6,7,8"));
    EXPECT_EQ(placement.normal, CRect(4, 5, 6, 7));
    for (const char* bad : {"0,1,-1,-1,-1,-1,40,50,640", "", "0,1,a,-1,-1,-1,40,50,640,530",
                            // Widths no int holds, from a damaged setting.
                            "0,1,-1,-1,-1,-1,-2147483648,0,2147483647,100",
                            "0,1,-1,-1,-1,-1,0,-2000000000,640,2000000000"})
        EXPECT_FALSE(placement.Parse(bad)) << bad;
}

// The file named on the command line (UTF-8, as the file system names it)
// becomes the label's path in the server's code page, so that the label
// opens and its name shows in the window whatever characters it holds.
TEST_F(LabelWindowTest, TheFileArgumentIsTakenInTheServersCodePage)
{
    const struct
    {
        int codePage;
        const char* name; // UTF-8
    } cases[] = {
        {AnsiCodePage::kWestern, "Gr\xc3\xbc\xc3\x9f"
                                 "e.lbl"},
        {AnsiCodePage::kJapanese, "\xe6\x9d\xb1\xe4\xba\xac.lbl"},
        {AnsiCodePage::kWestern, "plain.lbl"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(AnsiCodePage::Set(c.codePage));
        const std::string file = m_config.Root() + "/" + c.name;
        std::ofstream(file) << "label";
        std::string program = "qlabcom";
        std::string argument = file;
        char* argv[] = {program.data(), argument.data(), nullptr};
        const CString found = FindFileArgument(2, argv);
        EXPECT_EQ(found, CString::FromUtf8(file)) << c.name;
        EXPECT_EQ(found.ToUtf8(), file) << c.name;
    }
    AnsiCodePage::Set(AnsiCodePage::kWestern);
}

// A label file that is not there is still the file a person named, so that
// its opening says it cannot be found; the switches of a start by hand or
// by a client are never taken for a file.
TEST_F(LabelWindowTest, EveryArgumentButTheSwitchesNamesTheFile)
{
    const struct
    {
        std::vector<std::string> arguments;
        const char* file;
    } cases[] = {
        {{"/tmp/no such folder/gone.lbl"}, "/tmp/no such folder/gone.lbl"},
        {{"gone.lbl"}, "gone.lbl"},
        {{"/Regserver"}, ""},
        {{"/automation", "-AutomationSocket=/run/x/s", "/Embedding"}, ""},
        {{"-AutomationSocket=/run/x/s", "/label.lbl"}, "/label.lbl"},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), "qlabcom");
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        EXPECT_EQ(FindFileArgument(static_cast<int>(arguments.size()), argv.data()),
                  CString(c.file))
            << arguments[1];
    }
}

TEST_F(LabelWindowTest, FrameShowsTheLabelAtTheViewZoomAndKeepsItsPlace)
{
    CTlDoc document;
    BuildSample(document);
    QlabIni ini;
    ini.caption = "Corvane labels";
    // Nine numbers: not a placement, the frame keeps its default place.
    m_app.WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,-1,-1,400,300,900");
    auto* frame = new CMainFrame(document, ini, 1000);
    EXPECT_EQ(frame->GetTitle(), "Corvane labels");
    EXPECT_NE(frame->GetPosition(), wxPoint(400, 300));
    CQlabView* view = frame->GetView();
    // 100 %: 3 x 1.5 inches on a 96 dpi screen.
    EXPECT_EQ(view->GetLabelPixels(), CSize(288, 144));
    EXPECT_EQ(view->LabelToView(CPoint(720, 360)), CPoint(16 + 96, 16 + 48));
    EXPECT_EQ(view->ViewToLabel(CPoint(16 + 96, 16 + 48)), CPoint(720, 360));

    ShowAndSettle(frame);
    // A click on the rectangle selects it, and its eight handles show.
    const CPoint onBox = view->LabelToView(CPoint(1800, 480));
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(wxPoint(onBox.x, onBox.y));
    click.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(view->GetSelection().size(), 1u);
    EXPECT_TRUE(view->GetSelection()[0]->IsKindOf(RUNTIME_CLASS(CRectObj)));
    EXPECT_TRUE(RefreshAndWaitForPaint(frame));
    EXPECT_TRUE(SaveWindowScreenshot(frame, "qlabcom-view-100.png"));

    // The drawn view: base colour around the label, white paper, the
    // rectangle's fill, black handles at its corners.
    const wxSize client = view->GetClientSize();
    CImageDC picture(client.x, client.y);
    view->DrawView(picture, CSize(client.x, client.y));
    const CPoint corner = view->LabelToView(CPoint(1500, 260));
    EXPECT_EQ(picture.GetDevicePixel(4, 4), ini.baseColor);
    EXPECT_EQ(picture.GetDevicePixel(20, 140), RGB(255, 255, 255));
    EXPECT_EQ(picture.GetDevicePixel(onBox.x, onBox.y + 8), RGB(255, 220, 120));
    EXPECT_EQ(picture.GetDevicePixel(corner.x, corner.y), RGB(0, 0, 0));
    EXPECT_EQ(picture.GetDevicePixel(corner.x - 3, corner.y - 3), RGB(0, 0, 0));
    // Ink of the texts and the date in their rows.
    wxImage shot(picture.GetWidth(), picture.GetHeight());
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
        {
            const COLORREF c = picture.GetDevicePixel(x, y);
            shot.SetRGB(x, y, GetRValue(c), GetGValue(c), GetBValue(c));
        }
    const CPoint dateTop = view->LabelToView(CPoint(60, 460));
    const CPoint dateBottom = view->LabelToView(CPoint(1400, 640));
    EXPECT_GT(CountPixels(
                  shot,
                  wxRect(dateTop.x, dateTop.y, dateBottom.x - dateTop.x, dateBottom.y - dateTop.y),
                  *wxBLACK),
              20);

    // Closing keeps the placement for the next start.
    frame->SetPosition(wxPoint(60, 70));
    frame->Close(true);
    FlushWxEvents();
    WindowPos kept;
    ASSERT_TRUE(kept.Parse(m_app.GetProfileString("Settings", "WindowPos", "")));
    EXPECT_EQ(kept.flags, 0u);
    EXPECT_GT(kept.normal.Width(), 288);
}

TEST_F(LabelWindowTest, ViewAtTwiceTheSizeForTheScreenshot)
{
    CTlDoc document;
    BuildSample(document);
    QlabIni ini;
    auto* frame = new CMainFrame(document, ini, 2000);
    CQlabView* view = frame->GetView();
    EXPECT_EQ(view->GetLabelPixels(), CSize(576, 288));
    ShowAndSettle(frame);
    view->Select(document.ObjectAtPoint(CPoint(200, 120)));
    EXPECT_TRUE(RefreshAndWaitForPaint(frame));
    EXPECT_TRUE(SaveWindowScreenshot(frame, "qlabcom-view-200.png"));
    frame->Destroy();
    FlushWxEvents();
}

TEST_F(LabelWindowTest, ViewForwardsItsCommandsToTheChildControl)
{
    CTlDoc document;
    BuildSample(document);
    QlabIni ini;
    auto* frame = new CMainFrame(document, ini, 1000);
    CQlabView* view = frame->GetView();
    auto* child = new wxWindow(view, wxID_ANY);
    std::vector<int> received;
    child->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { received.push_back(event.GetId()); });
    view->SetChildControl(child);
    for (int id : {41001, 41003, 41004})
    {
        wxCommandEvent command(wxEVT_MENU, id);
        view->GetEventHandler()->ProcessEvent(command);
    }
    EXPECT_EQ(received, (std::vector<int>{41001, 41003}));
    frame->Destroy();
    FlushWxEvents();
}

TEST_F(LabelWindowTest, ListWindowMovesThroughItsGridAndCopiesIt)
{
    EXPECT_EQ(CListWindow::ClampCopyZoom(5), 10);
    EXPECT_EQ(CListWindow::ClampCopyZoom(5000), 1000);
    EXPECT_EQ(CListWindow::ClampCopyZoom(150), 150);

    wxFrame frame(nullptr, wxID_ANY, "List");
    auto* panel = new wxPanel(&frame);
    auto* list = new CListWindow(panel, 4110, wxSize(60, 40));
    std::vector<CString> entries;
    for (int i = 0; i < 10; ++i)
    {
        CString entry;
        entry.Format("E%d", i);
        entries.push_back(entry);
    }
    list->SetEntries(entries);
    frame.SetClientSize(wxSize(240, 140));
    list->SetPosition(wxPoint(10, 10));
    list->SetClientSize(wxSize(210, 100)); // 3 across, 2 rows seen
    ShowAndSettle(&frame);
    // The scroll bar takes its room from the client area once shown: the
    // window grows by as much.
    const wxSize client = list->GetClientSize();
    // Aiming at the middle of 3 cells across and 2 rows keeps the grid
    // whatever the theme's scroll bar takes.
    list->SetSize(list->GetSize() + wxSize(210 - client.x, 100 - client.y));
    FlushWxEvents();
    ASSERT_EQ(list->GetColumns(), 3);
    ASSERT_EQ(list->GetVisibleRows(), 2);

    struct Step
    {
        int key;
        int selected;
        int topRow;
    };
    list->SetSelection(0);
    for (const Step& step : {Step{WXK_RIGHT, 1, 0}, Step{WXK_DOWN, 4, 0}, Step{WXK_DOWN, 7, 1},
                             Step{WXK_PAGEDOWN, 9, 2}, Step{WXK_LEFT, 8, 2}, Step{WXK_PAGEUP, 2, 0},
                             Step{WXK_HOME, 0, 0}, Step{WXK_END, 9, 2}})
    {
        list->HandleKey(step.key);
        EXPECT_EQ(list->GetSelection(), step.selected) << step.key;
        EXPECT_EQ(list->GetTopRow(), step.topRow) << step.key;
    }

    // A double click is reported to the parent with the entry.
    int reported = -1;
    frame.Bind(wxEVT_LISTBOX_DCLICK, [&](wxCommandEvent& event) { reported = event.GetInt(); });
    wxMouseEvent twice(wxEVT_LEFT_DCLICK);
    twice.SetPosition(wxPoint(70, 10)); // second cell of the top row shown
    list->GetEventHandler()->ProcessEvent(twice);
    EXPECT_EQ(reported, 7);

    // The copy: every entry, 3 across, cells at 150 %.
    const wxImage copy = list->RenderCopy(150);
    EXPECT_EQ(copy.GetWidth(), 3 * 90);
    EXPECT_EQ(copy.GetHeight(), 4 * 60);
    EXPECT_EQ(list->RenderCopy(5).GetWidth(), 3 * 6);
    EXPECT_TRUE(RefreshAndWaitForPaint(&frame));
    EXPECT_TRUE(SaveWindowScreenshot(&frame, "qlabcom-list.png"));

    list->SetEntries({});
    EXPECT_FALSE(list->RenderCopy(150).IsOk());
    EXPECT_EQ(CListWindow::CopyMenuText(), CString("&Copy the List Data"));
}

TEST_F(LabelWindowTest, AChangedObjectIsRedrawnAndTheDocumentOutlivesTheView)
{
    CTlDoc document;
    BuildSample(document);
    CTlObj* box = document.ObjectAtPoint(CPoint(1800, 480));
    ASSERT_NE(box, nullptr);
    box->SetDocument(&document);
    QlabIni ini;
    auto* frame = new CMainFrame(document, ini, 1000);
    CQlabView* view = frame->GetView();
    ShowAndSettle(frame);
    view->Select(box);
    ASSERT_TRUE(RefreshAndWaitForPaint(frame));

    // The object's own change brings a paint of the view.
    int paints = 0;
    view->Bind(wxEVT_PAINT,
               [&](wxPaintEvent& event)
               {
                   ++paints;
                   event.Skip();
               });
    box->m_logbrush.lbColor = RGB(120, 200, 120);
    box->Invalidate();
    EXPECT_TRUE(WaitUntil([&] { return paints > 0; }));
    CImageDC picture(view->GetClientSize().x, view->GetClientSize().y);
    view->DrawView(picture, CSize(picture.GetWidth(), picture.GetHeight()));
    const CPoint inside = view->LabelToView(CPoint(1800, 480));
    EXPECT_EQ(picture.GetDevicePixel(inside.x, inside.y), RGB(120, 200, 120));

    frame->Destroy();
    FlushWxEvents();
    // No view any more: the change goes nowhere.
    box->Invalidate();
}

TEST_F(LabelWindowTest, ALayoutHintRedrawsTheWholeViewAndAnObjectHintOnlyTheObject)
{
    CTlDoc document;
    BuildSample(document);
    CTlObj* box = document.ObjectAtPoint(CPoint(1800, 480));
    ASSERT_NE(box, nullptr);
    QlabIni ini;
    auto* frame = new CMainFrame(document, ini, 1000);
    CQlabView* view = frame->GetView();
    ShowAndSettle(frame);
    ASSERT_TRUE(RefreshAndWaitForPaint(frame));

    std::vector<wxRect> painted;
    view->Bind(wxEVT_PAINT,
               [&](wxPaintEvent& event)
               {
                   painted.push_back(view->GetUpdateRegion().GetBox());
                   event.Skip();
               });
    const wxSize client = view->GetClientSize();
    document.UpdateObjectViews(box, ILabelDocument::kHintObject);
    ASSERT_TRUE(WaitUntil([&] { return !painted.empty(); }));
    EXPECT_LT(painted.back().width, client.x);
    EXPECT_LT(painted.back().height, client.y);

    painted.clear();
    document.UpdateObjectViews(box, ILabelDocument::kHintLayout);
    ASSERT_TRUE(WaitUntil([&] { return !painted.empty(); }));
    EXPECT_EQ(painted.back().GetSize(), client);
    frame->Destroy();
    FlushWxEvents();
}
