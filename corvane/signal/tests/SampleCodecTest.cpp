/*
 * Tests both SampleCodec coders: the adaptive sample coder, through its byte-buffer entry points
 * and the trace entry points for 32-bit samples, and the run-length coder. Each call goes through
 * a helper that copies the input into a separate heap buffer and writes into a GuardedBuffer, so
 * every test also checks that nothing is written outside the output. Fixed cases compare exact
 * streams with hand-built bit strings, random data checks that streams round-trip, and
 * ReadBitByBit serves as a one-bit-at-a-time model of the stream. Decoder output and the
 * well-formed verdict must match that model for intact, flipped and truncated streams.
 */
#include "signal/SampleCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<BYTE>;
using namespace SampleCodec;

// Width of each guard zone on either side of an output buffer; a write that strays further than
// this is not seen by GuardsIntact.
constexpr std::size_t kGuardSize = 64;
// Pattern byte the guard zones hold; a codec write into a guard zone is seen only if it changes a
// byte from this value.
constexpr BYTE kGuardByte = 0xA5;

// A buffer with guard zones on both sides, so a test can see writes outside
// the part handed to the codec.
class GuardedBuffer
{
public:
    // Fills all storage with the guard byte first, then overwrites only the middle `size` bytes
    // with `fill`, so a test can tell bytes the codec left untouched from bytes it wrote.
    explicit GuardedBuffer(std::size_t size, BYTE fill = 0)
        : m_bytes(size + 2 * kGuardSize, kGuardByte), m_size(size)
    {
        std::fill_n(data(), size, fill);
    }
    // Points just past the front guard; this pointer, not m_bytes.data(), is what the codec gets.
    BYTE* data() { return m_bytes.data() + kGuardSize; }
    // Copies the first `count` bytes of the usable part; callers keep count no larger than the
    // size given at construction.
    Bytes Contents(std::size_t count) const
    {
        return Bytes(m_bytes.begin() + kGuardSize, m_bytes.begin() + kGuardSize + count);
    }
    // Checks both zones in one loop: index i in the front zone and kGuardSize + m_size + i in the
    // back zone.
    bool GuardsIntact() const
    {
        for (std::size_t i = 0; i < kGuardSize; ++i)
        {
            if (m_bytes[i] != kGuardByte || m_bytes[kGuardSize + m_size + i] != kGuardByte)
                return false;
        }
        return true;
    }

private:
    // Layout: kGuardSize guard bytes, the m_size usable bytes, then kGuardSize guard bytes.
    Bytes m_bytes;
    // Needed to find where the back guard zone starts.
    std::size_t m_size;
};

// Source bytes are copied into a buffer of exactly their size so that an
// over-read shows under the sanitizers.
Bytes Encode(const Bytes& samples, int type)
{
    // Holds one spare byte beyond the samples; the codec is told only samples.size().
    std::unique_ptr<BYTE[]> source(new BYTE[samples.size() + 1]);
    std::copy(samples.begin(), samples.end(), source.get());
    // One byte more than the samples, since the raw form is a header byte followed by the samples
    // (see RawFormIsSourceLengthPlusOneForRandomWords), so this capacity fits the longest stream.
    GuardedBuffer out(samples.size() + 1);
    const UINT length =
        EncodeSamples(source.get(), out.data(), static_cast<UINT>(samples.size()), type);
    // Checked after each call, so a stray write fails the test that caused it.
    EXPECT_TRUE(out.GuardsIntact());
    EXPECT_LE(length, samples.size() + 1);
    return out.Contents(length);
}

// What one decode call produced: the output bytes and the decoder's own verdict on the stream.
struct Decoded
{
    Bytes samples;
    bool wellFormed;
};

// `fill` pre-sets the output so a test can see which bytes the decoder left alone;
// UnsupportedTypesAndEmptyInputDoNothing expects 0x77 to survive.
Decoded Decode(const Bytes& stream, std::size_t sampleBytes, int type, BYTE fill = 0)
{
    std::unique_ptr<BYTE[]> source(new BYTE[stream.size() + 1]);
    std::copy(stream.begin(), stream.end(), source.get());
    GuardedBuffer out(sampleBytes, fill);
    const bool ok = DecodeSamples(source.get(), out.data(), static_cast<UINT>(stream.size()),
                                  static_cast<UINT>(sampleBytes), type);
    EXPECT_TRUE(out.GuardsIntact());
    return {out.Contents(sampleBytes), ok};
}

// Writes each value little-endian in sizeof(T) bytes. The unsigned cast keeps the shifts defined
// for negatives, e.g. int16 -32768 becomes 0x00 0x80.
template <typename T> Bytes SampleBytes(const std::vector<T>& values)
{
    Bytes bytes;
    for (T v : values)
    {
        const auto u = static_cast<std::make_unsigned_t<T>>(v);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes.push_back(static_cast<BYTE>(u >> (8 * i)));
    }
    return bytes;
}

// {"1110 0", ...} -> bytes, most significant bit first, the last byte filled
// with 0.
Bytes Bits(std::initializer_list<std::string_view> pieces)
{
    Bytes bytes;
    // Starting at 8 makes the first bit open a new byte; spaces and other characters are skipped,
    // so pieces can be grouped freely, e.g. "0 1110" gives 0x70.
    int used = 8;
    for (std::string_view text : pieces)
    {
        for (char c : text)
        {
            if (c != '0' && c != '1')
                continue;
            if (used == 8)
            {
                bytes.push_back(0);
                used = 0;
            }
            if (c == '1')
                bytes.back() |= static_cast<BYTE>(0x80 >> used);
            ++used;
        }
    }
    return bytes;
}

