// The drawing layer on the paths the trace displays take every 25 ms while
// recording: one-pixel polylines of a full trace, clipped cells, labels,
// the copy of the off-screen picture to the window, and the picture calls
// of the calibration and capture.

#include "gdi/Brush.h"
#include "gdi/Dib.h"
#include "gdi/Font.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"
#include "gdi/Pen.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSamplesPerTurn = 1440;
constexpr int kTurns = 100;     // 144 000 samples, a full trace
constexpr int kOverlayStep = 5; // the overlay visits every fifth sample

// A point of a polar trace: a noisy circle whose radius grows with the turn.
POINT TracePoint(int index)
{
    const double angle = (index % kSamplesPerTurn) * 2 * M_PI / kSamplesPerTurn + M_PI / 2;
    const double radius = 300 + 100 * std::sin(index * 0.013) + (index % 7);
    return {static_cast<LONG>(kWidth / 2 + radius * std::cos(angle)),
            static_cast<LONG>(kHeight / 2 - radius * std::sin(angle))};
}

void BM_OverlayPolyline(benchmark::State& state)
{
    CImageDC dc(kWidth, kHeight, RGB(0, 0, 0));
    std::vector<CPen> pens(13);
    for (int i = 0; i < 13; ++i)
        pens[i].CreatePen(PS_SOLID, static_cast<int>(state.range(0)), RGB(255, i * 19, 0));
    for (auto _ : state)
    {
        bool first = true;
        for (int i = 0; i < kSamplesPerTurn * kTurns; i += kOverlayStep)
        {
            if (i % kSamplesPerTurn == 0)
                dc.SelectObject(&pens[(i / kSamplesPerTurn) % 13]);
            const POINT p = TracePoint(i);
            if (first)
                dc.MoveTo(p.x, p.y);
            else
                dc.LineTo(p.x, p.y);
            first = false;
        }
        dc.Flush();
    }
    dc.SelectStockObject(BLACK_PEN);
    state.SetItemsProcessed(state.iterations() * kSamplesPerTurn * kTurns / kOverlayStep);
}
BENCHMARK(BM_OverlayPolyline)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// Every sample of every turn, each turn in a clipped cell of its own.
void BM_CellsEverySample(benchmark::State& state)
{
    CImageDC dc(kWidth, kHeight, RGB(0, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(0, 255, 0));
    dc.SelectObject(&pen);
    const int columns = 4, rows = kTurns / columns;
    const int cellWidth = kWidth / columns, cellHeight = kHeight / rows;
    for (auto _ : state)
    {
        for (int turn = 0; turn < kTurns; ++turn)
        {
            const int left = (turn % columns) * cellWidth, top = (turn / columns) * cellHeight;
            dc.SaveDC();
            dc.IntersectClipRect(left, top, left + cellWidth, top + cellHeight);
            for (int a = 0; a < kSamplesPerTurn; ++a)
            {
                const int x = left + cellWidth * a / kSamplesPerTurn;
                const int y = top + cellHeight - (a * 7 + turn) % cellHeight;
                if (a == 0)
                    dc.MoveTo(x, y);
                else
                    dc.LineTo(x, y);
            }
            dc.RestoreDC(-1);
        }
        dc.Flush();
    }
    dc.SelectStockObject(BLACK_PEN);
    state.SetItemsProcessed(state.iterations() * kSamplesPerTurn * kTurns);
}
BENCHMARK(BM_CellsEverySample)->Unit(benchmark::kMillisecond);

void BM_Labels(benchmark::State& state)
{
    CImageDC dc(kWidth, kHeight, RGB(0, 0, 0));
    CFont font;
    font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    CFont* old = dc.SelectObject(&font);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    CString text;
    for (auto _ : state)
    {
        for (int i = 0; i < 100; ++i)
        {
            text.Format("Thread #%d", i);
            CRect cell((i % 4) * 480, (i / 4) * 43, (i % 4) * 480 + 480, (i / 4) * 43 + 43);
            dc.DrawText(text, cell, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
        }
        dc.Flush();
    }
    dc.SelectObject(old);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Labels)->Unit(benchmark::kMillisecond);

// The off-screen picture copied to the window in one blit.
void BM_CopyToWindow(benchmark::State& state)
{
    CImageDC memory(kWidth, kHeight, RGB(0, 0, 0));
    CImageDC window(kWidth, kHeight, RGB(0, 0, 0));
    for (auto _ : state)
    {
        window.BitBlt(0, 0, kWidth, kHeight, &memory, 0, 0, SRCCOPY);
        window.Flush();
    }
}
BENCHMARK(BM_CopyToWindow)->Unit(benchmark::kMillisecond);

// The accelerometer's 512 x 512 bit grid stretched over a square.
void BM_StretchBitGrid(benchmark::State& state)
{
    CDib grid;
    grid.Create(512, 512, 1, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{0, 200, 0, 0}});
    for (int i = 0; i < 5000; ++i)
        grid.SetIndex((i * 37) % 512, (i * 91) % 512, 1);
    std::vector<BYTE> info;
    CImageDC dc(kWidth, kHeight, RGB(0, 0, 0));
    for (auto _ : state)
    {
        dc.StretchDIBits(0, 0, 1000, 1000, 0, 0, 512, 512, grid.GetBits(), grid.Info(info),
                         DIB_RGB_COLORS, SRCCOPY);
        dc.Flush();
    }
}
BENCHMARK(BM_StretchBitGrid)->Unit(benchmark::kMillisecond);

// A capture of the display saved as PNG.
void BM_CapturePng(benchmark::State& state)
{
    CImageDC dc(1024, 768, RGB(0, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    dc.SelectObject(&pen);
    for (int i = 0; i < kSamplesPerTurn * 10; i += kOverlayStep)
    {
        const POINT p = TracePoint(i);
        dc.LineTo(p.x / 2, p.y / 2);
    }
    dc.SelectStockObject(BLACK_PEN);
    for (auto _ : state)
    {
        const auto dib = dc.ToDib();
        std::vector<BYTE> png;
        CString error;
        CImageFile::Encode(*dib, ImageFormat::Png, png, error);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_CapturePng)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
