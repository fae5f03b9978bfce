#include "graph/testing/PictureTools.h"

#include "signal/FrequencySweepData.h"
#include "graph/SweepPlot.h"
#include "gdi/Dib.h"
#include "gdi/Font.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"
#include "gdi/PdfDC.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace graphtest;

namespace
{

constexpr COLORREF kGreen = CSweepPlot::kCurveColour;
constexpr COLORREF kMarkerRed = CSweepPlot::kMarkerColour;

// 101 amplitudes from 100 kHz to 200 kHz (1 kHz apart), falling to a
// minimum of 200 at 140 kHz and rising again.
CFrequencySweepData MakeSweep(int operating)
{
    CFrequencySweepData sweep;
    for (int i = 0; i <= 100; ++i)
        sweep.m_amplitudes.Add(static_cast<DWORD>(200 + 12 * std::abs(i - 40)));
    sweep.m_nStartFrequency = 100000;
    sweep.m_nEndFrequency = 200000;
    sweep.m_nOperatingFrequency = operating;
    return sweep;
}

// The plot's text size and area for a rectangle, as the plot measures them.
struct Layout
{
    CSize measure;
    CRect plot;
    double dx = 0;
    double v = 0;
};

Layout LayoutOf(CDC& dc, const CRect& rect, bool compact, int count)
{
    CFont font;
    font.CreateFont(static_cast<int>(dc.GetDeviceCaps(LOGPIXELSX) * 0.15), 0, 0, 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 0, "Arial");
    CFont* old = dc.SelectObject(&font);
    Layout layout;
    layout.measure = dc.GetTextExtent("180kHz");
    dc.SelectObject(old);
    CRect frame = rect;
    const int margin = rect.Width() / 100;
    frame.DeflateRect(margin, margin);
    layout.plot = CSweepPlot::PlotArea(frame, layout.measure, compact);
    layout.dx = static_cast<double>(layout.plot.Width()) / count;
    layout.v = layout.plot.Height() / 1023.0;
    return layout;
}

bool Near(CImageDC& dc, int x, int y, COLORREF colour, int radius = 1)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dc.GetDevicePixel(x + dx, y + dy) == colour)
                return true;
    return false;
}

// Text pixels: white or the greys of its smoothed edges.
int CountText(CImageDC& dc, const CRect& box)
{
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
        {
            const COLORREF c = dc.GetDevicePixel(x, y);
            count +=
                GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) && GetRValue(c) > 60
                    ? 1
                    : 0;
        }
    return count;
}