Bytes Bits(std::string_view text)
{
    return Bits({text});
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Zeros(std::size_t count)
{
    return Bytes(count, 0);
}

// Compares against UnsignedByte and UnsignedShort, so it relies on the byte types ordering no
// higher than UnsignedByte and the short types no higher than UnsignedShort; every other value,
// unsupported ones included, gives 4.
unsigned SampleSize(int type)
{
    return type <= UnsignedByte ? 1 : type <= UnsignedShort ? 2 : 4;
}

// A recorded trace: a 10-bit eddy-current signal drifting slowly over the
// turns with a little noise, as the unit delivers it.
std::vector<std::int32_t> RealisticTrace(std::size_t count, unsigned seed = 7)
{
    // Fixed seed, so the same count and seed always give the same trace.
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 2.0);
    std::vector<std::int32_t> raw(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const double turn = static_cast<double>(i) / 1440.0;
        double v = 512 + 180 * std::sin(turn * 0.7) + 40 * std::sin(i * 0.004363) + noise(random);
        // Adds 150 to the last 49 samples of every 9000 (i % 9000 from 8951 to 8999).
        if (i % 9000 > 8950)
            v += 150; // a crack-like bump
        // Clamped to 0..1023, the 10-bit range.
        raw[i] = std::clamp(static_cast<std::int32_t>(std::lround(v)), 0, 1023);
    }
    return raw;
}

// The sample differences the trace stores: D[0] = raw[0], D[i] = raw[i] - raw[i-1].
std::vector<std::int32_t> Differences(const std::vector<std::int32_t>& raw)
{
    // The subtraction is done in uint32 so it wraps instead of overflowing; e.g. INT32_MIN after
    // INT32_MAX gives 0x80000000 - 0x7FFFFFFF = 1.
    std::vector<std::int32_t> d(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
        // Wrapping as the stored 32-bit differences do.
        d[i] = i == 0 ? raw[0]
                      : static_cast<std::int32_t>(static_cast<std::uint32_t>(raw[i]) -
                                                  static_cast<std::uint32_t>(raw[i - 1]));
    return d;
}

// ---------------------------------------------------------------------------
// Adaptive coder: streams by their bits

struct GoldenStream
{
    // Shown in failure messages to identify the case.
    const char* name;
    int type;
    Bytes samples;
    // The complete expected encoder output, header byte included.
    Bytes stream;
};

// Only meaningful for byte types: the sixteen zeros fill the first ring of 16 codes, so the tail
// samples are coded with the ring's parameter instead of the start parameter.
Bytes SixteenZerosThen(std::initializer_list<BYTE> tail)
{
    return Concat(Zeros(16), Bytes(tail));
}

// With k = 32 the quotient is u itself in the encoder and vanishes in the
// decoder. Sixteen words 0x80000001 give k0 = 32; each codes as q = u:
// q - 8 = 0x7FFFFFF9 has 31 bits, so 8 + 31 ones, a zero, its 30 low bits, then
// the 32 bits of u. The zeros after them code with the ring's k = 32, 30, 28,
// ..., 2 and then 0: one 0 bit and k remainder bits each, 328 zero bits for
// the 56 zeros.
GoldenStream ParameterThirtyTwo()
{
    // Sixteen words, then zeros up to 72 words, i.e. 56 zeros.
    std::vector<std::uint32_t> words(16, 0x80000001u);
    words.resize(72, 0);
    std::string bits;
    for (int i = 0; i < 16; ++i)
    {
        // 39 = 8 + 31: the eight ones of a small quotient plus one per bit of the excess
        // 0x7FFFFFF9.
        bits.append(39, '1');
        bits.append("0");
        // The low 30 bits of 0x7FFFFFF9; its leading 1 is implied by the count of ones.
        bits.append("111111111111111111111111111001");
        // The k = 32 remainder bits, i.e. u = 0x80000001 itself.
        bits.append("10000000000000000000000000000001");
    }
    // The ring sum starts at 16 x 32 = 512, so k = (512 + 8) / 16 = 32; each zero cuts it by 32,
    // giving 16 codes of 1 + k bits (288 bits), then 40 one-bit codes at k = 0.
    bits.append(328, '0');
    // The header byte 32 is the start parameter k0.
    return {"k = 32 codes the quotient u itself, then 32 bits of u", UnsignedLong,
            SampleBytes(words), Concat({32}, Bits(bits))};
}

std::vector<GoldenStream> GoldenStreams()
{
    // Sixteen zero samples code with k0 = 1 as "00" each: 32 zero bits.
    const Bytes afterSixteenZeros = {0x01, 0x00, 0x00, 0x00, 0x00};
    // Worked example from the second case: 0, -1, 1, -2 unfold to u = 0, 3, 2, 5; their bit
    // lengths 0, 2, 2, 3 average 1.75, so k0 = 2; u = 5 has quotient 1 ("10") and remainder "01".
    // Quotients above 8 write that many ones, a zero, then the bits of quotient - 8 below its
    // leading 1; e.g. 10 gives excess 2 ("10") and so ten ones, a zero and "0".
    return {
        {"single zero: k0 0 is raised to 1, codes 0 and remainder 0",
         SignedLong,
         SampleBytes<std::int32_t>({0}),
         {0x01, 0x00}},
        {"signed mapping 0 -1 1 -2 -> 0 3 2 5 with k0 2", SignedLong,
         SampleBytes<std::int32_t>({0, -1, 1, -2}), Concat({0x02}, Bits("000 011 010 10 01"))},
        {"k0 is the rounded mean bit length",
         UnsignedByte,
         {1, 2, 3},
         Concat({0x02}, Bits("0 01  0 10  0 11"))},
        {"after sixteen zeros k is 0: a zero is one bit", UnsignedByte, SixteenZerosThen({0, 3}),
         Concat(afterSixteenZeros, Bits("0 1110"))},
        {"quotient 8: eight ones and a zero", UnsignedByte, SixteenZerosThen({8}),
         Concat(afterSixteenZeros, Bits("11111111 0"))},
        {"quotient 9: nine ones, a zero, no further bits", UnsignedByte, SixteenZerosThen({9}),
         Concat(afterSixteenZeros, Bits("11111111 1 0"))},
        {"quotient 10: ten ones, a zero and the bit 0", UnsignedByte, SixteenZerosThen({10}),
         Concat(afterSixteenZeros, Bits("11111111 11 0 0"))},
        {"quotient 200: 192 has 8 bits, 7 of them written", UnsignedByte, SixteenZerosThen({200}),
         Concat(afterSixteenZeros, Bits("11111111 11111111 0 1000000"))},
        {"the ring parameter is rounded: sum 8 over 16 gives k 1",
         UnsignedByte,
         {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 5},
         Concat({0x01, 0x44, 0x44, 0x44, 0x44}, Bits("110 1"))},
        {"raw form when only the last sample makes the code too long", UnsignedByte, Bytes(17, 100),
         Concat({0x00}, Bytes(17, 100))},
        {"raw form writes u in w bits, most significant first",
         UnsignedLong,
         SampleBytes<std::uint32_t>({0x80000001u}),
         {0x00, 0x80, 0x00, 0x00, 0x01}},
        {"raw form of -32768 holds u = 65537 cut to 16 bits",
         SignedShort,
         SampleBytes<std::int16_t>({-32768}),
         {0x00, 0x00, 0x01}},
        {"a trailing partial sample is ignored",
         SignedLong,
         {0, 0, 0, 0, 0x55, 0x55},
         {0x01, 0x00}},
        ParameterThirtyTwo(),
    };
}

TEST(SampleCodec, WritesTheDocumentedBits)
{
    // Only the encoder's exact bytes are checked here; the decoding direction is checked
    // separately below.
    for (const auto& g : GoldenStreams())
        EXPECT_EQ(Encode(g.samples, g.type), g.stream) << g.name;
}

TEST(SampleCodec, ReadsTheDocumentedBits)
{
    for (const auto& g : GoldenStreams())
    {
        // Rounded down to whole samples, so the case with a trailing partial sample decodes 4
        // bytes and compares only those.
        const std::size_t whole = g.samples.size() / SampleSize(g.type) * SampleSize(g.type);
        const Decoded d = Decode(g.stream, whole, g.type);
        EXPECT_TRUE(d.wellFormed) << g.name;
        EXPECT_EQ(d.samples, Bytes(g.samples.begin(), g.samples.begin() + whole)) << g.name;
    }
}

TEST(SampleCodec, RawFormIsSourceLengthPlusOneForRandomWords)
{
    // Uniform random words are too long for the adaptive code, so the encoder must choose the raw
    // form, with header byte 0.
    std::mt19937 random(11);
    std::vector<std::uint32_t> words(1000);
    for (auto& w : words)
        w = static_cast<std::uint32_t>(random());
    for (int type : {SignedLong, UnsignedLong})
    {
        const Bytes samples = SampleBytes(words);
        const Bytes stream = Encode(samples, type);
        ASSERT_EQ(stream.size(), samples.size() + 1);
        EXPECT_EQ(stream[0], 0);
        EXPECT_EQ(Decode(stream, samples.size(), type).samples, samples);
    }
}

TEST(SampleCodec, ParameterThirtyTwoRoundTripsInTheAdaptiveForm)
{
    // Many zeros leave room in the budget; the ring then climbs to k = 32 over
    // words with bit 31 set, which are coded with their quotient.
    std::vector<std::uint32_t> words(300, 0);
    // i * 0x01010101 copies i into every byte, and bit 31 is set as well, so each word has a
    // 32-bit length.
    for (std::uint32_t i = 0; i < 40; ++i)
        words.push_back(0x80000000u | (i * 0x01010101u));
    words.push_back(0);
    // Zero and the largest word, after the high run, test both extremes at the raised parameter.
    words.push_back(0xFFFFFFFFu);
    const Bytes samples = SampleBytes(words);
    const Bytes stream = Encode(samples, UnsignedLong);
    ASSERT_NE(stream[0], 0) << "expected the adaptive form";
    EXPECT_EQ(Decode(stream, samples.size(), UnsignedLong).samples, samples);
}

// The most negative value of each signed width maps to 2^w + 1, which the raw
// form and 32-bit arithmetic cut to 1; it must still come back.
TEST(SampleCodec, MostNegativeValuesSurviveBothForms)
{
    // Each case mixes the most negative value with ordinary samples, so that some streams can come
    // out in the adaptive form and others in the raw form.
    struct Case
    {
        int type;
        Bytes samples;
    } cases[] = {
        {SignedByte, SampleBytes<std::int8_t>({-128})},
        {SignedByte, SampleBytes<std::int8_t>({0, 0, 0, 0, 0, 0, -128, 1})},
        {SignedShort, SampleBytes<std::int16_t>({-32768, 5, -32768})},
        {SignedShort, SampleBytes<std::int16_t>(std::vector<std::int16_t>(40, -32768))},
        {SignedLong, SampleBytes<std::int32_t>({INT32_MIN})},
        {SignedLong, SampleBytes<std::int32_t>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, INT32_MIN, 0})},
        {SignedLong, SampleBytes<std::int32_t>({INT32_MAX, INT32_MIN, -1, 1})},
    };
    for (const auto& c : cases)
    {
        const Bytes stream = Encode(c.samples, c.type);
        const Decoded d = Decode(stream, c.samples.size(), c.type);
        EXPECT_TRUE(d.wellFormed);
        // The header byte in the message tells which form failed: 0 is raw, anything else
        // adaptive.
        EXPECT_EQ(d.samples, c.samples) << "type " << c.type << ", form " << int(stream[0]);
    }
}

