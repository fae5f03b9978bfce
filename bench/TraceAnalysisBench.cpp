// The trace analysis on a full recording of 100 turns (144 000 samples):
// finding indications (smoothing, filtering and the scan) and grouping them
// into cracks, and the whole of Analyze Inspection Results (the check of a
// full calibration recording, then finding and grouping on the inspection),
// each beside one summing pass over the same samples, which is the floor any
// pass over them stands on; and the rate at which the acquisition thread can
// add samples. On a loaded machine the ratios are steadier with the
// repetitions interleaved: --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true.

#include "signal/AngularTrace.h"
#include "signal/CalibrationResult.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

constexpr int kStepsPerTurn = CAngularTrace::kStepsPerTurn;
constexpr int kTurns = 100;
constexpr int kAlloy6351 = 2;
constexpr int kMinimumThreads6351 = 2;

struct Crack
{
    int step;
    int firstTurn;
    int lastTurn;
    double height;
};
// Turns are counted from the middle of the array, -50 to 49.
const std::vector<Crack> kCracks = {{300, -30, -24, 400}, {900, 0, 3, 250}, {1430, 30, 38, 500}};
// The calibration standard's one slot.
const std::vector<Crack> kStandardSlot = {{700, -20, -10, 400}};

double Signal(std::mt19937& random, int turn, int step, const std::vector<Crack>& cracks)
{
    static std::normal_distribution<double> noise(0.0, 4.0);
    double value = 520 + 30 * std::sin((turn * kStepsPerTurn + step) / 5000.0) + noise(random);
    for (const Crack& crack : cracks)
    {
        const int distance = std::abs(step - crack.step);
        if (turn >= crack.firstTurn && turn <= crack.lastTurn && distance < 30)
            value += crack.height * (30 - distance) / 30;
    }
    return std::clamp(value, 0.0, 1023.0);
}

// The inspector screws the probe in to the array's first turn, then backs
// it out through all 100 turns at about one reading a step with some
// jitter; the way out overwrites the way in, as on the unit.
void Record(CAngularTrace& trace, const std::vector<Crack>& cracks = kCracks)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> advance(0, 2);
    int turn = 0;
    int step = 0;
    while (turn > -kTurns / 2 || step > 0)
    {
        trace.AddSample(static_cast<WORD>(Signal(random, turn, step, cracks)), step);
        step -= advance(random);
        if (step < 0)
        {
            step += kStepsPerTurn;
            --turn;
        }
    }
    while (turn < kTurns / 2)
    {
        trace.AddSample(static_cast<WORD>(Signal(random, turn, step, cracks)), step);
        step += advance(random);
        if (step >= kStepsPerTurn)
        {
            step -= kStepsPerTurn;
            ++turn;
        }
    }
}

CCalibrationResult Calibration()
{
    CCalibrationResult calibration;
    calibration.m_nHeight = 400;
    calibration.m_nWidth = 10;
    return calibration;
}

void BM_FindIndicationsAndGroupIntoCracks(benchmark::State& state)
{
    CAngularTrace trace;
    Record(trace);
    const CCalibrationResult calibration = Calibration();
    int indications = 0;
    int cracks = 0;
    for (auto _ : state)
    {
        indications = trace.FindIndications(FALSE, &calibration, kAlloy6351);
        cracks = trace.GroupIntoCracks(kMinimumThreads6351);
        benchmark::DoNotOptimize(cracks);
    }
    state.counters["samples"] = trace.GetLastIndex() - trace.GetFirstIndex() + 1;
    state.counters["indications"] = indications;
    state.counters["cracks"] = cracks;
    state.SetItemsProcessed(state.iterations() * trace.GetCount());
}
BENCHMARK(BM_FindIndicationsAndGroupIntoCracks)->Unit(benchmark::kMicrosecond);