std::string PdfText(const std::string& path)
{
    std::string text;
    FILE* pipe = ::popen(("pdftotext -layout '" + path + "' - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    ::pclose(pipe);
    return text;
}

} // namespace

TEST(SweepPlot, CurveAxisTicksAndMarkersFallWhereTheSweepPutsThem)
{
    const CFrequencySweepData sweep = MakeSweep(150000);
    const CRect rect(0, 0, 1000, 700);
    CImageDC dc(1000, 700, kBlack);
    const Layout l = LayoutOf(dc, rect, false, 101);
    CSweepPlot::DrawFrequencySweep(dc, rect, sweep, false, false);
    SavePicture(dc, "sweep-plot");

    // The curve passes through every amplitude's point.
    for (int i = 0; i <= 100; i += 5)
    {
        const int x = l.plot.left + static_cast<int>(i * l.dx);
        const int y = l.plot.bottom - static_cast<int>(l.v * sweep.m_amplitudes[i]);
        EXPECT_TRUE(Near(dc, x, y, kGreen) || Near(dc, x, y, kMarkerRed)) << "amplitude " << i;
    }
    // The operating frequency: a red line at column 50 over the plot's height.
    const int xOperating = l.plot.left + static_cast<int>(50 * l.dx);
    EXPECT_EQ(dc.GetDevicePixel(xOperating, l.plot.top + 5), kMarkerRed);
    EXPECT_EQ(dc.GetDevicePixel(xOperating, l.plot.bottom - 5), kMarkerRed);
    // The minimum: a red mark at column 40, 5 pixels either side of it,
    // with its label below.
    const int xMinimum = l.plot.left + static_cast<int>(40 * l.dx);
    const int yMinimum = l.plot.bottom - static_cast<int>(l.v * 200);
    EXPECT_EQ(dc.GetDevicePixel(xMinimum, yMinimum - 4), kMarkerRed);
    EXPECT_EQ(dc.GetDevicePixel(xMinimum, yMinimum + 4), kMarkerRed);
    EXPECT_GT(CountText(dc, CRect(xMinimum - 80, yMinimum + l.measure.cy / 2, xMinimum + 80,
                                  yMinimum + 2 * l.measure.cy)),
              40);
    // The axis and six ticks in white, a label under each tick.
    EXPECT_EQ(dc.GetDevicePixel((l.plot.left + l.plot.right) / 2 + 3, l.plot.bottom), kWhite);
    for (int j = 0; j <= 5; ++j)
    {
        const int x = l.plot.left + l.plot.Width() * j / 5;
        EXPECT_EQ(dc.GetDevicePixel(x, l.plot.bottom - l.measure.cy / 2), kWhite) << j;
        const int top = l.plot.bottom + l.measure.cy / 5;
        EXPECT_GT(CountText(dc, CRect(x - 40, top, x + 40, top + l.measure.cy + 2)), 40) << j;
    }
    // Nothing beside the plot but the labels.
    EXPECT_EQ(Count(dc, kGreen, CRect(0, 0, l.plot.left - 1, 700)), 0);
    EXPECT_EQ(Count(dc, kMarkerRed, CRect(0, 0, l.plot.left - 1, 700)), 0);
}

TEST(SweepPlot, LabelsReadAsTheSweepsFrequencies)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / "corvane-sweep-plot.pdf").string();
    {
        CPdfDC dc;
        CString error;
        ASSERT_TRUE(dc.Create(CString(path.c_str()), 279.4, 215.9, 300, error))
            << error.GetString();
        dc.StartPage();
        const CFrequencySweepData sweep = MakeSweep(150000);
        CSweepPlot::DrawFrequencySweep(dc, CRect(0, 0, 3000, 2000), sweep, false, true);
        dc.EndPage();
        dc.EndDoc();
    }
    const std::string text = PdfText(path);
    std::filesystem::remove(path);
    if (text.empty())
        GTEST_SKIP() << "pdftotext is not installed";
    for (const char* label : {"100.0kHz", "120.0kHz", "140.0kHz", "160.0kHz", "180.0kHz",
                              "200.0kHz", "150.000kHz", "200@140.000kHz"})
        EXPECT_NE(text.find(label), std::string::npos) << label << " in\n" << text;
}

TEST(SweepPlot, AnOperatingFrequencyOffTheSweepIsMarkedAtColumnMinusOne)
{
    struct Case
    {
        int operating;
        int column; // of the red line; 0 for none
        bool label;
    };
    // Below the start: labelled at the first point and marked at column -1;
    // above every frequency: marked there too, not labelled; none: neither.
    for (const Case& c : {Case{0, 0, false}, Case{90000, -1, true}, Case{250000, -1, false},
                          Case{200000, 100, false}})
    {
        const CFrequencySweepData sweep = MakeSweep(c.operating);
        const CRect rect(0, 0, 1000, 700);
        CImageDC dc(1000, 700, kBlack);
        const Layout l = LayoutOf(dc, rect, false, 101);
        CSweepPlot::DrawFrequencySweep(dc, rect, sweep, false, false);
        // Red above the minimum's mark is the operating line only.
        const CRect above(0, 0, 1000, l.plot.bottom - 300);
        const int lineRed = Count(dc, kMarkerRed, above);
        EXPECT_EQ(lineRed > 0, c.column != 0) << c.operating;
        if (c.column != 0)
        {
            const int x = l.plot.left + static_cast<int>(c.column * l.dx);
            EXPECT_EQ(Count(dc, kMarkerRed, CRect(x - 1, above.top, x + 2, above.bottom)), lineRed)
                << c.operating;
        }
        // The operating label lies right of the first point, above the curve.
        const int y0 = l.plot.bottom - static_cast<int>(l.v * sweep.m_amplitudes[0]);
        const int labelInk =
            CountText(dc, CRect(l.plot.left + 10, y0 - 5, l.plot.left + 200, y0 + l.measure.cy));
        EXPECT_EQ(labelInk > 10, c.label) << c.operating;
    }
}

TEST(SweepPlot, ShortSweepsDrawOnlyWhatTheyHave)
{
    for (int count : {0, 1, 2})
    {
        CFrequencySweepData sweep;
        for (int i = 0; i < count; ++i)
            sweep.m_amplitudes.Add(500);
        sweep.m_nStartFrequency = 100000;
        sweep.m_nEndFrequency = 200000;
        sweep.m_nOperatingFrequency = 150000;
        CImageDC dc(600, 400, kBlack);
        const Layout l = LayoutOf(dc, CRect(0, 0, 600, 400), false, std::max(count, 1));
        CSweepPlot::DrawFrequencySweep(dc, CRect(0, 0, 600, 400), sweep, false, false);
        // Fewer than 2 amplitudes: no curve; fewer than 3: no frequencies,
        // so no red markers; the axis is always there.
        EXPECT_EQ(Count(dc, kGreen, CRect(0, 0, 600, 400)) > 0, count == 2) << count;
        EXPECT_EQ(Count(dc, kMarkerRed, CRect(0, 0, 600, 400)), 0) << count;
        EXPECT_EQ(dc.GetDevicePixel(l.plot.left + 7, l.plot.bottom), kWhite) << count;
    }
}