// ---------------------------------------------------------------------------
// Adaptive coder: round trips

TEST(SampleCodec, RoundTripsEveryTypeOnVariedData)
{
    std::mt19937 random(3);
    // Each generator returns 32 bits; only the low SampleSize(type) bytes are kept, so one
    // generator serves every width.
    const auto generators = std::vector<std::function<std::uint32_t(std::size_t)>>{
        [&](std::size_t) { return static_cast<std::uint32_t>(random()); },
        [&](std::size_t) { return static_cast<std::uint32_t>(random() % 7) - 3; },
        [&](std::size_t i) { return static_cast<std::uint32_t>(i * 37 % 1024); },
        [&](std::size_t) { return 0u; },
        [&](std::size_t i) { return i % 2 ? 0x80000000u : 0x7FFFFFFFu; },
        // quiet stretches broken by bursts, so the parameter swings both ways
        [&](std::size_t i)
        { return (i / 50) % 2 ? static_cast<std::uint32_t>(random()) >> (random() % 32) : 0u; },
    };
    for (int type :
         {SignedByte, UnsignedByte, SignedShort, UnsignedShort, SignedLong, UnsignedLong})
    {
        const unsigned size = SampleSize(type);
        for (std::size_t g = 0; g < generators.size(); ++g)
        {
            // 15, 16 and 17 straddle the first ring of 16 codes, where the parameter switches from
            // k0 to the ring's mean.
            for (std::size_t count : {1, 2, 15, 16, 17, 33, 1000})
            {
                Bytes samples;
                for (std::size_t i = 0; i < count; ++i)
                {
                    const std::uint32_t v = generators[g](i);
                    for (unsigned b = 0; b < size; ++b)
                        samples.push_back(static_cast<BYTE>(v >> (8 * b)));
                }
                const Bytes stream = Encode(samples, type);
                const Decoded d = Decode(stream, samples.size(), type);
                EXPECT_TRUE(d.wellFormed);
                EXPECT_EQ(d.samples, samples)
                    << "type " << type << " generator " << g << " count " << count;
            }
        }
    }
}

