// The 3D spiral's off-screen repaint of a full trace at 1920x1080 (what
// printing and capture do, and a bound on the window's repaint, which
// renders the same frame into its own surface): the geometry taken from the
// trace under its lock, the frame rendered on the EGL surface and read back,
// and the whole picture placed into a CDC. Beside it the two calibration
// displays, which repaint every 25 ms while the calibration records.

#include "signal/Accelerometer.h"
#include "signal/AngularTrace.h"
#include "signal/FrequencySweepData.h"
#include "graph/CalibrationPlot.h"
#include "graph/SpiralOffscreen.h"
#include "graph/SpiralScene.h"
#include "graph/SweepPlot.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A full trace: 100 turns of a waving signal with a crack across turns.
const CAngularTrace& FullTrace()
{
    static CAngularTrace trace;
    static const bool filled = []
    {
        trace.Allocate(CAngularTrace::kDefaultCount);
        const int count = trace.GetCount();
        for (int i = 0; i < count; ++i)
        {
            const int step = i % CAngularTrace::kStepsPerTurn;
            const int crack = step >= 360 && step < 380 ? 300 : 0;
            trace.SetSample(i, 400 + static_cast<int>(80 * std::sin(i * 0.01)) + crack);
        }
        return true;
    }();
    (void)filled;
    return trace;
}

void BM_SpiralGeometry(benchmark::State& state)
{
    const CAngularTrace& trace = FullTrace();
    for (auto _ : state)
    {
        const SpiralGeometry geometry = CSpiralScene::BuildGeometry(trace, 100.0, 1.0);
        benchmark::DoNotOptimize(geometry.m_vertices.data());
    }
}
BENCHMARK(BM_SpiralGeometry)->Unit(benchmark::kMillisecond);

void BM_SpiralRenderOffscreen(benchmark::State& state)
{
    const SpiralGeometry geometry = CSpiralScene::BuildGeometry(FullTrace(), 100.0, 1.0);
    CSpiralScene scene;
    for (auto _ : state)
    {
        auto picture =
            CSpiralOffscreen::Shared().Render(scene, geometry, kWidth, kHeight, false, nullptr);
        if (!picture)
        {
            state.SkipWithError("no EGL context");
            break;
        }
        benchmark::DoNotOptimize(picture->GetBits());
    }
}
BENCHMARK(BM_SpiralRenderOffscreen)->Unit(benchmark::kMillisecond);

// The whole repaint: geometry, frame, read-back and the copy into a CDC.
void BM_SpiralFullRepaint(benchmark::State& state)
{
    const CAngularTrace& trace = FullTrace();
    CSpiralScene scene;
    CImageDC dc(kWidth, kHeight, RGB(0, 0, 0));
    for (auto _ : state)
    {
        const SpiralGeometry geometry = CSpiralScene::BuildGeometry(trace, 100.0, 1.0);
        if (!CSpiralOffscreen::Shared().Draw(dc, CRect(0, 0, kWidth, kHeight), scene, geometry,
                                             false))
        {
            state.SkipWithError("no EGL context");
            break;
        }
        dc.Flush();
    }
}
BENCHMARK(BM_SpiralFullRepaint)->Unit(benchmark::kMillisecond);

void BM_FrequencySweepRepaint(benchmark::State& state)
{
    CFrequencySweepData sweep;
    for (int i = 0; i < 1000; ++i)
        sweep.m_amplitudes.Add(static_cast<DWORD>(500 + 400 * std::sin(i * 0.01)));
    sweep.m_nStartFrequency = 100000;
    sweep.m_nEndFrequency = 300000;
    sweep.m_nOperatingFrequency = 190000;
    CImageDC dc(kWidth, kHeight, RGB(0, 0, 0));
    for (auto _ : state)
    {
        dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
        CSweepPlot::DrawFrequencySweep(dc, CRect(0, 0, kWidth, kHeight), sweep, false, false);
        dc.Flush();
    }
}
BENCHMARK(BM_FrequencySweepRepaint)->Unit(benchmark::kMillisecond);

void BM_AccelerometerCalibrationRepaint(benchmark::State& state)
{
    CAccelerometer accelerometer;
    for (int a = 0; a < 3600; ++a)
        accelerometer.AddReading(static_cast<WORD>(2048 + 1500 * std::cos(a * 0.00174533)),
                                 static_cast<WORD>(2048 + 1500 * std::sin(a * 0.00174533)));
    CImageDC dc(kWidth, kHeight, RGB(0, 0, 0));
    for (auto _ : state)
    {
        dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
        CCalibrationPlot::DrawAccelerometerCalibration(dc, CRect(0, 0, kWidth, kHeight),
                                                       accelerometer, 60, false);
        dc.Flush();
    }
}
BENCHMARK(BM_AccelerometerCalibrationRepaint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