TEST(SweepPlot, CompactLayoutHasNarrowMarginsAndTwoDivisions)
{
    const CFrequencySweepData sweep = MakeSweep(150000);
    const CRect rect(0, 0, 300, 300);
    CImageDC dc(300, 300, kWhite);
    const Layout l = LayoutOf(dc, rect, true, 101);
    CSweepPlot::DrawFrequencySweep(dc, rect, sweep, true, true);
    SavePicture(dc, "sweep-plot-compact");
    EXPECT_EQ(l.plot.left, 3 + l.measure.cx);
    EXPECT_EQ(l.plot.bottom, 297 - l.measure.cy);
    // Three ticks in black on paper: left, middle, right.
    for (int j = 0; j <= 2; ++j)
    {
        const int x = l.plot.left + l.plot.Width() * j / 2;
        EXPECT_EQ(dc.GetDevicePixel(x, l.plot.bottom - 2), kBlack) << j;
    }
    const int quarter = l.plot.left + l.plot.Width() / 4;
    EXPECT_NE(dc.GetDevicePixel(quarter, l.plot.bottom - 2), kBlack);
}

TEST(SweepPlot, AmplitudesPastFullScaleKeepTheCurveInsideThePlot)
{
    // A unit answers up to 3000: the dip and both shoulders are drawn whole.
    CFrequencySweepData sweep;
    for (int i = 0; i <= 100; ++i)
        sweep.m_amplitudes.Add(static_cast<DWORD>(1000 + 20 * std::abs(i - 40)));
    sweep.m_nStartFrequency = 100000;
    sweep.m_nEndFrequency = 200000;
    const CRect rect(0, 0, 1000, 700);
    CImageDC dc(1000, 700, kBlack);
    const Layout l = LayoutOf(dc, rect, false, 101);
    CSweepPlot::DrawFrequencySweep(dc, rect, sweep, false, false);
    EXPECT_EQ(Count(dc, kGreen, CRect(0, 0, 1000, l.plot.top - 1)), 0);
    // The highest amplitude (2200, at the right end) touches the plot's top.
    EXPECT_TRUE(Near(dc, l.plot.left + static_cast<int>(100 * l.dx), l.plot.top, kGreen, 2));
    // The minimum (1000) keeps its place in that scale.
    const int yMinimum = l.plot.bottom - static_cast<int>(l.plot.Height() * 1000.0 / 2200.0);
    EXPECT_TRUE(Near(dc, l.plot.left + static_cast<int>(40 * l.dx), yMinimum, kGreen, 2) ||
                Near(dc, l.plot.left + static_cast<int>(40 * l.dx), yMinimum, kMarkerRed, 2));
}

TEST(SweepPlot, AbsurdAmplitudesFromADamagedFileStayDrawable)
{
    CFrequencySweepData sweep;
    sweep.m_amplitudes.Add(0xFFFFFFFFu);
    sweep.m_amplitudes.Add(0);
    sweep.m_amplitudes.Add(0x80000000u);
    sweep.m_nStartFrequency = -2000000000;
    sweep.m_nEndFrequency = 2000000000;
    sweep.m_nOperatingFrequency = 5;
    const CRect rect(0, 0, 600, 400);
    CImageDC dc(600, 400, kBlack);
    const Layout l = LayoutOf(dc, rect, false, 3);
    CSweepPlot::DrawFrequencySweep(dc, rect, sweep, false, false);
    // The plot keeps its shape: the axis along the bottom, the operating
    // frequency's red line at the middle column over the plot's height, and
    // the curve coming down to the zero amplitude there and going out of
    // sight on both sides.
    EXPECT_EQ(dc.GetDevicePixel((l.plot.left + l.plot.right) / 2 + 3, l.plot.bottom), kWhite);
    const int middle = l.plot.left + static_cast<int>(l.dx);
    EXPECT_TRUE(Near(dc, middle, l.plot.top + 5, kMarkerRed, 2));
    EXPECT_TRUE(Near(dc, middle, l.plot.bottom - 5, kMarkerRed, 2));
    EXPECT_GT(Count(dc, kGreen, l.plot), 0);
}