TEST(SampleCodec, CompressesRealisticTraceDifferences)
{
    // 144000 samples of a slowly varying 10-bit trace whose differences are small.
    const auto raw = RealisticTrace(144000);
    const Bytes samples = SampleBytes(Differences(raw));
    const Bytes stream = Encode(samples, SignedLong);
    ASSERT_NE(stream[0], 0) << "expected the adaptive form";
    // Under a quarter of the 4-byte samples means under one byte per sample on average.
    EXPECT_LT(stream.size(), samples.size() / 4);

    const Decoded d = Decode(stream, samples.size(), SignedLong);
    ASSERT_TRUE(d.wellFormed);
    ASSERT_EQ(d.samples, samples);
    // What the trace does with them: the running sum gives the samples back.
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < raw.size(); ++i)
    {
        std::int32_t diff;
        std::memcpy(&diff, d.samples.data() + 4 * i, 4);
        sum += diff;
        ASSERT_EQ(sum, raw[i]) << i;
    }
}

// ---------------------------------------------------------------------------
// Adaptive coder: against a plain reading of the bits

// The stream read one bit at a time, as the format describes it: the
// decoders must give exactly these samples and this verdict for any bytes,
// whichever of their paths (whole rings of short codes, or one code at a
// time) they take where.
Decoded ReadBitByBit(const Bytes& stream, std::size_t sampleBytes, int type)
{
    const unsigned size = SampleSize(type);
    const unsigned width = 8 * size;
    const bool isSigned = type == SignedByte || type == SignedShort || type == SignedLong;
    // Counts every bit read, including bits past the end of the stream; this is how reading past
    // the end is detected.
    std::uint64_t position = 0;
    const auto bit = [&]() -> std::uint32_t
    {
        const std::uint64_t at = position++;
        // Bits past the end read as 0, so a truncated stream decodes as if padded with zeros.
        return at / 8 < stream.size() ? (stream[at / 8] >> (7 - at % 8)) & 1 : 0;
    };
    const auto read = [&](unsigned count)
    {
        std::uint32_t value = 0;
        for (unsigned i = 0; i < count; ++i)
            value = (value << 1) | bit();
        return value;
    };
    const auto unfold = [&](std::uint32_t u)
    {
        // Unsigned samples pass through; signed ones undo the zigzag mapping: even u gives u / 2,
        // odd u gives -(u / 2), e.g. 3 gives -1 and 5 gives -2.
        if (!isSigned || (u & 1) == 0)
            return isSigned ? u >> 1 : u;
        // u == 1 would unfold to -0, so it stands for the most negative value of the width, e.g.
        // 0x8000 for 16 bits.
        return u == 1 ? std::uint32_t{1} << (width - 1) : 0u - (u >> 1);
    };

    Bytes samples;
    const auto put = [&](std::uint32_t value)
    {
        for (unsigned b = 0; b < size; ++b)
            samples.push_back(static_cast<BYTE>(value >> (8 * b)));
    };
    // Whole samples only; any partial tail is filled with zeros further down.
    const std::size_t count = sampleBytes / size;
    // The first byte is k0: 0 selects the raw form, 1..32 the adaptive form.
    const unsigned k0 = read(8);
    // A bad header is recorded but decoding goes on, because the decoder under test must still
    // produce the same samples.
    bool damaged = k0 > 32;
    std::array<unsigned, 16> ring{};
    unsigned ringSum = 0;
    for (std::size_t j = 0; j < count; ++j)
    {
        if (k0 == 0)
        {
            put(unfold(read(width)));
            continue;
        }
        // The first 16 codes use k0; later ones use the rounded mean of the last 16 bit lengths,
        // e.g. a sum of 8 gives (8 + 8) / 16 = 1.
        const unsigned k = j < 16 ? k0 : (ringSum + 8) / 16;
        std::uint64_t ones = 0;
        // Always ends, since bits past the end read as 0; on long runs of 0xFF it counts thousands
        // of ones.
        while (bit() == 1)
            ++ones;
        std::uint32_t u = static_cast<std::uint32_t>(ones);
        // Above 8 ones, the count gives the length of the excess: a leading 1 plus ones - 9
        // further bits, then 8 is added. For 10 ones followed by "0", the excess is 0b10, so the
        // quotient is 10.
        if (ones > 8)
        {
            // The encoder never writes more than 40 ones (8 plus a 32-bit excess), so more marks
            // the stream as damaged.
            damaged = damaged || ones > 40;
            std::uint32_t excess = 1;
            for (std::uint64_t i = 0; i < ones - 9; ++i)
                excess = (excess << 1) | bit();
            u = excess + 8;
        }
        // Appends k remainder bits; with k = 32 the quotient bits are shifted out of the 32-bit u
        // entirely.
        for (unsigned i = 0; i < k; ++i)
            u = (u << 1) | bit();
        put(unfold(u));
        // The ring records the bit length of the full value u, not of the quotient.
        const auto length = static_cast<unsigned>(std::bit_width(u));
        // Ring slots start at 0, so ringSum is always the sum of the last (up to) 16 lengths;
        // unsigned wrap-around makes the subtraction exact.
        ringSum += length - ring[j % 16];
        ring[j % 16] = length;
    }
    // Pads a partial trailing sample with zeros so that the output length equals sampleBytes.
    samples.resize(sampleBytes, 0);
    // Well formed only if the header was at most 32, no prefix ran over 40 ones and no bit was
    // read past the end.
    return {samples, !damaged && position <= stream.size() * 8};
}

