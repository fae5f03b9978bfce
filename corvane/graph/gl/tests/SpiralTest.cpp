#include "document/CorvaneDoc.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"
#include "gdi/PdfDC.h"
#include "graph/GraphCapture.h"
#include "graph/GraphPainter.h"
#include "graph/SpiralGlModule.h"
#include "graph/SpiralOffscreen.h"
#include "graph/SpiralScene.h"
#include "registry/testing/TempConfigHome.h"
#include "signal/AngularTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>

namespace
{

constexpr int kMiddle = CAngularTrace::kDefaultCount / 2;
constexpr int kSteps = CAngularTrace::kStepsPerTurn;

// A trace of `turns` whole turns from turn 0, each sample `value(index)`.
void FillTrace(CAngularTrace& trace, int turns, const std::function<int(int)>& value)
{
    ASSERT_TRUE(trace.Allocate(CAngularTrace::kDefaultCount));
    for (int i = 0; i < turns * kSteps; ++i)
        trace.SetSample(kMiddle + i, value(i));
}

struct Pixel
{
    double x = 0;
    double y = 0;
};

// Where the renderer puts a scene point: the model turn (about X, then Y),
// the camera 4.5 units back, a 45-degree perspective of the scene's view
// aspect stretched over the picture, rows counted from the top of it.
Pixel Project(const CSpiralScene& scene, const SpiralVertex& v, int width, int height)
{
    const double ax = scene.GetRotationX() * std::numbers::pi / 180.0;
    const double ay = scene.GetRotationY() * std::numbers::pi / 180.0;
    // About Y first (innermost), then about X.
    const double x1 = v.x * std::cos(ay) + v.z * std::sin(ay);
    const double z1 = -v.x * std::sin(ay) + v.z * std::cos(ay);
    const double y2 = v.y * std::cos(ax) - z1 * std::sin(ax);
    const double z2 = v.y * std::sin(ax) + z1 * std::cos(ax) - CSpiralScene::kCameraDistance;
    const double f = 1.0 / std::tan(CSpiralScene::kFieldOfView / 2 * std::numbers::pi / 180.0);
    const double aspect = scene.GetProjectionAspect();
    const double ndcX = f / aspect * x1 / -z2;
    const double ndcY = f * y2 / -z2;
    return {(ndcX + 1) / 2 * width, height - (ndcY + 1) / 2 * height};
}

bool IsBackground(const CDib& dib, int x, int y, COLORREF background)
{
    return dib.GetPixel(x, y) == background;
}

// Whether a pixel near (x, y) is not background.
bool InkNear(const CDib& dib, const Pixel& p, COLORREF background, int radius = 2)
{
    const int cx = static_cast<int>(std::lround(p.x));
    const int cy = static_cast<int>(std::lround(p.y));
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (x >= 0 && y >= 0 && x < dib.GetWidth() && y < dib.GetHeight() &&
                !IsBackground(dib, x, y, background))
                return true;
    return false;
}

std::unique_ptr<CDib> RenderOrSkip(const CSpiralScene& scene, const SpiralGeometry& geometry,
                                   int width, int height, bool white)
{
    CString error;
    auto dib = CSpiralOffscreen::Shared().Render(scene, geometry, width, height, white, &error);
    EXPECT_TRUE(dib) << error.GetString();
    return dib;
}

void Keep(const CDib& dib, const char* name)
{
    CString error;
    CImageFile::Save(CString(name) + ".png", dib, ImageFormat::Png, error);
}

} // namespace

TEST(SpiralScene, VerticesWindTheTraceAroundTheAxis)
{
    CAngularTrace trace;
    // Two turns at height 511.5 over a baseline of 100: radius 0.5 at zoom 1.
    FillTrace(trace, 2, [](int) { return 611; });
    const SpiralGeometry geometry = CSpiralScene::BuildGeometry(trace, 100.0, 1.0);
    ASSERT_EQ(geometry.m_vertices.size(), static_cast<std::size_t>(2 * kSteps / 5));
    const float halfLength = (2 * kSteps - 1) * CSpiralScene::kStepFraction * 0.125f * 0.5f;
    EXPECT_FLOAT_EQ(geometry.m_fHalfLength, halfLength);

    // Step 0 lies straight up, the steps run counter-clockwise, one turn
    // climbs 0.125 and the trace is centred on z = 0.
    const SpiralVertex& first = geometry.m_vertices.front();
    EXPECT_NEAR(first.x, 0.0, 1e-3);
    EXPECT_NEAR(first.y, 511.0 / 1023.0, 1e-4);
    EXPECT_FLOAT_EQ(first.z, -halfLength);
    const SpiralVertex& quarter = geometry.m_vertices[360 / 5];
    EXPECT_NEAR(quarter.x, -511.0 / 1023.0, 1e-3);
    EXPECT_NEAR(quarter.y, 0.0, 1e-3);
    const SpiralVertex& nextTurn = geometry.m_vertices[kSteps / 5];
    EXPECT_NEAR(nextTurn.z - first.z, 0.125, 1e-5);
    EXPECT_NEAR(geometry.m_vertices.back().z, halfLength - 4 * CSpiralScene::kStepFraction * 0.125f,
                1e-5);
    // No change over four samples: green.
    EXPECT_FLOAT_EQ(quarter.red, 0.0f);
    EXPECT_FLOAT_EQ(quarter.green, 0.9f);
    // The first vertex has no sample four back: a full change, red.
    EXPECT_FLOAT_EQ(first.red, 1.0f);
    EXPECT_FLOAT_EQ(first.green, 0.0f);
}

