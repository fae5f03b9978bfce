// The Corvane unit's stream on one core: cutting and decoding packets alone,
// and the whole acquisition step (decoding, the probe's angle, speed and the
// sample added to the recording), in packets per second beside the unit's
// top rate of 2304 packets a second (115200 baud, 10 bits a byte, 5 bytes a
// packet).

#include "app/CorvaneDoc.h"
#include "instruments/AcquisitionStream.h"
#include "instruments/CorvaneLink.h"
#include "instruments/CorvaneStreamDecoder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr double kTopRate = 2304.0;
constexpr int kPackets = 23040; // ten seconds of the stream
constexpr double kPi = 3.14159265358979;

// A probe turning at 60 turns a minute through a thread with a crack.
std::vector<BYTE> StreamBytes()
{
    std::vector<BYTE> bytes;
    bytes.reserve(kPackets * 5);
    for (int i = 0; i < kPackets; ++i)
    {
        const double turns = i / kTopRate;
        const double radians = 2 * kPi * turns;
        const double angle = (turns - std::floor(turns)) * 360.0;
        const unsigned signal = angle > 200 && angle < 210 ? 800 : 300;
        const auto x = static_cast<unsigned>(2048 + 1400 * std::cos(radians));
        const auto y = static_cast<unsigned>(2048 - 1400 * std::sin(radians));
        bytes.push_back(static_cast<BYTE>(signal & 0x7F));
        bytes.push_back(static_cast<BYTE>((((signal >> 7) & 7) << 4) | (x & 0x0F)));
        bytes.push_back(static_cast<BYTE>((x >> 4) & 0x7F));
        bytes.push_back(static_cast<BYTE>((((x >> 11) & 1) << 6) | (y & 0x3F)));
        bytes.push_back(static_cast<BYTE>(0x80 | (((y >> 6) & 0x3F) << 1) | 1));
    }
    return bytes;
}

void Report(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kPackets);
    state.counters["packets/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kPackets, benchmark::Counter::kIsRate);
    state.counters["x top rate"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kPackets / kTopRate, benchmark::Counter::kIsRate);
}

void BM_DecodePackets(benchmark::State& state)
{
    const std::vector<BYTE> bytes = StreamBytes();
    for (auto _ : state)
    {
        CCorvaneStreamDecoder decoder;
        CorvaneStreamFrame frame;
        unsigned sum = 0;
        for (BYTE byte : bytes)
            if (decoder.Feed(byte, frame))
                sum += frame.signal;
        benchmark::DoNotOptimize(sum);
    }
    Report(state);
}
BENCHMARK(BM_DecodePackets);

// The acquisition thread's work for each byte, recording into the document
// (mode 0 follows the probe only; mode 1 records).
void BM_AcquireAndRecord(benchmark::State& state)
{
    const std::vector<BYTE> bytes = StreamBytes();
    CCorvaneDoc document;
    auto owned = std::make_unique<CCorvaneLink>();
    CCorvaneLink& link = *owned;
    document.SetUnitLink(std::move(owned));
    document.m_Accelerometer.AddReading(648, 648);
    document.m_Accelerometer.AddReading(3448, 3448);
    link.SetAcquisitionMode(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        document.m_InspectionTrace.Clear();
        document.m_nAutoZoom = 0;
        CAcquisitionStream stream(link, document);
        stream.Start(0);
        state.ResumeTiming();
        std::int64_t now = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i)
        {
            // Time moves on by the packet's time on the wire.
            if (i % 5 == 0)
                now = static_cast<std::int64_t>(static_cast<double>(i / 5) * 1000.0 / kTopRate);
            stream.OnByte(bytes[i], now);
        }
    }
    Report(state);
}
BENCHMARK(BM_AcquireAndRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