// Differences that switch between the decoders' paths: quiet stretches of
// short codes, single values too large for a short code in the middle of a
// ring, and bursts that lift the parameter out of reach of the ring reader
// for a while.
std::vector<Bytes> MixedStreams(int type, std::mt19937& random)
{
    const unsigned size = SampleSize(type);
    const bool isSigned = type == SignedByte || type == SignedShort || type == SignedLong;
    std::vector<Bytes> streams;
    for (std::size_t count : {40, 100, 517, 3000})
    {
        Bytes samples;
        for (std::size_t i = 0; i < count; ++i)
        {
            // Small values: 0..8 unsigned, -4..4 signed.
            const auto small = static_cast<int>(random() % 9);
            auto v = static_cast<std::uint32_t>(isSigned ? small - 4 : small);
            // About one sample in 97 becomes a large value shifted right by a random amount, a
            // single long code in the middle of a ring.
            if (random() % 97 == 0)
                v = static_cast<std::uint32_t>(random()) >> (random() % 16);
            // Samples 400..599 of every 600 become 10-bit values; only the 517- and 3000-sample
            // streams reach such a burst.
            if ((i / 200) % 3 == 2)
                v = static_cast<std::uint32_t>(random()) >> 22;
            for (unsigned b = 0; b < size; ++b)
                samples.push_back(static_cast<BYTE>(v >> (8 * b)));
        }
        streams.push_back(samples);
    }
    return streams;
}

TEST(SampleCodec, DecodesAsAPlainReadingOfTheBits)
{
    std::mt19937 random(29);
    for (int type : {SignedLong, UnsignedLong, SignedShort, UnsignedByte})
    {
        for (const Bytes& samples : MixedStreams(type, random))
        {
            const Bytes stream = Encode(samples, type);
            // The samples are small enough that the adaptive form is expected; a raw stream would
            // not exercise the paths this test is about.
            ASSERT_NE(stream[0], 0) << "expected the adaptive form";
            const Decoded plain = ReadBitByBit(stream, samples.size(), type);
            ASSERT_TRUE(plain.wellFormed);
            ASSERT_EQ(plain.samples, samples) << "type " << type << " count " << samples.size();

            // The same stream damaged: a bit turned, or cut off.
            for (int round = 0; round < 40; ++round)
            {
                Bytes damaged = stream;
                // Even rounds flip one bit after the header; odd rounds cut the stream to between
                // 1 and size - 1 bytes, keeping the header.
                if (round % 2 == 0)
                    damaged[1 + random() % (damaged.size() - 1)] ^=
                        static_cast<BYTE>(1 << (random() % 8));
                else
                    damaged.resize(1 + random() % (damaged.size() - 1));
                // The bit-by-bit model sets both the expected samples and the expected verdict for
                // the damaged stream.
                const Decoded expected = ReadBitByBit(damaged, samples.size(), type);
                const Decoded d = Decode(damaged, samples.size(), type);
                ASSERT_EQ(d.samples, expected.samples) << "type " << type << " round " << round;
                ASSERT_EQ(d.wellFormed, expected.wellFormed)
                    << "type " << type << " round " << round;
            }
        }
    }
    // Garbage long enough for whole rings, with start parameters that let
    // the ring reader in.
    for (int round = 0; round < 300; ++round)
    {
        // About a third of the bytes are zero, which keeps the unary prefixes short so the codes
        // can fit whole rings.
        Bytes stream(100 + random() % 400);
        for (auto& b : stream)
            b = static_cast<BYTE>(random() % 3 == 0 ? 0 : random());
        // Header 1..8 forces the adaptive form with a small start parameter.
        stream[0] = static_cast<BYTE>(1 + random() % 8);
        // A multiple of 4 up to 3596 bytes, so only whole 32-bit samples are asked for.
        const std::size_t sampleBytes = 4 * (random() % 900);
        const Decoded d = Decode(stream, sampleBytes, SignedLong);
        const Decoded expected = ReadBitByBit(stream, sampleBytes, SignedLong);
        ASSERT_EQ(d.samples, expected.samples) << round;
        ASSERT_EQ(d.wellFormed, expected.wellFormed) << round;
    }
}

// The trace's entry points take the same paths: the running sum of what a
// plain reading gives, and a check that agrees with it.
TEST(SampleCodec, TraceBlocksDecodeAsAPlainReadingOfTheBits)
{
    std::mt19937 random(31);
    for (const Bytes& differences : MixedStreams(SignedLong, random))
    {
        const std::size_t count = differences.size() / 4;
        std::vector<std::int32_t> samples(count);
        // The sum wraps in uint32 so that it inverts Differences exactly.
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < count; ++i)
        {
            std::uint32_t d;
            std::memcpy(&d, differences.data() + 4 * i, 4);
            sum += d;
            samples[i] = static_cast<std::int32_t>(sum);
        }
        // Count * 4 + 1 bytes, the size of the raw form.
        Bytes coded(count * 4 + 1);
        coded.resize(EncodeDifferences(samples.data(), count, coded.data()));
        // The trace encoder must give byte for byte the same stream as the plain coder given the
        // differences.
        ASSERT_EQ(coded, Encode(differences, SignedLong));
        for (int round = 0; round < 30; ++round)
        {
            Bytes damaged = coded;
            // Round 0 keeps the stream intact; the later rounds each flip one bit after the
            // header.
            if (round > 0)
                damaged[1 + random() % (damaged.size() - 1)] ^=
                    static_cast<BYTE>(1 << (random() % 8));
            const Decoded plain = ReadBitByBit(damaged, count * 4, SignedLong);
            std::vector<std::int32_t> expected(count);
            std::uint32_t running = 0;
            for (std::size_t i = 0; i < count; ++i)
            {
                std::uint32_t d;
                std::memcpy(&d, plain.samples.data() + 4 * i, 4);
                running += d;
                expected[i] = static_cast<std::int32_t>(running);
            }
            // Filled with 7 so that any entry DecodeDifferences leaves unwritten shows up in the
            // comparison.
            std::vector<std::int32_t> decoded(count, 7);
            const auto length = static_cast<UINT>(damaged.size());
            EXPECT_EQ(DecodeDifferences(damaged.data(), length, decoded.data(), count),
                      plain.wellFormed);
            EXPECT_EQ(decoded, expected) << round;
            // A stream only matches if it is well formed and decodes to exactly the original
            // samples.
            EXPECT_EQ(MatchesDifferences(damaged.data(), length, samples.data(), count),
                      plain.wellFormed && expected == samples)
                << round;
        }
    }
}