// The calibration check on a full recording of the standard, then finding
// and grouping on the inspection, as the document's analysis runs them.
void BM_AnalyzeWithCalibrationCheck(benchmark::State& state)
{
    CAngularTrace inspection;
    Record(inspection);
    CAngularTrace standard;
    Record(standard, kStandardSlot);
    int cracks = 0;
    for (auto _ : state)
    {
        CCalibrationResult calibration;
        if (!standard.CheckCalibrationStandard(calibration))
            state.SkipWithError("the calibration check failed");
        inspection.FindIndications(FALSE, &calibration, kAlloy6351);
        cracks = inspection.GroupIntoCracks(kMinimumThreads6351);
        benchmark::DoNotOptimize(cracks);
    }
    state.counters["cracks"] = cracks;
}
BENCHMARK(BM_AnalyzeWithCalibrationCheck)->Unit(benchmark::kMicrosecond);

// The floor: the fastest plain pass over the same 144 000 samples, summed
// exactly from a plain array. Built with the tree's own flags (-O2, x86-64
// base ISA, no -march), as the analysis is: the compiler leaves the plain
// loop scalar there, so the pass is written with SSE2, which every x86-64
// has and which the analysis uses too: 16 samples a step into four
// accumulators of 64-bit lanes, each sample widened with its sign so that
// the sum is exact for any sample. The plain loop the compiler makes stays
// beside it for reference.
long long SumSamples(const std::vector<int>& samples)
{
    const int* data = samples.data();
    const std::size_t count = samples.size();
    std::size_t i = 0;
    long long sum = 0;
#if defined(__SSE2__)
    __m128i sums[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(),
                       _mm_setzero_si128()};
    for (; i + 16 <= count; i += 16)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            const __m128i four =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 4 * lane));
            const __m128i sign = _mm_srai_epi32(four, 31);
            sums[lane] = _mm_add_epi64(sums[lane], _mm_unpacklo_epi32(four, sign));
            sums[lane] = _mm_add_epi64(sums[lane], _mm_unpackhi_epi32(four, sign));
        }
    }
    const __m128i total =
        _mm_add_epi64(_mm_add_epi64(sums[0], sums[1]), _mm_add_epi64(sums[2], sums[3]));
    alignas(16) long long lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), total);
    sum = lanes[0] + lanes[1];
#endif
    for (; i < count; ++i)
        sum += data[i];
    return sum;
}

std::vector<int> PlainSamples()
{
    CAngularTrace trace;
    Record(trace);
    std::vector<int> samples(static_cast<size_t>(trace.GetCount()));
    for (int i = 0; i < trace.GetCount(); ++i)
        samples[static_cast<size_t>(i)] = trace.GetRawSample(i);
    return samples;
}

void BM_SummingPassBaseline(benchmark::State& state)
{
    const std::vector<int> samples = PlainSamples();
    long long expected = 0;
    for (const int sample : samples)
        expected += sample;
    long long sum = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(samples.data());
        sum = SumSamples(samples);
        benchmark::DoNotOptimize(sum);
    }
    if (sum != expected)
        state.SkipWithError("the sum differs from the plain loop's");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samples.size()));
}
BENCHMARK(BM_SummingPassBaseline)->Unit(benchmark::kMicrosecond);

// The plain loop as the compiler makes it at the tree's flags: scalar.
void BM_SummingPassScalarLoop(benchmark::State& state)
{
    const std::vector<int> samples = PlainSamples();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(samples.data());
        long long sum = 0;
        for (const int sample : samples)
            sum += sample;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samples.size()));
}
BENCHMARK(BM_SummingPassScalarLoop)->Unit(benchmark::kMicrosecond);

// Adding samples one step apart, as the unit's stream delivers them.
void BM_AddSample(benchmark::State& state)
{
    CAngularTrace trace;
    std::mt19937 random(5);
    std::uniform_int_distribution<int> value(400, 700);
    int angle = 0;
    int turns = 0;
    for (auto _ : state)
    {
        trace.AddSample(static_cast<WORD>(value(random)), angle);
        if (++angle == kStepsPerTurn)
        {
            angle = 0;
            // Stay inside the array: start over after 40 turns.
            if (++turns == 40)
            {
                state.PauseTiming();
                trace.Clear();
                turns = 0;
                state.ResumeTiming();
            }
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddSample);

} // namespace

BENCHMARK_MAIN();