TEST(SpiralScene, SamplesWithoutSignalAddNoVertexAndZoomScalesTheRadius)
{
    CAngularTrace trace;
    // Every other visited sample sits exactly on the baseline.
    FillTrace(trace, 1, [](int i) { return (i / 5) % 2 == 0 ? 300 : 100; });
    const SpiralGeometry geometry = CSpiralScene::BuildGeometry(trace, 100.0, 2.0);
    ASSERT_EQ(geometry.m_vertices.size(), static_cast<std::size_t>(kSteps / 10));
    EXPECT_NEAR(std::hypot(geometry.m_vertices[3].x, geometry.m_vertices[3].y),
                200.0 * 2.0 / 1023.0, 1e-4);

    // One written sample: one vertex, no length.
    CAngularTrace single;
    ASSERT_TRUE(single.Allocate(CAngularTrace::kDefaultCount));
    single.SetSample(kMiddle, 500);
    const SpiralGeometry one = CSpiralScene::BuildGeometry(single, 0.0, 1.0);
    EXPECT_EQ(one.m_vertices.size(), 1u);
    EXPECT_FLOAT_EQ(one.m_fHalfLength, 0.0f);
    EXPECT_FLOAT_EQ(one.m_vertices[0].z, 0.0f);

    // An empty trace: nothing.
    CAngularTrace empty;
    ASSERT_TRUE(empty.Allocate(CAngularTrace::kDefaultCount));
    EXPECT_TRUE(CSpiralScene::BuildGeometry(empty, 0.0, 1.0).m_vertices.empty());
}

// A damaged data file may hold any zoom and baseline: the spiral is built
// as with the nearest in range, a baseline that is no number as 0.
TEST(SpiralScene, AZoomOrBaselineOutOfRangeBuildsAsTheNearestInRange)
{
    CAngularTrace trace;
    FillTrace(trace, 1, [](int i) { return 300 + i % 7; });
    const struct
    {
        double baseline, zoom, inRangeBaseline, inRangeZoom;
    } cases[] = {
        {std::nan(""), 1.0, 0.0, 1.0},
        {-1e300, 1.0, -1e6, 1.0},
        {100.0, 1e300, 100.0, 1e6},
        {100.0, std::nan(""), 100.0, 1.0},
    };
    for (const auto& c : cases)
    {
        const SpiralGeometry built = CSpiralScene::BuildGeometry(trace, c.baseline, c.zoom);
        const SpiralGeometry expected =
            CSpiralScene::BuildGeometry(trace, c.inRangeBaseline, c.inRangeZoom);
        ASSERT_FALSE(expected.m_vertices.empty());
        ASSERT_EQ(built.m_vertices.size(), expected.m_vertices.size())
            << c.baseline << " " << c.zoom;
        for (std::size_t i = 0; i < built.m_vertices.size(); ++i)
        {
            EXPECT_FLOAT_EQ(built.m_vertices[i].x, expected.m_vertices[i].x);
            EXPECT_FLOAT_EQ(built.m_vertices[i].y, expected.m_vertices[i].y);
            EXPECT_FLOAT_EQ(built.m_vertices[i].red, expected.m_vertices[i].red);
        }
    }
}