// ---------------------------------------------------------------------------
// Adaptive coder: bad input

TEST(SampleCodec, UnsupportedTypesAndEmptyInputDoNothing)
{
    // Three 4-byte samples; only the types in the loop below vary.
    const Bytes samples = SampleBytes<std::int32_t>({1, 2, 3});
    for (int type : {0, 5, 6, 9, -1, 100})
    {
        EXPECT_TRUE(Encode(samples, type).empty()) << type;
        // Undefined types must return false and leave the output at its 0x77 fill.
        const Decoded d = Decode({0x01, 0x00}, 8, type, 0x77);
        EXPECT_FALSE(d.wellFormed);
        EXPECT_EQ(d.samples, Bytes(8, 0x77)) << type;
    }
    EXPECT_TRUE(Encode({}, SignedLong).empty());
    EXPECT_TRUE(Encode({1, 2, 3}, SignedLong).empty()); // no whole sample
    // Three bytes hold no whole 32-bit sample, so nothing is written and the fill stays.
    EXPECT_EQ(Decode({0x01, 0x00}, 3, SignedLong, 0x77).samples, Bytes(3, 0x77));
}

// Missing bits read as 0: a cut-off stream decodes as if padded with zeros,
// is reported as damaged, and is never read or written past.
TEST(SampleCodec, TruncatedStreamsReadMissingBitsAsZero)
{
    // 200 samples with seed 5, coded as 32-bit differences or, for SignedShort, as the 16-bit raw
    // values themselves.
    const auto raw = RealisticTrace(200, 5);
    for (int type : {SignedLong, SignedShort})
    {
        Bytes samples = SampleBytes(Differences(raw));
        if (type == SignedShort)
            samples = SampleBytes(std::vector<std::int16_t>(raw.begin(), raw.end()));
        const Bytes stream = Encode(samples, type);
        // Every cut from the empty stream up to one byte short of the full stream.
        for (std::size_t cut = 0; cut < stream.size(); ++cut)
        {
            const Bytes truncated(stream.begin(), stream.begin() + cut);
            Bytes padded = truncated;
            // The zeros run well past the full stream's length, so the padded decode never reads
            // past its end.
            padded.resize(stream.size() + 64, 0);
            const Decoded d = Decode(truncated, samples.size(), type);
            EXPECT_FALSE(d.wellFormed) << cut;
            EXPECT_EQ(d.samples, Decode(padded, samples.size(), type).samples) << cut;
        }
    }
    // And a raw-form stream.
    const Bytes words = SampleBytes<std::uint32_t>({0xDEADBEEF, 0x12345678});
    const Bytes stream = Encode(words, UnsignedLong);
    ASSERT_EQ(stream[0], 0);
    // Keeps the header and 5 of the 8 data bytes. The raw form writes each word most significant
    // byte first, so the last kept byte, 0x12, is the top byte of 0x12345678 and lands at index 7
    // of the little-endian output.
    const Decoded d = Decode(Bytes(stream.begin(), stream.begin() + 6), words.size(), UnsignedLong);
    EXPECT_FALSE(d.wellFormed);
    EXPECT_EQ(d.samples, Bytes({0xEF, 0xBE, 0xAD, 0xDE, 0x00, 0x00, 0x00, 0x12}));
}

// The trace's own entry points code the samples without a byte buffer of
// their differences; their streams are those of the plain coder, and the
// check fails for any sample that differs and for a short block.
TEST(SampleCodec, TraceBlocksAreThePlainCodersStreams)
{
    // A realistic trace, small values around -1 and 1023, the 32-bit extremes whose differences
    // wrap, and a single sample.
    std::vector<std::vector<std::int32_t>> traces = {
        RealisticTrace(1440, 3),
        {-1, -1, 0, 1023, -1},
        {INT_MIN, INT_MAX, INT_MIN, 0, INT_MAX, -1, 7},
        {42},
    };
    std::mt19937 random(9);
    // A further trace of 300 random samples.
    traces.emplace_back(300);
    for (auto& sample : traces.back())
        sample = static_cast<std::int32_t>(random());
    for (const auto& samples : traces)
    {
        const Bytes expected = Encode(SampleBytes(Differences(samples)), SignedLong);
        // Sized for the raw form, one byte more than the samples.
        Bytes coded(samples.size() * 4 + 1);
        const UINT length = EncodeDifferences(samples.data(), samples.size(), coded.data());
        coded.resize(length);
        EXPECT_EQ(coded, expected) << samples.size();

        std::vector<std::int32_t> decoded(samples.size(), 5);
        EXPECT_TRUE(DecodeDifferences(coded.data(), length, decoded.data(), decoded.size()));
        EXPECT_EQ(decoded, samples);
        EXPECT_TRUE(MatchesDifferences(coded.data(), length, samples.data(), samples.size()));
        // Changes at the start, middle and end of the trace, including the first sample, which is
        // stored directly and not as a difference.
        for (const std::size_t changed : {std::size_t{0}, samples.size() / 2, samples.size() - 1})
        {
            std::vector<std::int32_t> other = samples;
            // Flipping the lowest bit is the smallest change a sample can have.
            other[changed] ^= 1;
            EXPECT_FALSE(MatchesDifferences(coded.data(), length, other.data(), other.size()))
                << changed;
        }
        // The stream is one byte short, so the check must fail even though the samples are
        // unchanged.
        EXPECT_FALSE(MatchesDifferences(coded.data(), length - 1, samples.data(), samples.size()));
    }
    // Empty input with null pointers must return 0 and touch nothing.
    EXPECT_EQ(EncodeDifferences(nullptr, 0, nullptr), 0u);
}

