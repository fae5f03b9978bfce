// The graph view as a window under Xvfb: every display type of a synthetic
// inspection painted through the window's Cairo context, a screenshot of
// each left in this folder ("graph-view-<type>.png") for a person to look
// at, the scroll bar of the single-row graph and the spiral's GL child.

#include "graph/testing/GraphTestSupport.h"

#include "graph/ui/GraphView.h"
#include "graph/ui/SpiralCanvas.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <map>

using namespace graphtest;

namespace
{

constexpr int kWidth = 1000;
constexpr int kHeight = 700;

class GraphViewWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxImage::AddHandler(new wxPNGHandler);
        m_fixture.FillSyntheticInspection();
        m_fixture.AddMeasurement(640, 480, RGB(180, 90, 40), "Neck pit");
        m_fixture.AddMeasurement(480, 640, RGB(40, 90, 180), "Shoulder scratch");
        CCorvaneDoc& doc = m_fixture.Doc();
        doc.m_nProbeID = 10001;
        doc.m_strProbeSerialNumber = "P-1234";
        doc.m_strCalibratedBy = "Test Inspector";
        doc.m_dZoom = 1.5;
        m_frame = new wxFrame(nullptr, wxID_ANY, "graph", wxPoint(0, 0), wxSize(kWidth, kHeight));
        m_view = new CGraphView;
        ASSERT_TRUE(m_view->Create(m_frame, wxRect(0, 0, kWidth, kHeight), &doc));
        m_frame->SetClientSize(kWidth, kHeight);
        m_frame->Show();
        FlushWxEvents();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        FlushWxEvents();
    }

    void ShowType(int type)
    {
        m_fixture.Doc().m_nDisplayType = type;
        // GTK draws on its frame clock: the grab waits until the view has
        // painted the new display.
        ASSERT_TRUE(WaitUntil([this] { return m_view->IsShownOnScreen(); }));
        ASSERT_TRUE(RefreshAndWaitForPaint(m_view));
    }

    // The view's pixels as the X server shows them, kept as `file`. (A
    // screen context of wx reads a stale picture on GTK 3, so the grab goes
    // through ImageMagick's import, which reads the display itself.)
    wxImage Grab(const wxString& file)
    {
        const wxSize size = m_view->GetClientSize();
        const wxPoint origin = m_view->ClientToScreen(wxPoint(0, 0));
        const wxString command =
            wxString::Format("import -window root -crop %dx%d+%d+%d +repage %s", size.x, size.y,
                             origin.x, origin.y, file);
        wxArrayString output;
        wxArrayString errors;
        if (wxExecute(command, output, errors, wxEXEC_SYNC) != 0)
            return wxImage();
        return wxImage(file, wxBITMAP_TYPE_PNG);
    }

    static int CountColour(const wxImage& image, COLORREF colour)
    {
        int count = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (Near(RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), colour,
                         30))
                    ++count;
        return count;
    }

    GraphFixture m_fixture;
    wxFrame* m_frame = nullptr;
    CGraphView* m_view = nullptr;
};

} // namespace

TEST_F(GraphViewWindow, EveryDisplayTypePaintsAndIsKeptAsAScreenshot)
{
    const std::map<int, const char*> names = {{1, "1-thread-overlay"},
                                              {2, "2-individual-threads"},
                                              {3, "3-multi-row-linear"},
                                              {5, "5-single-row-linear"},
                                              {4, "4-spiral"},
                                              {6, "6-images"},
                                              {100, "100-frequency-sweep"},
                                              {110, "110-accelerometer"}};
    for (const auto& [type, name] : names)
    {
        // Window tests share one display: another test's window may cover
        // this one while it is grabbed, so a grab that misses the picture
        // is taken again with the frame raised.
        const int thread = type == 5 ? 0 : kTurns - 1;
        auto looksRight = [&](const wxImage& image)
        {
            if (type == 1 || type == 2 || type == 3 || type == 5)
                return CountColour(image, CGraphPainter::ThreadColour(thread)) > 50 &&
                       CountColour(image, RGB(255, 255, 255)) > 200;
            if (type == 6)
                return CountColour(image, RGB(180, 90, 40)) > 1000;
            return true;
        };
        wxImage image;
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            m_frame->Raise();
            ShowType(type);
            image = Grab(wxString("graph-view-") + name + ".png");
            ASSERT_TRUE(image.IsOk()) << "no screenshot (is ImageMagick's import installed?)";
            if (looksRight(image))
                break;
        }
        EXPECT_EQ(m_view->GetLastDisplayType(), type);
        // The last thread's colour (drawn over the others; the single row
        // shows the first four threads) and the white grid and text; the
        // first picture of the images display.
        EXPECT_TRUE(looksRight(image)) << name;
    }
}

