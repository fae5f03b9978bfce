// A full repaint of each trace display of the graph view at 1920 x 1080 on
// a full trace (100 turns, 144 000 samples): the snapshot of the trace,
// the drawing into the off-screen buffer and its copy to the target. While
// recording the view repaints every 25 ms, so each must fit well inside.

#include "document/CorvaneDoc.h"
#include "graph/GraphPainter.h"
#include "gdi/ImageDC.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSteps = 1440;
constexpr int kTurns = 100;

// The document of a full recording, made once: the registry the document
// reads goes to a temporary folder.
CCorvaneDoc& FullRecording()
{
    static std::unique_ptr<CCorvaneDoc> document = []
    {
        std::string folder =
            (std::filesystem::temp_directory_path() / "corvane-graph-bench-XXXXXX").string();
        if (::mkdtemp(folder.data()) != nullptr)
            ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        auto doc = std::make_unique<CCorvaneDoc>();
        CAngularTrace& trace = doc->m_InspectionTrace;
        trace.Allocate(CAngularTrace::kDefaultCount);
        const int first = CAngularTrace::kDefaultCount / 2 - (kTurns / 2) * kSteps;
        for (int i = 0; i < kTurns * kSteps; ++i)
        {
            const int step = i % kSteps;
            int value = 300 + static_cast<int>(60 * std::sin(step * 6.283 / 360 + i * 0.0002));
            if (std::abs(step - 360) < 10)
                value += 300;
            trace.SetSample(first + i, value);
        }
        for (int turn = 0; turn < kTurns; turn += 10)
        {
            const int peak = first + turn * kSteps + 360;
            trace.GetIndications().Add(
                new CIndication(peak - 9, peak + 9, peak, 300, 4, peak - 5, peak + 5, 300));
        }
        doc->m_dBaseline = 200;
        doc->m_dZoom = 2.0;
        doc->m_CalibrationResult.m_nHeight = 400;
        doc->m_CalibrationResult.m_nWidth = 5;
        return doc;
    }();
    return *document;
}

// The screen's repaint: black client area, plot, level meter and header.
void BM_Repaint(benchmark::State& state)
{
    CCorvaneDoc& doc = FullRecording();
    const int displayType = static_cast<int>(state.range(0));
    doc.m_nDisplayType = displayType;
    CGraphPainter painter;
    painter.SetDocument(&doc);
    painter.SetLiveValueSource([] { return GraphLiveValues{512, 60, {}}; });
    CImageDC window(kWidth, kHeight, RGB(0, 0, 0));
    for (auto _ : state)
    {
        painter.DrawDisplay(window, CRect(0, 0, kWidth, kHeight), displayType);
        window.Flush();
    }
}
BENCHMARK(BM_Repaint)
    ->ArgName("type")
    ->Arg(CGraphPainter::kThreadOverlay)
    ->Arg(CGraphPainter::kIndividualThreads)
    ->Arg(CGraphPainter::kMultiRowLinear)
    ->Arg(CGraphPainter::kSingleRowLinear)
    ->Arg(CGraphPainter::kImages)
    ->Arg(CGraphPainter::kFrequencySweep)
    ->Arg(CGraphPainter::kAccelerometerCalibration)
    ->Unit(benchmark::kMillisecond);

// The snapshot alone: what the repaint holds the trace's lock for.
void BM_TraceSnapshot(benchmark::State& state)
{
    CCorvaneDoc& doc = FullRecording();
    CTraceSnapshot snapshot;
    for (auto _ : state)
    {
        snapshot.Take(doc.m_InspectionTrace);
        benchmark::DoNotOptimize(snapshot.GetLastIndex());
    }
}
BENCHMARK(BM_TraceSnapshot)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