TEST(SampleCodec, GarbageStreamsStayInsideTheirBuffers)
{
    std::mt19937 random(17);
    for (int round = 0; round < 3000; ++round)
    {
        Bytes stream(random() % 80);
        for (auto& b : stream)
            b = static_cast<BYTE>(random() % 4 == 0 ? 0xFF : random());
        // Types drawn from a fixed set of six values, so several sample widths are covered.
        const int type = std::array{1, 2, 3, 4, 7, 8}[random() % 6];
        const std::size_t sampleBytes = random() % 300;
        const Decoded first = Decode(stream, sampleBytes, type);
        // Decoding the same stream again must give the same bytes.
        EXPECT_EQ(Decode(stream, sampleBytes, type).samples, first.samples);
    }
}

TEST(SampleCodec, StreamsNoEncoderWritesAreReportedDamaged)
{
    const std::string ones(41, '1');
    const std::string zeros(80, '0');
    struct Case
    {
        const char* name;
        Bytes stream;
    } cases[] = {
        {"start parameter above 32", {0x21, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"start parameter 255", {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"a prefix of 41 ones", Concat({0x01}, Bits({ones, "0", zeros}))},
        {"nothing but ones", Bytes(5000, 0xFF)},
        {"empty", {}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(Decode(c.stream, 16, UnsignedLong).wellFormed) << c.name;
}

// ---------------------------------------------------------------------------
// Run-length coder

Bytes EncodeRunsOf(const Bytes& source)
{
    // The run coder's output bound: a marker byte, every source byte, and one extra byte for every
    // 256 source bytes.
    const std::size_t capacity = source.size() * 257 / 256 + 1;
    std::unique_ptr<BYTE[]> in(new BYTE[source.size() + 1]);
    std::copy(source.begin(), source.end(), in.get());
    GuardedBuffer out(capacity);
    const UINT length = EncodeRuns(in.get(), out.data(), static_cast<UINT>(source.size()));
    EXPECT_TRUE(out.GuardsIntact());
    EXPECT_LE(length, capacity);
    return out.Contents(length);
}

Bytes DecodeRunsOf(const Bytes& stream, std::size_t capacity)
{
    std::unique_ptr<BYTE[]> in(new BYTE[stream.size() + 1]);
    std::copy(stream.begin(), stream.end(), in.get());
    GuardedBuffer out(capacity);
    const UINT length = DecodeRuns(in.get(), out.data(), static_cast<UINT>(stream.size()),
                                   static_cast<UINT>(capacity));
    EXPECT_TRUE(out.GuardsIntact());
    EXPECT_LE(length, capacity);
    return out.Contents(length);
}

// Every value 0..255 three times, the zeros as one run of three: 0 is the
// marker (the lowest of the equal counts) and its run is the token M, 2.
Bytes ThreeMarkersAndEveryValue()
{
    // Three zeros and three of every other value: all counts equal 3, so the lowest value, 0, is
    // the marker, and its run of three becomes M, 2.
    Bytes source = {0, 0, 0};
    for (int round = 0; round < 3; ++round)
    {
        for (int v = 1; v < 256; ++v)
            source.push_back(static_cast<BYTE>(v));
    }
    return source;
}

TEST(SampleCodec, RunsAreWrittenAsDocumented)
{
    const Bytes everyValue = ThreeMarkersAndEveryValue();
    // 0..255 twice, then 0 and 1 once more: 2 to 255 share the smallest count
    // and 2 is the marker.
    Bytes tieSource;
    // The marker 2 heads the stream, and every occurrence of 2 is written as the token 2, 0.
    Bytes tieStream = {0x02};
    for (int round = 0; round < 2; ++round)
    {
        for (int v = 0; v < 256; ++v)
        {
            tieSource.push_back(static_cast<BYTE>(v));
            tieStream.push_back(static_cast<BYTE>(v));
            if (v == 2)
                tieStream.push_back(0x00);
        }
    }
    tieSource.insert(tieSource.end(), {0, 1});
    tieStream.insert(tieStream.end(), {0, 1});
    struct Case
    {
        const char* name;
        Bytes source;
        Bytes stream;
    } cases[] = {
        {"32768 zero bytes: marker 1, one long run", Zeros(32768), {0x01, 0x01, 0xFF, 0xFF, 0x00}},
        {"32769 zero bytes: a longer stretch is cut",
         Zeros(32769),
         {0x01, 0x01, 0xFF, 0xFF, 0x00, 0x00}},
        {"a run of 129 uses the two-byte count 0x80 0x80",
         Bytes(129, 0x41),
         {0x00, 0x00, 0x80, 0x80, 0x41}},
        {"a run of 128 still has a one-byte count", Bytes(128, 0x41), {0x00, 0x00, 0x7F, 0x41}},
        {"a run of 4 is a token", Bytes(4, 7), {0x00, 0x00, 0x03, 0x07}},
        {"a run of 3 stays literal", Bytes(3, 7), {0x00, 0x07, 0x07, 0x07}},
        {"a single marker byte is M, 0; the lowest of equal counts is the marker", tieSource,
         tieStream},
        {"a value that does not occur is the marker",
         {5, 4, 4, 5, 3},
         {0x00, 0x05, 0x04, 0x04, 0x05, 0x03}},
        {"three marker bytes are M, 2", everyValue,
         Concat({0x00, 0x00, 0x02}, Bytes(everyValue.begin() + 3, everyValue.end()))},
        {"empty", {}, {}},
    };
    // Each case checks both directions: the exact stream, and decoding it back into a buffer of
    // the source's size.
    for (const auto& c : cases)
    {
        EXPECT_EQ(EncodeRunsOf(c.source), c.stream) << c.name;
        EXPECT_EQ(DecodeRunsOf(c.stream, c.source.size()), c.source) << c.name;
    }
}

TEST(SampleCodec, ReadsRunTokensAndStopsAtCutOffOnes)
{
    // The first byte of each stream names the marker. A count byte of 0..2 stands for 1..3 marker
    // bytes; 3 or more, or a two-byte count with the high bit set, gives count + 1 copies of the
    // value that follows.
    const BYTE m = 0xAA;
    struct Case
    {
        const char* name;
        Bytes stream;
        Bytes expected;
    } cases[] = {
        {"M, 0", {m, m, 0}, {m}},
        {"M, 1", {m, m, 1}, {m, m}},
        {"M, 2", {m, m, 2}, {m, m, m}},
        {"M, 3, v", {m, m, 3, 9}, {9, 9, 9, 9}},
        {"long count of 0", {m, m, 0x80, 0x00, 9}, {9}},
        {"literals around a token", {m, 1, m, 1, 2}, {1, m, m, 2}},
        {"marker byte alone", {m}, {}},
        {"cut after M", {m, 5, m}, {5}},
        {"cut before the value", {m, 5, m, 4}, {5}},
        {"cut inside a long count", {m, 5, m, 0x81}, {5}},
        {"cut before a long run's value", {m, 5, m, 0x81, 0x00}, {5}},
        {"empty", {}, {}},
    };
    // Capacity 64 is larger than any expected output, so only the cut-off tokens shorten it.
    for (const auto& c : cases)
        EXPECT_EQ(DecodeRunsOf(c.stream, 64), c.expected) << c.name;
}

TEST(SampleCodec, RunDecoderWritesNoMoreThanItsCapacity)
{
    // Marker 1: the tokens 0xFF 0xFF, 0x00 give 32768 zeros, then a literal 7, then 1, 3, 5 gives
    // four fives, 32773 bytes in all.
    const Bytes stream = {0x01, 0x01, 0xFF, 0xFF, 0x00, 0x07, 0x01, 0x03, 0x05};
    EXPECT_EQ(DecodeRunsOf(stream, 100), Zeros(100));
    // Capacity 0 writes nothing even though the stream starts with a long run.
    EXPECT_EQ(DecodeRunsOf(stream, 0), Bytes());
    EXPECT_EQ(DecodeRunsOf(stream, 32775).size(), 32773u);
}

// The worst case fills the documented buffer exactly: all 256 values equally
// often and never in runs, so the marker occurs len / 256 times, each time
// costing two bytes.
TEST(SampleCodec, RunBufferSizeIsTightForTheWorstCase)
{
    Bytes source;
    // Values 0..255 sixteen times over: the marker 0 occurs 16 times at 2 bytes each, so 1 + 4096
    // + 16 = 4113 = 4096 * 257 / 256 + 1.
    for (int i = 0; i < 4096; ++i)
        source.push_back(static_cast<BYTE>(i));
    const Bytes stream = EncodeRunsOf(source);
    EXPECT_EQ(stream.size(), source.size() * 257 / 256 + 1);
    EXPECT_EQ(DecodeRunsOf(stream, source.size()), source);
}

TEST(SampleCodec, RunsRoundTrip)
{
    std::mt19937 random(23);
    std::vector<Bytes> sources;
    // random bytes, and random runs of random length (crossing every limit)
    for (std::size_t size : {1, 2, 255, 256, 257, 5000})
    {
        Bytes bytes(size);
        for (auto& b : bytes)
            b = static_cast<BYTE>(random());
        sources.push_back(bytes);
    }
    for (int round = 0; round < 20; ++round)
    {
        Bytes bytes;
        while (bytes.size() < 100000)
        {
            // Run lengths sit either side of the format's limits: 3 and 4 (literal against token),
            // 128 and 129 (one- against two-byte count), 32768 and 32769 (the longest single run).
            const std::size_t run =
                std::array{1, 2, 3, 4, 127, 128, 129, 32768, 32769, 40000}[random() % 10];
            // Only the values 0..2, so adjacent runs often join into longer ones.
            bytes.insert(bytes.end(), run, static_cast<BYTE>(random() % 3));
        }
        sources.push_back(bytes);
    }
    // an accelerometer picture: 512 x 512 bits with a ring of dots
    Bytes grid(512 * 512 / 8, 0);
    for (int a = 0; a < 3600; ++a)
    {
        const int column = 256 + static_cast<int>(180 * std::cos(a * 0.001745));
        const int row = 256 + static_cast<int>(180 * std::sin(a * 0.001745));
        // 64 bytes per 512-bit row; the leftmost pixel of each byte is its most significant bit.
        grid[row * 64 + column / 8] |= static_cast<BYTE>(0x80 >> (column % 8));
    }
    sources.push_back(grid);

    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(DecodeRunsOf(EncodeRunsOf(sources[i]), sources[i].size()), sources[i]) << i;
    // The picture is mostly zero bytes, so it must shrink to under a quarter.
    EXPECT_LT(EncodeRunsOf(grid).size(), grid.size() / 4);
}

TEST(SampleCodec, GarbageRunStreamsStayInsideTheirBuffers)
{
    std::mt19937 random(29);
    for (int round = 0; round < 3000; ++round)
    {
        Bytes stream(random() % 64);
        for (auto& b : stream)
            b = static_cast<BYTE>(random() % 3 == 0 ? stream.empty() ? 0 : stream[0] : random());
        const std::size_t capacity = random() % 2000;
        // The helper checks the guards either side of the output buffer; the
        // capacity only cuts the output short, it never changes it.
        const Bytes limited = DecodeRunsOf(stream, capacity);
        const Bytes roomy = DecodeRunsOf(stream, capacity + 70000);
        // Limited output must be exactly the first `capacity` bytes of the unlimited output, or
        // all of it if shorter.
        ASSERT_EQ(limited.size(), std::min(capacity, roomy.size())) << "round " << round;
        ASSERT_TRUE(std::equal(limited.begin(), limited.end(), roomy.begin())) << "round " << round;
    }
}

} // namespace