TEST_F(GraphViewWindow, LeavingTheSingleRowGraphHidesItsScrollBarAndComingBackRestoresIt)
{
    m_fixture.Doc().m_nGraphScrollPos = 300;
    ShowType(CGraphPainter::kSingleRowLinear);
    EXPECT_TRUE(m_view->IsScrollBarShown());
    EXPECT_EQ(m_view->GetScrollPos(wxHORIZONTAL), 300);

    wxScrollWinEvent right(wxEVT_SCROLLWIN_PAGEDOWN, 0, wxHORIZONTAL);
    m_view->GetEventHandler()->ProcessEvent(right);
    EXPECT_EQ(m_fixture.Doc().m_nGraphScrollPos, 350);
    wxScrollWinEvent end(wxEVT_SCROLLWIN_BOTTOM, 0, wxHORIZONTAL);
    m_view->GetEventHandler()->ProcessEvent(end);
    EXPECT_EQ(m_fixture.Doc().m_nGraphScrollPos, 999);
    wxScrollWinEvent line(wxEVT_SCROLLWIN_LINEDOWN, 0, wxHORIZONTAL);
    m_view->GetEventHandler()->ProcessEvent(line);
    EXPECT_EQ(m_fixture.Doc().m_nGraphScrollPos, 999);
    wxScrollWinEvent thumb(wxEVT_SCROLLWIN_THUMBTRACK, 120, wxHORIZONTAL);
    m_view->GetEventHandler()->ProcessEvent(thumb);
    EXPECT_EQ(m_fixture.Doc().m_nGraphScrollPos, 120);

    ShowType(CGraphPainter::kMultiRowLinear);
    EXPECT_FALSE(m_view->IsScrollBarShown());
    ShowType(CGraphPainter::kSingleRowLinear);
    EXPECT_TRUE(m_view->IsScrollBarShown());
    EXPECT_EQ(m_view->GetScrollPos(wxHORIZONTAL), 120);
}

TEST_F(GraphViewWindow, TheSpiralChildLivesOnlyWhileTheSpiralIsShown)
{
    ShowType(CGraphPainter::kSpiral);
    ASSERT_NE(m_view->GetSpiralCanvas(), nullptr);
    m_view->GetSpiralCanvas()->GetScene().SetRotation(10.0f, 20.0f);
    ShowType(CGraphPainter::kThreadOverlay);
    EXPECT_EQ(m_view->GetSpiralCanvas(), nullptr);
    // The rotation the user turned is kept for the next time.
    ShowType(CGraphPainter::kSpiral);
    ASSERT_NE(m_view->GetSpiralCanvas(), nullptr);
    EXPECT_FLOAT_EQ(m_view->GetSpiralCanvas()->GetScene().GetRotationX(), 10.0f);
    EXPECT_FLOAT_EQ(m_view->GetSpiralCanvas()->GetScene().GetRotationY(), 20.0f);
}

// The spiral's projection takes the view's size from a resize while the
// spiral shows: none when it is first shown (a square projection), and the
// size it last had when it is shown again, whatever happened meanwhile.
TEST_F(GraphViewWindow, TheSpiralTakesTheViewsSizeOnlyFromAResizeWhileShown)
{
    ShowType(CGraphPainter::kSpiral);
    ASSERT_NE(m_view->GetSpiralCanvas(), nullptr);
    EXPECT_EQ(m_view->GetSpiralCanvas()->GetScene().GetViewSize(), CSize(0, 0));
    EXPECT_DOUBLE_EQ(m_view->GetSpiralScene().GetProjectionAspect(), 1.0);

    m_view->SetClientSize(800, 400);
    FlushWxEvents();
    EXPECT_EQ(m_view->GetSpiralCanvas()->GetScene().GetViewSize(), CSize(800, 400));
    EXPECT_DOUBLE_EQ(m_view->GetSpiralScene().GetProjectionAspect(), 2.0);

    ShowType(CGraphPainter::kThreadOverlay);
    m_view->SetClientSize(600, 600);
    FlushWxEvents();
    EXPECT_EQ(m_view->GetSpiralScene().GetViewSize(), CSize(800, 400));
    ShowType(CGraphPainter::kSpiral);
    ASSERT_NE(m_view->GetSpiralCanvas(), nullptr);
    EXPECT_EQ(m_view->GetSpiralCanvas()->GetScene().GetViewSize(), CSize(800, 400));
}

TEST_F(GraphViewWindow, WithoutAcquisitionTheTimerCausesNoRepaint)
{
    ShowType(CGraphPainter::kThreadOverlay);
    int paints = 0;
    m_view->Bind(wxEVT_PAINT,
                 [&](wxPaintEvent& event)
                 {
                     ++paints;
                     event.Skip();
                 });
    m_view->OnRepaintTimer();
    m_view->Update();
    FlushWxEvents();
    EXPECT_EQ(paints, 0);
}
