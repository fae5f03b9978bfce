// Encoding and drawing barcodes as a label run prints them: 1 000 Code 128
// serial numbers and 1 000 QR Codes, each encoded by a barcode object and
// drawn onto a 300-dpi picture. Beside them, in the same run, libzint's own
// in-process encode and raster buffer of the same 1 000 data sets: the
// fastest way the library has from data to pixels, which is what a barcode
// object does. Its symbols are sized to the pixels the objects draw (the
// Code 128 557 x 139 pixels with its text under the bars, the QR Code
// 220 x 220), so both fill as many pixels; its vector output would stop short
// of pixels and flatter it.

#include "gdi/ImageDC.h"
#include "objects/BcdObj.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstdio>
#include <memory>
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

// libzint from data to its raster buffer, one symbol kept with its options
// and cleared between data sets, as a caller that knows the library would.
struct LibzintSizes
{
    float scale;  // half the pixels of a module
    float height; // of the bars, in modules; 0 for a matrix symbol's own
    int option1;  // the symbology's first option (QR: error correction level); 0 for its default
};

void LibzintEncodeAndBuffer(benchmark::State& state, int symbology, LibzintSizes sizes,
                            std::string (*data)(int))
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(),
                                                                ZBarcode_Delete);
    symbol->symbology = symbology;
    symbol->scale = sizes.scale;
    if (sizes.height > 0)
        symbol->height = sizes.height;
    if (sizes.option1 > 0)
        symbol->option_1 = sizes.option1;
    for (auto _ : state)
    {
        for (int i = 0; i < kSymbols; ++i)
        {
            const std::string text = data(i);
            ZBarcode_Clear(symbol.get());
            if (ZBarcode_Encode_and_Buffer(symbol.get(),
                                           reinterpret_cast<const unsigned char*>(text.data()),
                                           static_cast<int>(text.size()), 0) >= ZINT_ERROR)
            {
                state.SkipWithError(symbol->errtxt);
                return;
            }
            benchmark::DoNotOptimize(symbol->bitmap);
        }
    }
    state.counters["symbols/s"] =
        benchmark::Counter(kSymbols, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bitmap_px"] =
        static_cast<double>(symbol->bitmap_width) * static_cast<double>(symbol->bitmap_height);
}

void BM_LibzintCode128EncodeAndBuffer(benchmark::State& state)
{
    // 3.34 pixels a module and bars of 112 pixels, as the object draws them.
    LibzintEncodeAndBuffer(state, BARCODE_CODE128, {1.67f, 33.5f, 0}, Serial);
}
void BM_LibzintQrCodeEncodeAndBuffer(benchmark::State& state)
{
    // The same symbol the object draws: error correction level M (the
    // object's default; libzint's own is L, a smaller symbol), which makes
    // 33 modules of these data, at 6.67 pixels a module for 220 pixels.
    LibzintEncodeAndBuffer(state, BARCODE_QRCODE, {3.335f, 0, 2}, QrData);
}
} // namespace

BENCHMARK(BM_Code128EncodeAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibzintCode128EncodeAndBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QrCodeEncodeAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibzintQrCodeEncodeAndBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
