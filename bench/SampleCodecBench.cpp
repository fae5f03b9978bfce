// Throughput of the sample codec on what it codes in practice, the sample
// differences of a full recorded trace, beside zlib on the same bytes at
// level 1 (the fastest) and 6 (its default); the trace's own paths, which
// code the samples straight from the trace and check or load them without
// byte buffers, beside them. Counters: MB/s of sample bytes, and the ratio sample bytes / coded
// bytes.

#include "signal/SampleCodec.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

// 144000 samples. Since turn = i / 1440, this is 100 turns of 1440 samples, or 576000 bytes as
// 32-bit words.
constexpr std::size_t kTraceSamples = 144000;

// The differences of a 10-bit signal that drifts slowly over the turns, with
// the unit's noise and a few crack-like bumps, stored as signed 32-bit words.
const std::vector<BYTE>& TraceDifferences()
{
    // Built once on first call. The fixed seed 7 makes every run code identical bytes.
    static const std::vector<BYTE> bytes = []
    {
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0.0, 2.0);
        std::vector<BYTE> out;
        std::int32_t previous = 0;
        for (std::size_t i = 0; i < kTraceSamples; ++i)
        {
            const double turn = static_cast<double>(i) / 1440.0;
            double v =
                512 + 180 * std::sin(turn * 0.7) + 40 * std::sin(i * 0.004363) + noise(random);
            // Adds 150 to the 49 samples 8951..8999 of every 9000, giving short raised stretches.
            if (i % 9000 > 8950)
                v += 150;
            const auto sample = std::clamp(static_cast<std::int32_t>(std::lround(v)), 0, 1023);
            // The subtraction wraps in 32 bits and is stored little-endian, so a difference of -3
            // becomes the bytes FD FF FF FF.
            const auto d = static_cast<std::uint32_t>(sample - previous);
            previous = sample;
            for (int b = 0; b < 4; ++b)
                out.push_back(static_cast<BYTE>(d >> (8 * b)));
        }
        return out;
    }();
    return bytes;
}

// Bytes processed are iterations times sample bytes, from which the framework derives MB/s. The
// ratio is, for example, 576000 / 144000 = 4. coded_bytes is the length from the last iteration.
void SetCounters(benchmark::State& state, std::size_t sampleBytes, std::size_t codedBytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sampleBytes));
    state.counters["ratio"] = static_cast<double>(sampleBytes) / static_cast<double>(codedBytes);
    state.counters["coded_bytes"] = static_cast<double>(codedBytes);
}

void CodecEncode(benchmark::State& state)
{
    const auto& source = TraceDifferences();
    // One byte more than the source. The zeroing inside the loop is timed along with the encoding.
    std::vector<BYTE> coded(source.size() + 1);
    UINT length = 0;
    for (auto _ : state)
    {
        std::fill(coded.begin(), coded.end(), 0); // the callers hand over a zeroed buffer
        length = SampleCodec::EncodeSamples(
            source.data(), coded.data(), static_cast<UINT>(source.size()), SampleCodec::SignedLong);
        benchmark::DoNotOptimize(coded.data());
    }
    SetCounters(state, source.size(), length);
}

void CodecDecode(benchmark::State& state)
{
    const auto& source = TraceDifferences();
    std::vector<BYTE> coded(source.size() + 1);
    // The block is encoded once outside the loop. Only decoding is timed, and it is checked
    // against the source after the loop.
    const UINT length = SampleCodec::EncodeSamples(
        source.data(), coded.data(), static_cast<UINT>(source.size()), SampleCodec::SignedLong);
    std::vector<BYTE> decoded(source.size());
    for (auto _ : state)
    {
        SampleCodec::DecodeSamples(coded.data(), decoded.data(), length,
                                   static_cast<UINT>(decoded.size()), SampleCodec::SignedLong);
        benchmark::DoNotOptimize(decoded.data());
    }
    if (decoded != source)
        state.SkipWithError("decoded samples differ");
    SetCounters(state, source.size(), length);
}

// The samples whose differences TraceDifferences holds.
std::vector<std::int32_t> TraceSamples()
{
    const auto& bytes = TraceDifferences();
    std::vector<std::int32_t> samples(bytes.size() / 4);
    // A running sum in unsigned 32-bit arithmetic undoes the wrapping subtraction above, so each
    // sample equals the clamped value 0..1023 it came from.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        sum += static_cast<std::uint32_t>(bytes[4 * i]) | (bytes[4 * i + 1] << 8) |
               (bytes[4 * i + 2] << 16) | (static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24);
        samples[i] = static_cast<std::int32_t>(sum);
    }
    return samples;
}

// What saving a trace does: code the samples, then check the block.
void TraceEncodeAndCheck(benchmark::State& state)
{
    const std::vector<std::int32_t> samples = TraceSamples();
    std::vector<BYTE> coded(samples.size() * 4 + 1);
    UINT length = 0;
    for (auto _ : state)
    {
        // The check runs inside the loop, so its cost is part of the measured save.
        length = SampleCodec::EncodeDifferences(samples.data(), samples.size(), coded.data());
        if (!SampleCodec::MatchesDifferences(coded.data(), length, samples.data(), samples.size()))
            state.SkipWithError("the check failed");
        benchmark::DoNotOptimize(coded.data());
    }
    SetCounters(state, samples.size() * 4, length);
}

