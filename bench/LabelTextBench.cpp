// Ten text objects in the fitting modes (fit with proportion, fit of the
// width only, wrapping) on a 4 x 3 inch label at 300 dots per inch: setting
// their texts (layout and fitting) and drawing the label.

#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/ArtObj.h"
#include "objects/TextObj.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Ten texts of differing lengths. SetTexts rotates them across the objects, so object 0 gets the
// first text in round 0 and the second in round 1.
const char* const kTexts[] = {"Calibration 12/13/2026",
                              "Unit serial 4711-0815-A",
                              "Probe serial P-22918",
                              "Standard serial CS-1402",
                              "Hydro test passed at 5 000 psi",
                              "Elastic expansion 41.2 cc, permanent 0.3 cc (0.7 %)",
                              "Inspector: J. Smith, station 2",
                              "Next test due 12/2031",
                              "Water jacket 2, scale 1, temperature 21 C",
                              "Remarks: thread inspected, no cracks found; valve replaced"};

// Ten objects stacked 200 units apart, each 180 high and spanning x 100..2780; object 9 spans y
// 1860..2040. The fitting mode comes from modes[i % 3], so objects 0, 3, 6 and 9 share the first
// value. m_nBaseSize is given the same 160 as the font size.
std::vector<std::unique_ptr<CTextObj>> MakeLabel()
{
    std::vector<std::unique_ptr<CTextObj>> objects;
    const int modes[] = {2, 4, 6};
    for (int i = 0; i < 10; ++i)
    {
        auto object = std::make_unique<CTextObj>();
        object->m_rect = CRect(100, 60 + i * 200, 2780, 60 + i * 200 + 180);
        object->m_logpen.lopnStyle = 5;
        std::strcpy(object->m_font.lf.lfFaceName, "Arial");
        object->m_font.SetSize(160);
        object->m_nBaseSize = 160;
        object->SetTextControlMode(modes[i % 3]);
        objects.push_back(std::move(object));
    }
    return objects;
}

// (i + round) % 10 shifts the assignment by one each round. Every object therefore receives a text
// other than the one it holds, and is laid out again.
void SetTexts(std::vector<std::unique_ptr<CTextObj>>& objects, int round)
{
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i]->SetPlainText(kTexts[(i + round) % 10]);
}

void BM_LayOutTenFittedTexts(benchmark::State& state)
{
    auto objects = MakeLabel();
    int round = 0;
    for (auto _ : state)
        SetTexts(objects, round++);
}
BENCHMARK(BM_LayOutTenFittedTexts)->Unit(benchmark::kMillisecond);

// The texts are set once before the loop, so only drawing, clearing and flushing are timed.
void BM_DrawTenTextsAt300Dpi(benchmark::State& state)
{
    auto objects = MakeLabel();
    SetTexts(objects, 0);
    // 1200 x 900 pixels at 300 dpi. Window extent 720 over viewport 300 maps 2880 x 2160 logical
    // units onto the whole image, which is 4 x 3 inches at 720 units per inch.
    CImageDC dc(1200, 900, RGB(255, 255, 255), 300);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(300, 300);
    for (auto _ : state)
    {
        dc.FillSolidRect(0, 0, 2880, 2160, RGB(255, 255, 255));
        for (auto& object : objects)
            object->Draw(&dc, 0);
        // Flush comes before the pixel read so the drawing is finished inside the measured time.
        dc.Flush();
        benchmark::DoNotOptimize(dc.GetDevicePixel(10, 10));
    }
}
BENCHMARK(BM_DrawTenTextsAt300Dpi)->Unit(benchmark::kMillisecond);

// The two steps above in one loop: new texts each round, then the full redraw.
void BM_SetTextsAndDrawAt300Dpi(benchmark::State& state)
{
    auto objects = MakeLabel();
    CImageDC dc(1200, 900, RGB(255, 255, 255), 300);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(300, 300);
    int round = 0;
    for (auto _ : state)
    {
        SetTexts(objects, round++);
        dc.FillSolidRect(0, 0, 2880, 2160, RGB(255, 255, 255));
        for (auto& object : objects)
            object->Draw(&dc, 0);
        dc.Flush();
        benchmark::DoNotOptimize(dc.GetDevicePixel(10, 10));
    }
}
BENCHMARK(BM_SetTextsAndDrawAt300Dpi)->Unit(benchmark::kMillisecond);

// Six art texts, one of each shape, fitted to their paths: each round
// changes their texts, so every character is measured, laid out, fitted to
// its box and drawn again.
void BM_LayOutAndDrawSixArtTextsAt300Dpi(benchmark::State& state)
{
    // Three columns 940 apart and two rows 1000 apart, each box 880 x 900. Shape 4, for example,
    // lands in column 1, row 1, spanning x 1000..1880 and y 1060..1960.
    std::vector<std::unique_ptr<CArtObj>> objects;
    for (int shape = 0; shape < 6; ++shape)
    {
        auto art = std::make_unique<CArtObj>();
        art->m_rect = CRect(60 + (shape % 3) * 940, 60 + (shape / 3) * 1000,
                            940 + (shape % 3) * 940, 960 + (shape / 3) * 1000);
        std::strcpy(art->m_font.lf.lfFaceName, "Arial");
        art->m_font.lf.lfWeight = 700;
        art->m_nArtShape = static_cast<BYTE>(shape);
        art->m_bFitToPath = 1;
        // Called after m_nArtShape is set, so the defaults are those of the shape just chosen.
        art->SetShapeDefaults();
        objects.push_back(std::move(art));
    }
    CImageDC dc(1200, 900, RGB(255, 255, 255), 300);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(300, 300);
    int round = 0;
    for (auto _ : state)
    {
        for (size_t i = 0; i < objects.size(); ++i)
            objects[i]->SetText(round % 2 ? "HYDROSTATIC TEST" : "CALIBRATED 2027", 0);
        ++round;
        dc.FillSolidRect(0, 0, 2880, 2160, RGB(255, 255, 255));
        for (auto& object : objects)
            object->Draw(&dc, 0);
        dc.Flush();
        benchmark::DoNotOptimize(dc.GetDevicePixel(10, 10));
    }
}
BENCHMARK(BM_LayOutAndDrawSixArtTextsAt300Dpi)->Unit(benchmark::kMillisecond);

// The longest text an object holds, one word without a break opportunity,
// wrapped in a frame 4 inches wide: every line breaks where the word stops
// fitting.
void BM_WrapUnbreakableText(benchmark::State& state)
{
    // kMaxCodes copies of 'x' with no space in them.
    const CString word(std::string(CTextObj::kMaxCodes, 'x').c_str());
    auto object = std::make_unique<CTextObj>();
    object->m_rect = CRect(0, 0, 2880, 2160);
    object->m_logpen.lopnStyle = 5;
    std::strcpy(object->m_font.lf.lfFaceName, "Arial");
    object->m_font.SetSize(160);
    object->SetTextControlMode(3);
    for (auto _ : state)
    {
        object->SetPlainText(word);
        benchmark::DoNotOptimize(object->GetLines().size());
    }
    // The line count of the last layout is reported beside the time.
    state.counters["lines"] = static_cast<double>(object->GetLines().size());
}
BENCHMARK(BM_WrapUnbreakableText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