TEST(SpiralScene, ColourShowsTheChangeOverFourSamples)
{
    struct Case
    {
        int a, b;
        float red, green;
    };
    for (const Case& c :
         {Case{500, 500, 0.0f, 0.9f}, Case{500, 490, 0.45f, 0.45f}, Case{500, 520, 0.9f, 0.0f},
          Case{500, 400, 1.0f, 0.0f}, Case{500, -101, 1.0f, 0.0f}})
    {
        float red = 0, green = 0, blue = 1;
        CSpiralScene::SpiralColour(c.a, c.b, 20, red, green, blue);
        EXPECT_NEAR(red, c.red, 1e-6) << c.a << " " << c.b;
        EXPECT_NEAR(green, c.green, 1e-6) << c.a << " " << c.b;
        EXPECT_EQ(blue, 0.0f);
    }
}

TEST(SpiralScene, DragTurnsByHalfTheWidthVerticallyAndHalfTheHeightAcross)
{
    CSpiralScene scene;
    EXPECT_FLOAT_EQ(scene.GetRotationX(), 30.0f);
    EXPECT_FLOAT_EQ(scene.GetRotationY(), 30.0f);
    // Not dragging: a move changes nothing.
    EXPECT_FALSE(scene.Drag(CPoint(50, 50), CSize(800, 200)));

    // A wide, low window: half width 400, half height 100. A vertical move
    // of half the width turns 180 degrees about X, a horizontal move of
    // half the height 180 degrees about Y.
    scene.BeginDrag(CPoint(100, 50));
    EXPECT_TRUE(scene.Drag(CPoint(100, 450), CSize(800, 200)));
    EXPECT_FLOAT_EQ(scene.GetRotationX(), 30.0f + 180.0f);
    EXPECT_FLOAT_EQ(scene.GetRotationY(), 30.0f);
    // Relative to where the drag began, not to the last move.
    EXPECT_TRUE(scene.Drag(CPoint(200, 50), CSize(800, 200)));
    EXPECT_FLOAT_EQ(scene.GetRotationX(), 30.0f);
    EXPECT_FLOAT_EQ(scene.GetRotationY(), 30.0f + 180.0f);
    EXPECT_TRUE(scene.Drag(CPoint(150, 150), CSize(800, 200)));
    EXPECT_FLOAT_EQ(scene.GetRotationX(), 30.0f + 45.0f);
    EXPECT_FLOAT_EQ(scene.GetRotationY(), 30.0f + 90.0f);
    EXPECT_TRUE(scene.Drag(CPoint(200, 50), CSize(800, 200)));
    // A window without height or width (minimised) turns nothing.
    EXPECT_FALSE(scene.Drag(CPoint(900, 900), CSize(800, 1)));
    EXPECT_FALSE(scene.Drag(CPoint(900, 900), CSize(0, 0)));
    EXPECT_FLOAT_EQ(scene.GetRotationY(), 210.0f);
    scene.EndDrag();
    EXPECT_FALSE(scene.Drag(CPoint(0, 0), CSize(800, 200)));
    EXPECT_FLOAT_EQ(scene.GetRotationX(), 30.0f);

    EXPECT_DOUBLE_EQ(CSpiralScene::Aspect(400, 200), 2.0);
    EXPECT_DOUBLE_EQ(CSpiralScene::Aspect(400, 0), 1.0);
}

