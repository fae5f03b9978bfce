#include "graph/ui/SpiralCanvas.h"
#include "document/CorvaneDoc.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"
#include "graph/SpiralOffscreen.h"
#include "registry/testing/TempConfigHome.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <GL/gl.h>

#include <memory>
#include <vector>

namespace
{

constexpr int kMiddle = CAngularTrace::kDefaultCount / 2;
constexpr int kSteps = CAngularTrace::kStepsPerTurn;

struct Frame
{
    std::vector<GLubyte> rgba;
    int width = 0;
    int height = 0;
    // Pixels that are not the black background.
    int Lit() const
    {
        int lit = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            lit += (rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0 ? 1 : 0;
        return lit;
    }
    // Lit pixels in the rows of the upper and lower half, and their
    // horizontal extent.
    int LitColumns() const
    {
        int left = width;
        int right = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const GLubyte* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
                if (p[1] > 100 && p[0] < 100 && p[2] < 100)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        return right - left;
    }
    int LitRows() const
    {
        int bottom = height;
        int top = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const GLubyte* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
                if (p[1] > 100 && p[0] < 100 && p[2] < 100)
                {
                    bottom = std::min(bottom, y);
                    top = std::max(top, y);
                }
            }
        return top - bottom;
    }
};

// The frame as a picture for a person to look at.
void Keep(const Frame& frame, const char* name)
{
    CDib dib;
    if (frame.width <= 0 || !dib.Create(frame.width, frame.height, 24))
        return;
    for (int y = 0; y < frame.height; ++y)
    {
        const GLubyte* source = frame.rgba.data() + static_cast<std::size_t>(y) * frame.width * 4;
        BYTE* target = dib.GetRow(frame.height - 1 - y);
        for (int x = 0; x < frame.width; ++x, source += 4, target += 3)
        {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
        }
    }
    CString error;
    CImageFile::Save(CString(name) + ".png", dib, ImageFormat::Png, error);
}

// Renders a frame without showing it and reads the back buffer.
Frame Grab(CSpiralCanvas& canvas)
{
    Frame frame;
    if (!canvas.RenderFrame(false))
        return frame;
    const wxSize size = canvas.GetClientSize() * canvas.GetContentScaleFactor();
    frame.width = size.x;
    frame.height = size.y;
    frame.rgba.resize(static_cast<std::size_t>(size.x) * size.y * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    return frame;
}

class SpiralCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_doc = std::make_unique<CCorvaneDoc>();
        m_doc->m_dBaseline = 100.0;
        ASSERT_TRUE(m_doc->m_InspectionTrace.Allocate(CAngularTrace::kDefaultCount));
        for (int i = 0; i < 3 * kSteps; ++i)
            m_doc->m_InspectionTrace.SetSample(kMiddle + i, 700);
        m_frame = new wxFrame(nullptr, wxID_ANY, "spiral", wxPoint(0, 0), wxSize(640, 360));
        m_canvas = new CSpiralCanvas(m_frame);
        m_canvas->SetDocument(m_doc.get());
        m_frame->Show();
        FlushWxEvents();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        FlushWxEvents();
    }

    TempConfigHome m_config;
    std::unique_ptr<CCorvaneDoc> m_doc;
    wxFrame* m_frame = nullptr;
    CSpiralCanvas* m_canvas = nullptr;
};

} // namespace

TEST_F(SpiralCanvasTest, RendersTheTraceInTheWindow)
{
    const Frame frame = Grab(*m_canvas);
    ASSERT_GT(frame.width, 0) << "no GL context on the canvas";
    Keep(frame, "spiral-canvas");
    EXPECT_GT(frame.Lit(), 500);
    // The background is black.
    EXPECT_EQ(frame.rgba[0] | frame.rgba[1] | frame.rgba[2], 0);
    // Shown as well, through a paint.
    m_canvas->Refresh();
    m_canvas->Update();
    FlushWxEvents();
}

TEST_F(SpiralCanvasTest, TheProjectionTakesTheViewsSizeNotTheWindows)
{
    // Seen along the axis the turns are circles. Without a view size the
    // projection is square: the wide window stretches them to its shape.
    m_canvas->GetScene().SetRotation(0.0f, 0.0f);
    const Frame stretched = Grab(*m_canvas);
    ASSERT_GT(stretched.width, stretched.height);
    const double shape = static_cast<double>(stretched.width) / stretched.height;
    EXPECT_NEAR(stretched.LitColumns(), stretched.LitRows() * shape, 6);

    // The view's size, as its resize gives it: round in the window of
    // that shape.
    m_canvas->GetScene().SetViewSize(CSize(stretched.width, stretched.height));
    const Frame round = Grab(*m_canvas);
    EXPECT_NEAR(round.LitColumns(), round.LitRows(), 4);
}

TEST_F(SpiralCanvasTest, DraggingTurnsThePictureAndAnOffscreenRenderingDoesNotDisturbIt)
{
    const Frame before = Grab(*m_canvas);
    ASSERT_GT(before.width, 0);
    const wxSize client = m_canvas->GetClientSize();

    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(100, 100));
    m_canvas->GetEventHandler()->ProcessEvent(down);
    // The drag holds no capture of the mouse, and a move turns the picture
    // whatever the buttons say.
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(100 + client.y / 2, 100));
    m_canvas->GetEventHandler()->ProcessEvent(move);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(wxPoint(100 + client.y / 2, 100));
    m_canvas->GetEventHandler()->ProcessEvent(up);
    EXPECT_FALSE(m_canvas->GetScene().IsDragging());
    // Half the height across: 180 degrees about Y.
    EXPECT_NEAR(m_canvas->GetScene().GetRotationY(), 210.0f, 1.0f);
    EXPECT_FLOAT_EQ(m_canvas->GetScene().GetRotationX(), 30.0f);

    // Printing and capture render the same scene off screen between two
    // window frames.
    CImageDC page(400, 300, RGB(255, 255, 255));
    EXPECT_TRUE(CSpiralOffscreen::DrawDocument(page, CRect(0, 0, 400, 300), *m_doc,
                                               m_canvas->GetScene(), true));
    EXPECT_NE(page.GetDevicePixel(200, 150), RGB(12, 34, 56));
    const auto dib = page.ToDib();
    CString error;
    CImageFile::Save("spiral-canvas-offscreen.png", *dib, ImageFormat::Png, error);

    const Frame after = Grab(*m_canvas);
    ASSERT_EQ(after.width, before.width);
    EXPECT_GT(after.Lit(), 500);
    EXPECT_NE(after.rgba, before.rgba);
}

TEST_F(SpiralCanvasTest, AHiddenCanvasDrawsNothing)
{
    m_canvas->Hide();
    EXPECT_FALSE(m_canvas->RenderFrame(true));
}
