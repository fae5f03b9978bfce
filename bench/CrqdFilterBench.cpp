// Frames per second of the pit-depth filter element with white balance (the
// live video's setting), beside a plain videoconvert copy (BGR to RGB) of the
// same frames, and the white-balance pass alone on a frame in memory. Each
// frame pushed into an element is still referenced by the benchmark, so the
// element writes into a copy, as it does in the capture graph.

#include "crqdfilter/FilterIds.h"
#include "crqdfilter/VideoEffects.h"

#include <benchmark/benchmark.h>
#include <gst/check/gstharness.h>
#include <gst/gst.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Sets the plugin path and the registry file, then starts GStreamer, once per process: the static
// is initialized only on the first call, so later calls return at once. The variables are set
// before gst_init, which reads them.
void InitGst()
{
    static const bool done = []
    {
        setenv("GST_PLUGIN_PATH", CORVANE_GST_PLUGIN_DIR, 1);
        setenv("GST_REGISTRY", CORVANE_BENCH_BINARY_DIR "/gst-registry.bin", 1);
        gst_init(nullptr, nullptr);
        return true;
    }();
    (void)done;
}

// For 640 x 480 this gives "video/x-raw,format=BGR,width=640,height=480,framerate=30/1".
std::string Caps(int width, int height)
{
    return "video/x-raw,format=BGR,width=" + std::to_string(width) +
           ",height=" + std::to_string(height) + ",framerate=30/1";
}

GstBuffer* Frame(int width, int height)
{
    // Each row is padded up to a multiple of 4 bytes. For width 640 that is 1920 bytes, already a
    // multiple; for width 641 it is 1923 + 3 = 1926, masked down to 1924.
    const int stride = (width * 3 + 3) & ~3;
    GstBuffer* buffer =
        gst_buffer_new_allocate(nullptr, static_cast<gsize>(stride) * height, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    // Every byte, the row padding included, gets a value that varies along the buffer rather than
    // one constant.
    for (gsize i = 0; i < map.size; ++i)
        map.data[i] = static_cast<guint8>(i * 7 + i / 3);
    gst_buffer_unmap(buffer, &map);
    return buffer;
}

void PushFrames(benchmark::State& state, const char* launch, const char* outputCaps)
{
    InitGst();
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    GstHarness* h = gst_harness_new_parse(launch);
    // A null harness means the launch line could not be built, usually because the element was not
    // found.
    if (h == nullptr)
    {
        state.SkipWithError("element missing (is GST_PLUGIN_PATH right?)");
        return;
    }
    // The source caps give the element the frame size. The sink caps are set only when given,
    // which forces RGB out of videoconvert.
    gst_harness_set_src_caps_str(h, Caps(width, height).c_str());
    if (outputCaps != nullptr)
        gst_harness_set_sink_caps_str(h, outputCaps);
    GstBuffer* frame = Frame(width, height);
    for (auto _ : state)
    {
        // The push takes the extra reference, so the frame stays alive and is reused on every
        // iteration. On failure the loop breaks, so the frame is still released and the harness
        // torn down.
        if (gst_harness_push(h, gst_buffer_ref(frame)) != GST_FLOW_OK)
        {
            state.SkipWithError("push failed");
            break;
        }
        // Pulling waits for the element's output, so each iteration times one whole frame; the
        // output buffer is released at once.
        gst_buffer_unref(gst_harness_pull(h));
    }
    gst_buffer_unref(frame);
    gst_harness_teardown(h);
    state.SetItemsProcessed(state.iterations());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CrqdFilterWhiteBalance(benchmark::State& state)
{
    // Uses the same white-balance values as the pass-only benchmark below.
    PushFrames(state, "crqdfilter effect=1011 wb-red=255 wb-green=255 wb-blue=300", nullptr);
}

void BM_VideoconvertCopy(benchmark::State& state)
{
    PushFrames(state, "videoconvert", "video/x-raw,format=RGB");
}

void BM_WhiteBalancePassOnly(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int stride = (width * 3 + 3) & ~3;
    // One buffer, set to 200 once, is passed on every iteration with no refill between passes.
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(stride) * height, 200);
    const EffectSettings settings{IDC_WHITEBALANCE, 255, 255, 300};
    for (auto _ : state)
    {
        ApplyEffect(settings, {frame.data(), frame.size(), width, height, stride});
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// Each Args pair becomes state.range(0) for the width and state.range(1) for the height.
BENCHMARK(BM_CrqdFilterWhiteBalance)->Args({640, 480})->Args({1280, 720});
BENCHMARK(BM_VideoconvertCopy)->Args({640, 480})->Args({1280, 720});
BENCHMARK(BM_WhiteBalancePassOnly)->Args({640, 480})->Args({1280, 720});

BENCHMARK_MAIN();