TEST(SpiralOffscreen, RenderedPixelsFollowTheTrace)
{
    CAngularTrace trace;
    // Four turns whose height swells with the angle, and a step at 90
    // degrees of turn 2 that shows red.
    FillTrace(trace, 4,
              [](int i)
              {
                  const int step = i % kSteps;
                  const int turn = i / kSteps;
                  return 300 + step / 4 + (turn == 2 && step >= 360 && step < 400 ? 200 : 0);
              });
    const SpiralGeometry geometry = CSpiralScene::BuildGeometry(trace, 100.0, 1.5);
    CSpiralScene scene;
    scene.SetRotation(20.0f, -35.0f);
    constexpr int width = 640;
    constexpr int height = 480;
    const auto dib = RenderOrSkip(scene, geometry, width, height, false);
    ASSERT_TRUE(dib);
    Keep(*dib, "spiral-offscreen");
    ASSERT_EQ(dib->GetWidth(), width);
    ASSERT_EQ(dib->GetHeight(), height);

    // Every vertex of the strip has ink where the projection puts it.
    int missing = 0;
    for (const SpiralVertex& v : geometry.m_vertices)
        if (!InkNear(*dib, Project(scene, v, width, height), RGB(0, 0, 0)))
            ++missing;
    EXPECT_EQ(missing, 0);

    // The corners are the black background.
    for (const auto& [x, y] :
         {std::pair{2, 2}, {width - 3, 2}, {2, height - 3}, {width - 3, height - 3}})
        EXPECT_EQ(dib->GetPixel(x, y), RGB(0, 0, 0));

    // A steady stretch is green, the step's rising edge red.
    const SpiralVertex& steady = geometry.m_vertices[(kSteps + 700) / 5];
    const Pixel ps = Project(scene, steady, width, height);
    const COLORREF green =
        dib->GetPixel(static_cast<int>(std::lround(ps.x)), static_cast<int>(std::lround(ps.y)));
    EXPECT_GT(GetGValue(green), 150) << std::hex << green;
    EXPECT_LT(GetRValue(green), 100) << std::hex << green;
    const SpiralVertex& edge = geometry.m_vertices[(2 * kSteps + 360) / 5];
    EXPECT_FLOAT_EQ(edge.red, 1.0f);
    const Pixel pe = Project(scene, edge, width, height);
    bool redFound = false;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
        {
            const COLORREF c = dib->GetPixel(static_cast<int>(std::lround(pe.x)) + dx,
                                             static_cast<int>(std::lround(pe.y)) + dy);
            redFound = redFound || (GetRValue(c) > 150 && GetGValue(c) < 100);
        }
    EXPECT_TRUE(redFound);

    // Only the trace and the two axes are drawn: every lit pixel lies near a
    // projected vertex or segment of the strip or of an axis.
    std::vector<Pixel> path;
    for (const SpiralVertex& v : geometry.m_vertices)
        path.push_back(Project(scene, v, width, height));
    const Pixel origin = Project(scene, SpiralVertex{}, width, height);
    const Pixel yAxis = Project(scene, SpiralVertex{0, 1, 0}, width, height);
    const Pixel zAxis = Project(scene, SpiralVertex{0, 0, 1}, width, height);
    auto nearSegment = [](double x, double y, const Pixel& a, const Pixel& b)
    {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = dx * dx + dy * dy;
        double t = length > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)) < 2.5;
    };
    int stray = 0;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2)
        {
            if (IsBackground(*dib, x, y, RGB(0, 0, 0)))
                continue;
            const double px = x + 0.5, py = y + 0.5;
            bool near = nearSegment(px, py, origin, yAxis) || nearSegment(px, py, origin, zAxis);
            for (std::size_t k = 1; !near && k < path.size(); ++k)
                near = nearSegment(px, py, path[k - 1], path[k]);
            stray += near ? 0 : 1;
        }
    EXPECT_EQ(stray, 0);
}

TEST(SpiralOffscreen, PaperClearsToWhiteAndTheProjectionTakesTheViewsAspect)
{
    CAngularTrace trace;
    FillTrace(trace, 1, [](int) { return 700; });
    const SpiralGeometry geometry = CSpiralScene::BuildGeometry(trace, 0.0, 1.0);
    // Seen along the axis one turn is a circle. A picture of 600 x 300 is
    // the view's shape stretched to its own: round from a view of that
    // shape, twice as wide as high from none (a square projection), four
    // times from a view twice as high as wide.
    struct Case
    {
        CSize view;
        double widthOverHeight;
    };
    for (const Case& c :
         {Case{CSize(1200, 600), 1.0}, Case{CSize(0, 0), 2.0}, Case{CSize(300, 600), 4.0}})
    {
        SCOPED_TRACE(testing::Message() << c.view.cx << "x" << c.view.cy);
        CSpiralScene scene;
        scene.SetRotation(0.0f, 0.0f);
        scene.SetViewSize(c.view);
        const auto dib = RenderOrSkip(scene, geometry, 600, 300, true);
        ASSERT_TRUE(dib);
        if (c.widthOverHeight == 1.0)
            Keep(*dib, "spiral-offscreen-white");
        EXPECT_EQ(dib->GetPixel(0, 0), RGB(255, 255, 255));
        int left = 600, right = -1, top = 300, bottom = -1;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 600; ++x)
            {
                const COLORREF colour = dib->GetPixel(x, y);
                // Only the strip's green, not the axes.
                if (GetGValue(colour) > 150 && GetRValue(colour) < 100 && GetBValue(colour) < 100)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        ASSERT_GT(right, left);
        EXPECT_NEAR(right - left, (bottom - top) * c.widthOverHeight, 4);
        EXPECT_NEAR((left + right) / 2.0, 300.0, 3);
        EXPECT_NEAR((top + bottom) / 2.0, 150.0, 3);
    }
}

