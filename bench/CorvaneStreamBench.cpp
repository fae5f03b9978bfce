// The Corvane unit's stream on one core: cutting and decoding packets alone,
// and the whole acquisition step (decoding, the probe's angle, speed and the
// sample added to the recording), in packets per second beside the unit's
// top rate of 2304 packets a second (115200 baud, 10 bits a byte, 5 bytes a
// packet); and the rate a live acquisition takes in from the simulated unit
// on a pseudo-terminal, which must keep up with the 2304 it sends.

#include "document/CorvaneDoc.h"
#include "instruments/AcquisitionStream.h"
#include "instruments/CorvaneLink.h"
#include "instruments/CorvaneStreamDecoder.h"
#include "simulators/CorvaneSimulator.h"
#include "base/testing/TemporaryUserSettings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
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

// A live acquisition of the simulated unit: each iteration is half a second
// of the stream, and "packets/s" is what the acquisition took in (the unit
// sends 2304 a second).
void BM_SimulatedStreamRate(benchmark::State& state)
{
    TemporaryUserSettings settings;
    CorvaneSimulator unit;
    if (!unit.Start() || !unit.MapToComPort(9))
    {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    CCorvaneDoc document;
    auto owned = std::make_unique<CCorvaneLink>();
    CCorvaneLink& link = *owned;
    document.SetUnitLink(std::move(owned));
    link.SetPortName("COM9");
    document.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    const auto start = std::chrono::steady_clock::now();
    while (link.GetRcvGood() == 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::int64_t packets = 0;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const int before = link.GetRcvGood();
        const auto begin = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        packets += link.GetRcvGood() - before;
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    document.StopAcquisition();
    state.counters["packets/s"] = seconds > 0 ? static_cast<double>(packets) / seconds : 0.0;
    state.counters["damaged"] = link.GetRcvBad();
}
BENCHMARK(BM_SimulatedStreamRate)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
