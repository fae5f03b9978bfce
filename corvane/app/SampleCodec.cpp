#include "app/SampleCodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace SampleCodec
{
namespace
{

// ---------------------------------------------------------------------------
// Sample types

struct SampleFormat
{
    unsigned bits = 0; // 0: unsupported type
    bool isSigned = false;
};

SampleFormat FormatOf(int type)
{
    switch (type)
    {
    case SignedByte:
        return {8, true};
    case UnsignedByte:
        return {8, false};
    case SignedShort:
        return {16, true};
    case UnsignedShort:
        return {16, false};
    case SignedLong:
        return {32, true};
    case UnsignedLong:
        return {32, false};
    default:
        return {};
    }
}

std::uint32_t LoadSample(const BYTE* p, unsigned bits)
{
    switch (bits)
    {
    case 8:
        return p[0];
    case 16:
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
    default:
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
}

void StoreSample(BYTE* p, unsigned bits, std::uint32_t value)
{
    for (unsigned i = 0; i < bits / 8; ++i)
        p[i] = static_cast<BYTE>(value >> (8 * i));
}

// Signed samples are folded onto the unsigned numbers so that small
// magnitudes of either sign get short codes: v >= 0 becomes 2v, v < 0
// becomes 1 - 2v. All of it is 32-bit unsigned arithmetic, as in the stored
// streams.
std::uint32_t MapSample(std::uint32_t raw, SampleFormat format)
{
    if (!format.isSigned)
        return raw;
    const unsigned unused = 32 - format.bits;
    const auto v = static_cast<std::int32_t>(raw << unused) >> unused; // sign-extend
    const auto bits = static_cast<std::uint32_t>(v);
    return v >= 0 ? 2u * bits : 1u - 2u * bits;
}

// The most negative value of a width is the one sample whose mapped value
// does not fit: 1 - 2v is 2^w + 1, which the raw form (w bits) and, for 32-bit
// samples, the 32-bit arithmetic both cut down to 1. No other sample maps to
// 1, so 1 unmaps to that value; read as the plain formula it would give 0
// and the sample would be lost.
std::uint32_t UnmapSample(std::uint32_t u, SampleFormat format)
{
    if (!format.isSigned)
        return u;
    if ((u & 1u) == 0)
        return u >> 1;
    if (u == 1)
        return 1u << (format.bits - 1);
    return 0u - (u >> 1);
}

unsigned BitLength(std::uint32_t u)
{
    return static_cast<unsigned>(std::bit_width(u));
}

// ---------------------------------------------------------------------------
// Bit writer: most significant bit first, never beyond its capacity.

class BitWriter
{
public:
    BitWriter(BYTE* data, std::size_t capacity) : m_data(data), m_capacity(capacity) {}

    // Writes the `count` (0..32) low bits of `value`.
    void Write(std::uint32_t value, unsigned count)
    {
        if (count == 0)
            return;
        const std::uint64_t mask = (std::uint64_t{1} << count) - 1;
        m_pending = (m_pending << count) | (value & mask);
        m_pendingBits += count;
        if (m_pendingBits >= 32)
            FlushWord();
    }

    void WriteOnes(unsigned count)
    {
        for (; count > 32; count -= 32)
            Write(0xFFFFFFFFu, 32);
        Write(0xFFFFFFFFu, count);
    }

    std::uint64_t Position() const { return m_flushedBytes * 8 + m_pendingBits; }

    // Stores the bits still held back, the last byte filled up with 0 bits.
    void Finish()
    {
        while (m_pendingBits > 0)
        {
            const unsigned take = std::min(m_pendingBits, 8u);
            auto byte = static_cast<BYTE>(m_pending >> (m_pendingBits - take));
            byte = static_cast<BYTE>(byte << (8 - take));
            StoreByte(byte);
            m_pendingBits -= take;
        }
        m_pending = 0;
    }

    void Restart(std::uint64_t bytePosition)
    {
        m_flushedBytes = bytePosition;
        m_pending = 0;
        m_pendingBits = 0;
    }

private:
    void FlushWord()
    {
        m_pendingBits -= 32;
        const auto word = static_cast<std::uint32_t>(m_pending >> m_pendingBits);
        if (m_flushedBytes + 4 <= m_capacity)
        {
            BYTE* p = m_data + m_flushedBytes;
            p[0] = static_cast<BYTE>(word >> 24);
            p[1] = static_cast<BYTE>(word >> 16);
            p[2] = static_cast<BYTE>(word >> 8);
            p[3] = static_cast<BYTE>(word);
            m_flushedBytes += 4;
        }
        else
        {
            for (int shift = 24; shift >= 0; shift -= 8)
                StoreByte(static_cast<BYTE>(word >> shift));
        }
    }

    // Bytes past the capacity are dropped; the position still counts them,
    // which the encoder takes as its cue to fall back to the raw form.
    void StoreByte(BYTE byte)
    {
        if (m_flushedBytes < m_capacity)
            m_data[m_flushedBytes] = byte;
        ++m_flushedBytes;
    }

    BYTE* m_data;
    std::size_t m_capacity;
    std::uint64_t m_flushedBytes = 0;
    std::uint64_t m_pending = 0; // the low m_pendingBits bits are not yet stored
    unsigned m_pendingBits = 0;
};

// ---------------------------------------------------------------------------
// Bit reader: bits past the end read as 0 and do not advance the position.

class BitReader
{
public:
    BitReader(const BYTE* data, std::size_t size)
        : m_data(data), m_totalBits(std::uint64_t{size} * 8)
    {
    }

    // Reads `count` (0..32) bits.
    std::uint32_t Read(unsigned count)
    {
        if (count == 0)
            return 0;
        const std::uint64_t window = Window();
        Advance(count);
        return static_cast<std::uint32_t>(window >> (64 - count));
    }

    // Counts one-bits up to and including the first zero-bit (which is not
    // counted). The zero that ends a stream of ones at the end of the input is
    // one of the bits past the end.
    std::uint64_t CountOnes()
    {
        std::uint64_t count = 0;
        for (;;)
        {
            const std::uint64_t left = m_totalBits - m_position;
            const auto ones = static_cast<unsigned>(std::countl_one(Window()));
            if (ones >= left)
            {
                count += left;
                Advance(left + 1);
                return count;
            }
            if (ones < kWindowBits)
            {
                m_position += ones + 1;
                return count + ones;
            }
            count += kWindowBits;
            m_position += kWindowBits;
        }
    }

    bool RanPastEnd() const { return m_ranPastEnd; }

private:
    // Bits from the position on, the next bit in bit 63. At least kWindowBits
    // of them are bits of the input or zeros past its end.
    static constexpr unsigned kWindowBits = 57;

    std::uint64_t Window() const
    {
        const std::uint64_t byteIndex = m_position / 8;
        const std::uint64_t size = m_totalBits / 8;
        std::uint64_t window = 0;
        if (byteIndex + 8 <= size)
        {
            std::memcpy(&window, m_data + byteIndex, 8);
            if constexpr (std::endian::native == std::endian::little)
                window = __builtin_bswap64(window);
        }
        else
        {
            for (std::uint64_t i = 0; i < 8; ++i)
            {
                window <<= 8;
                if (byteIndex + i < size)
                    window |= m_data[byteIndex + i];
            }
        }
        return window << (m_position % 8);
    }

    void Advance(std::uint64_t count)
    {
        if (count > m_totalBits - m_position)
        {
            m_position = m_totalBits;
            m_ranPastEnd = true;
        }
        else
        {
            m_position += count;
        }
    }

    const BYTE* m_data;
    std::uint64_t m_totalBits;
    std::uint64_t m_position = 0;
    bool m_ranPastEnd = false;
};

// ---------------------------------------------------------------------------
// The adaptive code

constexpr unsigned kRingSize = 16;
constexpr unsigned kMaxParameter = 32;
constexpr unsigned kShortQuotientLimit = 8; // quotients up to this are plain unary
constexpr unsigned kLongestPrefix = kShortQuotientLimit + 32;

// The parameter of samples 16 on: the rounded mean bit length of the sixteen
// samples before.
unsigned RingParameter(unsigned ringSum)
{
    return (ringSum + kRingSize / 2) / kRingSize;
}

// The start parameter: the rounded mean bit length of the first m samples,
// at least 1 because 0 marks the raw form.
unsigned StartParameter(const BYTE* source, std::size_t count, SampleFormat format)
{
    const std::size_t m = std::min<std::size_t>(count, kRingSize);
    std::size_t sum = 0;
    for (std::size_t j = 0; j < m; ++j)
        sum +=
            BitLength(MapSample(LoadSample(source + j * (format.bits / 8), format.bits), format));
    const auto k = static_cast<unsigned>((sum + m / 2) / m);
    return std::max(k, 1u);
}

void WriteCode(BitWriter& out, std::uint32_t u, unsigned k)
{
    // The shift count is taken modulo 32, so with k = 32 the quotient is u
    // itself; the decoder shifts it out again.
    const std::uint32_t q = k == 32 ? u : u >> k;
    if (q <= kShortQuotientLimit)
    {
        out.Write(((std::uint32_t{1} << q) - 1) << 1, q + 1);
    }
    else
    {
        const std::uint32_t excess = q - kShortQuotientLimit;
        const unsigned i = BitLength(excess);
        out.WriteOnes(kShortQuotientLimit + i);
        out.Write(0, 1);
        out.Write(excess, i - 1); // the leading 1 of excess is implied
    }
    out.Write(u, k);
}

// Reads `k` low bits after quotient `q`: every bit is shifted into the
// value in 32-bit arithmetic, so the quotient vanishes when k is 32, and only
// the last 32 bits remain of a longer remainder (which only damaged streams
// hold).
std::uint32_t ReadRemainder(BitReader& in, std::uint32_t q, unsigned k)
{
    if (k < 32)
        return (q << k) | in.Read(k);
    for (unsigned skip = k - 32; skip > 0;)
    {
        const unsigned n = std::min(skip, 32u);
        in.Read(n);
        skip -= n;
    }
    return in.Read(32);
}

std::uint32_t ReadCode(BitReader& in, unsigned k, bool& damaged)
{
    const std::uint64_t a = in.CountOnes();
    std::uint32_t q = static_cast<std::uint32_t>(a);
    if (a > kShortQuotientLimit)
    {
        if (a > kLongestPrefix)
            damaged = true;
        std::uint32_t r = 1;
        for (std::uint64_t left = a - kShortQuotientLimit - 1; left > 0;)
        {
            const auto n = static_cast<unsigned>(std::min<std::uint64_t>(left, 32));
            const std::uint32_t bits = in.Read(n);
            r = n == 32 ? bits : (r << n) | bits;
            left -= n;
        }
        q = r + kShortQuotientLimit;
    }
    return ReadRemainder(in, q, k);
}

void WriteRaw(const BYTE* source, BYTE* destination, std::size_t capacity, std::size_t count,
              SampleFormat format, BitWriter& out)
{
    // The failed attempt has left bits behind; the stream is rewritten whole.
    std::memset(destination, 0, capacity);
    out.Restart(1);
    const unsigned size = format.bits / 8;
    for (std::size_t j = 0; j < count; ++j)
        out.Write(MapSample(LoadSample(source + j * size, format.bits), format), format.bits);
}

// ---------------------------------------------------------------------------
// The run-length code

constexpr unsigned kLongestRun = 32768;
constexpr unsigned kShortCountLimit = 128; // counts below fit in one byte
constexpr unsigned kMarkerOnlyRun = 3;     // runs of the marker up to this need no value byte
constexpr BYTE kLongCountFlag = 0x80;

BYTE ChooseMarker(const BYTE* source, std::size_t length)
{
    std::array<std::size_t, 256> counts{};
    for (std::size_t i = 0; i < length; ++i)
        ++counts[source[i]];
    unsigned marker = 0;
    for (unsigned value = 1; value < 256; ++value)
    {
        if (counts[value] < counts[marker])
            marker = value;
    }
    return static_cast<BYTE>(marker);
}

BYTE* WriteRun(BYTE* out, BYTE marker, BYTE value, unsigned run)
{
    if (run > kMarkerOnlyRun)
    {
        const unsigned count = run - 1;
        *out++ = marker;
        if (count < kShortCountLimit)
        {
            *out++ = static_cast<BYTE>(count);
        }
        else
        {
            *out++ = static_cast<BYTE>(kLongCountFlag | (count >> 8));
            *out++ = static_cast<BYTE>(count & 0xFF);
        }
        *out++ = value;
    }
    else if (value == marker)
    {
        *out++ = marker;
        *out++ = static_cast<BYTE>(run - 1);
    }
    else
    {
        for (unsigned i = 0; i < run; ++i)
            *out++ = value;
    }
    return out;
}

} // namespace

UINT EncodeSamples(const BYTE* source, BYTE* destination, UINT sourceLength, int type)
{
    const SampleFormat format = FormatOf(type);
    if (format.bits == 0)
        return 0;
    const unsigned size = format.bits / 8;
    const std::size_t count = sourceLength / size;
    if (count == 0)
        return 0;

    const std::size_t capacity = std::size_t{sourceLength} + 1;
    BitWriter out(destination, capacity);
    const unsigned k0 = StartParameter(source, count, format);
    out.Write(k0, 8);

    std::array<unsigned, kRingSize> ring{};
    unsigned ringSum = 0;
    bool raw = false;
    for (std::size_t j = 0; j < count; ++j)
    {
        const std::uint32_t u = MapSample(LoadSample(source + j * size, format.bits), format);
        const unsigned k = j < kRingSize ? k0 : RingParameter(ringSum);
        WriteCode(out, u, k);
        const unsigned length = BitLength(u);
        unsigned& slot = ring[j % kRingSize];
        ringSum += length - slot;
        slot = length;
        // Checking after each sample is the check before the next one and
        // the final check after the last.
        if (out.Position() / 8 > sourceLength)
        {
            raw = true;
            break;
        }
    }
    if (raw)
        WriteRaw(source, destination, capacity, count, format, out);
    out.Finish();
    return static_cast<UINT>((out.Position() + 7) / 8);
}

bool DecodeSamples(const BYTE* source, BYTE* destination, UINT sourceLength, UINT destinationLength,
                   int type)
{
    const SampleFormat format = FormatOf(type);
    if (format.bits == 0)
        return false;
    const unsigned size = format.bits / 8;
    const std::size_t count = destinationLength / size;
    if (count == 0)
        return true;

    BitReader in(source, sourceLength);
    const unsigned k0 = in.Read(8);
    bool damaged = k0 > kMaxParameter;
    if (k0 == 0)
    {
        for (std::size_t j = 0; j < count; ++j)
            StoreSample(destination + j * size, format.bits,
                        UnmapSample(in.Read(format.bits), format));
        return !in.RanPastEnd();
    }

    std::array<unsigned, kRingSize> ring{};
    unsigned ringSum = 0;
    for (std::size_t j = 0; j < count; ++j)
    {
        const unsigned k = j < kRingSize ? k0 : RingParameter(ringSum);
        const std::uint32_t u = ReadCode(in, k, damaged);
        StoreSample(destination + j * size, format.bits, UnmapSample(u, format));
        const unsigned length = BitLength(u);
        unsigned& slot = ring[j % kRingSize];
        ringSum += length - slot;
        slot = length;
    }
    return !damaged && !in.RanPastEnd();
}

UINT EncodeRuns(const BYTE* source, BYTE* destination, UINT sourceLength)
{
    if (sourceLength == 0)
        return 0;
    const BYTE marker = ChooseMarker(source, sourceLength);
    BYTE* out = destination;
    *out++ = marker;
    std::size_t i = 0;
    while (i < sourceLength)
    {
        const BYTE value = source[i];
        const std::size_t limit = std::min<std::size_t>(sourceLength, i + kLongestRun);
        std::size_t end = i + 1;
        while (end < limit && source[end] == value)
            ++end;
        out = WriteRun(out, marker, value, static_cast<unsigned>(end - i));
        i = end;
    }
    return static_cast<UINT>(out - destination);
}

UINT DecodeRuns(const BYTE* source, BYTE* destination, UINT sourceLength, UINT destinationCapacity)
{
    if (sourceLength == 0)
        return 0;
    const BYTE marker = source[0];
    std::size_t in = 1;
    std::size_t written = 0;
    const auto put = [&](BYTE value, std::size_t run)
    {
        const std::size_t n = std::min<std::size_t>(run, destinationCapacity - written);
        if (n > 0)
            std::memset(destination + written, value, n);
        written += n;
    };

    while (in < sourceLength)
    {
        const BYTE c = source[in++];
        if (c != marker)
        {
            put(c, 1);
            continue;
        }
        if (in >= sourceLength)
            break;
        const BYTE t = source[in++];
        if (t <= kMarkerOnlyRun - 1)
        {
            put(marker, std::size_t{t} + 1);
            continue;
        }
        std::size_t count = t;
        if (t & kLongCountFlag)
        {
            if (in >= sourceLength)
                break;
            count = (std::size_t{t & 0x7Fu} << 8) + source[in++];
        }
        if (in >= sourceLength)
            break;
        put(source[in++], count + 1);
    }
    return static_cast<UINT>(written);
}

} // namespace SampleCodec