// What loading a trace does: decode the block into the samples.
void TraceDecode(benchmark::State& state)
{
    const std::vector<std::int32_t> samples = TraceSamples();
    std::vector<BYTE> coded(samples.size() * 4 + 1);
    const UINT length =
        SampleCodec::EncodeDifferences(samples.data(), samples.size(), coded.data());
    std::vector<std::int32_t> decoded(samples.size());
    for (auto _ : state)
    {
        SampleCodec::DecodeDifferences(coded.data(), length, decoded.data(), decoded.size());
        benchmark::DoNotOptimize(decoded.data());
    }
    if (decoded != samples)
        state.SkipWithError("decoded samples differ");
    SetCounters(state, samples.size() * 4, length);
}

void ZlibCompress(benchmark::State& state)
{
    const auto& source = TraceDifferences();
    std::vector<BYTE> coded(compressBound(static_cast<uLong>(source.size())));
    uLongf length = 0;
    for (auto _ : state)
    {
        // compress2 overwrites length with the output size, so it is reset to the buffer's room
        // before each call.
        length = static_cast<uLongf>(coded.size());
        compress2(coded.data(), &length, source.data(), static_cast<uLong>(source.size()),
                  static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(coded.data());
    }
    SetCounters(state, source.size(), length);
}

void ZlibUncompress(benchmark::State& state)
{
    const auto& source = TraceDifferences();
    std::vector<BYTE> coded(compressBound(static_cast<uLong>(source.size())));
    uLongf length = static_cast<uLongf>(coded.size());
    compress2(coded.data(), &length, source.data(), static_cast<uLong>(source.size()),
              static_cast<int>(state.range(0)));
    std::vector<BYTE> decoded(source.size());
    for (auto _ : state)
    {
        // uncompress writes the decoded size into size, so it starts from the full buffer again in
        // each iteration.
        uLongf size = static_cast<uLongf>(decoded.size());
        uncompress(decoded.data(), &size, coded.data(), length);
        benchmark::DoNotOptimize(decoded.data());
    }
    if (decoded != source)
        state.SkipWithError("uncompressed bytes differ");
    SetCounters(state, source.size(), length);
}

// The accelerometer picture: 512 x 512 bits with the ring a calibration
// draws, through the run-length coder.
const std::vector<BYTE>& AccelerometerGrid()
{
    static const std::vector<BYTE> grid = []
    {
        // 512 rows of 64 bytes, with bits stored most significant first: column 258 sets mask 0x80
        // >> 2 = 0x20 in byte 32 of its row.
        std::vector<BYTE> out(512 * 512 / 8, 0);
        // 3600 steps of 0.001745 radians trace one full circle of radius 180 around (256, 256).
        // Row and column stay within 76..436, inside the grid.
        for (int a = 0; a < 3600; ++a)
        {
            const int column = 256 + static_cast<int>(180 * std::cos(a * 0.001745));
            const int row = 256 + static_cast<int>(180 * std::sin(a * 0.001745));
            out[row * 64 + column / 8] |= static_cast<BYTE>(0x80 >> (column % 8));
        }
        return out;
    }();
    return grid;
}

void RunsEncode(benchmark::State& state)
{
    const auto& grid = AccelerometerGrid();
    // 32768 * 257 / 256 + 1 = 32897 bytes of room for the coded runs.
    std::vector<BYTE> coded(grid.size() * 257 / 256 + 1);
    UINT length = 0;
    for (auto _ : state)
    {
        length = SampleCodec::EncodeRuns(grid.data(), coded.data(), static_cast<UINT>(grid.size()));
        benchmark::DoNotOptimize(coded.data());
    }
    SetCounters(state, grid.size(), length);
}

void RunsDecode(benchmark::State& state)
{
    const auto& grid = AccelerometerGrid();
    std::vector<BYTE> coded(grid.size() * 257 / 256 + 1);
    const UINT length =
        SampleCodec::EncodeRuns(grid.data(), coded.data(), static_cast<UINT>(grid.size()));
    std::vector<BYTE> decoded(grid.size());
    for (auto _ : state)
    {
        SampleCodec::DecodeRuns(coded.data(), decoded.data(), length,
                                static_cast<UINT>(decoded.size()));
        benchmark::DoNotOptimize(decoded.data());
    }
    if (decoded != grid)
        state.SkipWithError("decoded grid differs");
    SetCounters(state, grid.size(), length);
}

} // namespace

// All rows report in microseconds. The zlib pair runs twice each, at levels 1 and 6, passed to the
// functions as state.range(0).
BENCHMARK(CodecEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(CodecDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(TraceEncodeAndCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(TraceDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZlibCompress)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(6);
BENCHMARK(ZlibUncompress)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(6);
BENCHMARK(RunsEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(RunsDecode)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