TEST(SpiralOffscreen, DrawsIntoAContextAtTheTargetRectangle)
{
    TempConfigHome config;
    CCorvaneDoc document;
    FillTrace(document.m_CalibrationTrace, 3, [](int) { return 600; });
    document.m_nDataSource = 1;
    document.m_dBaseline = 100.0;
    CSpiralScene scene;
    CImageDC dc(400, 300, RGB(255, 0, 255));
    const CRect target(50, 40, 350, 240);
    ASSERT_TRUE(CSpiralOffscreen::DrawDocument(dc, target, document, scene, false));
    // Outside the target the picture is untouched, inside it is the black
    // background with the spiral in it.
    EXPECT_EQ(dc.GetDevicePixel(49, 100), RGB(255, 0, 255));
    EXPECT_EQ(dc.GetDevicePixel(350, 100), RGB(255, 0, 255));
    EXPECT_EQ(dc.GetDevicePixel(100, 39), RGB(255, 0, 255));
    EXPECT_EQ(dc.GetDevicePixel(51, 41), RGB(0, 0, 0));
    int ink = 0;
    for (int y = target.top; y < target.bottom; ++y)
        for (int x = target.left; x < target.right; ++x)
            ink += dc.GetDevicePixel(x, y) != RGB(0, 0, 0) ? 1 : 0;
    EXPECT_GT(ink, 300);

    // An empty target draws nothing.
    EXPECT_FALSE(CSpiralOffscreen::DrawDocument(dc, CRect(10, 10, 10, 50), document, scene, false));
}

TEST(SpiralOffscreen, PrintsOnAPageAndCapturesThroughTheGraphPainter)
{
    TempConfigHome config;
    CCorvaneDoc document;
    FillTrace(document.m_InspectionTrace, 6, [](int i) { return 500 + (i % kSteps) / 8; });
    document.m_dBaseline = 100.0;
    document.m_nDisplayType = 4;
    CSpiralScene scene;

    // A printer page: larger than the off-screen surface, so the frame is
    // rendered smaller and stretched over the target.
    const std::string pdf =
        (std::filesystem::temp_directory_path() / "corvane-spiral-page.pdf").string();
    {
        CPdfDC page;
        CString error;
        ASSERT_TRUE(page.Create(CString(pdf.c_str()), 279.4, 215.9, 600, error));
        page.StartPage();
        const CRect target(200, 2000, 6400, 5000);
        EXPECT_GT(target.Width(), CSpiralOffscreen::kMaxSide);
        EXPECT_TRUE(CSpiralOffscreen::DrawDocument(page, target, document, scene, true));
        page.EndPage();
        page.EndDoc();
    }
    EXPECT_GT(std::filesystem::file_size(pdf), 10000u);
    std::filesystem::remove(pdf);

    // The capture of display type 4 renders the spiral off screen on the
    // background asked.
    CGraphPainter painter;
    painter.SetDocument(&document);
    painter.SetSpiralDrawer(
        [&](CDC& dc, const CRect& rect, bool white, CString* error)
        { return CSpiralOffscreen::DrawDocument(dc, rect, document, scene, white, error); });
    for (const bool white : {false, true})
    {
        const CString path = white ? "spiral-capture-white.png" : "spiral-capture-black.png";
        CString error;
        ASSERT_TRUE(CGraphCapture::CaptureDisplay(painter, path, 1024, 768, ImageFormat::Png, white,
                                                  &error))
            << error.GetString();
        const auto loaded = CImageFile::Load(path, error);
        ASSERT_TRUE(loaded);
        const COLORREF background = white ? RGB(255, 255, 255) : RGB(0, 0, 0);
        EXPECT_EQ(loaded->GetPixel(3, 3), background);
        int ink = 0;
        for (int y = 0; y < 768; y += 2)
            for (int x = 0; x < 1024; x += 2)
                ink += loaded->GetPixel(x, y) != background ? 1 : 0;
        EXPECT_GT(ink, 500) << white;
    }
}

TEST(SpiralGlModule, IsFoundInTheBuildAndAMissingOrForeignModuleIsToldNotCrashed)
{
    std::string error;
    const SpiralGlExports* module = SpiralGlModule::Load(error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_NE(module->newCanvas, nullptr);
    EXPECT_NE(module->renderOffscreen, nullptr);

    EXPECT_EQ(SpiralGlModule::LoadFrom({"/nonexistent/libcorvane_spiral.so"}, error), nullptr);
    EXPECT_EQ(error,
              "The 3D display module (libcorvane_spiral.so) is not installed with the program.");
    // A library that loads but is not the module.
    EXPECT_EQ(SpiralGlModule::LoadFrom({"/lib/x86_64-linux-gnu/libm.so.6"}, error), nullptr);
    EXPECT_NE(error.find("is not the program's 3D display module"), std::string::npos) << error;
}
