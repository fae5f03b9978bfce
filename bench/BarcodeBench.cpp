// Encoding and drawing barcodes as a label run prints them: 1 000 Code 128
// serial numbers and 1 000 QR Codes, each encoded by a barcode object and
// drawn onto a 300-dpi picture. Beside them, in the same run, the zint
// command-line program encoding the same 1 000 data sets into PNG files
// (its batch mode, start-up included), when Debian's zint is installed.

#include "gdi/ImageDC.h"
#include "objects/BcdObj.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr int kSymbols = 1000;

std::string Serial(int i)
{
    char text[32];
    std::snprintf(text, sizeof text, "CR-%06d-%04d", i, 2026);
    return text;
}

std::string QrData(int i)
{
    return "CORVANE;SN=" + Serial(i) + ";HYDRO=PASS;DATE=2026-12-13";
}

void EncodeAndDraw(benchmark::State& state, int protocol, std::string (*data)(int))
{
    CImageDC page(1200, 900, RGB(255, 255, 255), 300);
    page.SetMapMode(MM_ANISOTROPIC);
    page.SetWindowExt(720, 720);
    page.SetViewportExt(300, 300);
    CBcdObj barcode;
    barcode.m_settings.Protocol = protocol;
    barcode.m_settings.Width = 1;
    for (auto _ : state)
    {
        for (int i = 0; i < kSymbols; ++i)
        {
            barcode.m_rect = CRect(40, 40, 100, 400);
            barcode.SetText(data(i).c_str());
            barcode.Draw(&page, 0);
        }
        page.Flush();
    }
    state.counters["symbols/s"] =
        benchmark::Counter(kSymbols, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Code128EncodeAndDraw(benchmark::State& state)
{
    EncodeAndDraw(state, 7, Serial);
}
void BM_QrCodeEncodeAndDraw(benchmark::State& state)
{
    EncodeAndDraw(state, 783, QrData);
}

// zint's own program: one batch run writing one PNG per line.
void ZintBatch(benchmark::State& state, int symbology, std::string (*data)(int))
{
    if (std::system("command -v zint >/dev/null 2>&1") != 0)
    {
        state.SkipWithError("zint is not installed");
        return;
    }
    const auto folder = std::filesystem::temp_directory_path() / "corvane-zint-bench";
    std::filesystem::create_directories(folder);
    const auto input = folder / "data.txt";
    {
        std::ofstream out(input);
        for (int i = 0; i < kSymbols; ++i)
            out << data(i) << "\n";
    }
    const std::string command = "zint --batch -b " + std::to_string(symbology) +
                                " --filetype=PNG -o '" + (folder / "s~~~~.png").string() +
                                "' -i '" + input.string() + "' >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("zint failed");
    state.counters["symbols/s"] =
        benchmark::Counter(kSymbols, benchmark::Counter::kIsIterationInvariantRate);
    std::filesystem::remove_all(folder);
}

void BM_ZintProgramCode128(benchmark::State& state)
{
    ZintBatch(state, 20, Serial);
}
void BM_ZintProgramQrCode(benchmark::State& state)
{
    ZintBatch(state, 58, QrData);
}
} // namespace

BENCHMARK(BM_Code128EncodeAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZintProgramCode128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QrCodeEncodeAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZintProgramQrCode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
