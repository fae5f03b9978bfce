#include "signal/SampleCodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A fixed width, so that the bytes are stored as one word.
template <unsigned Bits> void StoreSample(BYTE* p, std::uint32_t value)
{
    if constexpr (std::endian::native == std::endian::little && Bits == 32)
    {
        std::memcpy(p, &value, 4);
    }
    else
    {
        for (unsigned i = 0; i < Bits / 8; ++i)
            p[i] = static_cast<BYTE>(value >> (8 * i));
    }
}

// Signed samples are folded onto the unsigned numbers so that small
// magnitudes of either sign get short codes: v >= 0 becomes 2v, v < 0
// becomes 1 - 2v. All of it is 32-bit unsigned arithmetic, as in the stored
// streams.
constexpr std::uint32_t MapSample(std::uint32_t raw, SampleFormat format)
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
constexpr std::uint32_t UnmapSample(std::uint32_t u, SampleFormat format)
{
    if (!format.isSigned)
        return u;
    // Without branches: the signs of differences follow no pattern a branch
    // predictor could learn. Odd u gives -(u >> 1), and 1 (which gives 0
    // that way) the most negative value.
    const std::uint32_t negative = 0u - (u & 1u);
    if (format.bits == 32)
    {
        // The same in fewer steps for the trace's differences: odd u is
        // 1 - 2v, so v is (1 - u) / 2 taken with the top bit set (as every
        // negative value has it), which is -(u >> 1), and for 1 the most
        // negative value itself.
        return (((u ^ negative) + (negative & 2u)) >> 1) | (negative & 0x80000000u);
    }
    const std::uint32_t magnitude = u >> 1;
    return ((magnitude ^ negative) - negative) |
           (static_cast<std::uint32_t>(u == 1) << (format.bits - 1));
}

unsigned BitLength(std::uint32_t u)
{
    return static_cast<unsigned>(std::bit_width(u));
}

// The same without a branch for 0, which the decoder would mispredict: its
// next parameter waits for the length.
unsigned BitLengthWithoutBranch(std::uint32_t u)
{
    return 32u - static_cast<unsigned>(__builtin_clz(u | 1u)) - (u == 0 ? 1u : 0u);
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

    // Whether the block writer below has room for a ring of codes: each of
    // its codes takes at most 32 bits, and it stores a whole word ahead.
    bool HasRoomForBlock() const { return m_flushedBytes + 16 * 4 + 16 < m_capacity; }

    // Writes the codes of values `folded(0)`, `folded(1)`, ... with the
    // ring's parameter (`ringSum`, the sum of the bit lengths in `ring`),
    // into ring slots 0, 1, ... in turn. Stops before a value whose code is
    // not a short one (left for the general writer). Returns how many it
    // wrote. Needs HasRoomForBlock.
    //
    // After every code the bits not yet stored are stored whole, as one
    // word, and the position moves on by the bytes they completed: no
    // branch on whether a word is full, which the varying code lengths
    // would make the processor guess wrong often. The bytes stored past the
    // code are overwritten by the codes after it, or are beyond the stream.
    template <class Folded>
    [[gnu::always_inline]] unsigned WriteRingBlock(std::array<unsigned, 16>& ring,
                                                   unsigned& ringSum, Folded folded)
    {
        BYTE* out = m_data + m_flushedBytes;
        // The low `pending` bits of `bits` are the ones not yet stored.
        std::uint64_t bits = m_pending;
        unsigned pending = m_pendingBits;
        unsigned slot = 0;
        for (; slot < 16; ++slot)
        {
            const std::uint32_t u = folded(slot);
            const unsigned k = (ringSum + 8) >> 4;
            if (k > 23 || (u >> k) > 8)
                break;
            const std::uint32_t q = u >> k;
            const unsigned length = q + 1 + k;
            // q ones, a 0 and the k low bits of u: u with q * 2^k replaced
            // by (2^(q+1) - 2) * 2^k.
            const std::uint64_t code = u + (std::uint64_t{kUnaryExcess[q]} << k);
            bits = (bits << length) | code;
            pending += length;
            std::uint64_t word = bits << (64 - pending);
            if constexpr (std::endian::native == std::endian::little)
                word = __builtin_bswap64(word);
            std::memcpy(out, &word, 8);
            out += pending / 8;
            pending %= 8;

            const unsigned bitLength = BitLengthWithoutBranch(u);
            ringSum += bitLength - ring[slot];
            ring[slot] = bitLength;
        }
        m_flushedBytes = static_cast<std::uint64_t>(out - m_data);
        m_pending = bits;
        m_pendingBits = pending;
        return slot;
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

    // (2^(q+1) - 2) - q for quotients q up to 8.
    static constexpr std::array<std::uint32_t, 9> kUnaryExcess = {0,  1,   4,   11, 26,
                                                                  57, 120, 247, 502};

    BYTE* m_data;
    std::size_t m_capacity;
    std::uint64_t m_flushedBytes = 0;
    std::uint64_t m_pending = 0; // the low m_pendingBits bits are not yet stored
    unsigned m_pendingBits = 0;
};

// ---------------------------------------------------------------------------
// Bit reader: bits past the end read as 0. The position runs on past the end
// as they are read, which is how a stream that ran short is told.

class BitReader
{
public:
    BitReader(const BYTE* data, std::size_t size)
        : m_next(data), m_end(data + size), m_totalBits(std::uint64_t{size} * 8)
    {
    }

    // Reads `count` (0..32) bits.
    std::uint32_t Read(unsigned count)
    {
        if (count == 0)
            return 0;
        if (m_available < count)
            Refill();
        const auto bits = static_cast<std::uint32_t>(m_buffer >> (64 - count));
        Consume(count);
        return bits;
    }

    // Counts one-bits up to and including the first zero-bit (which is not
    // counted). The zero that ends a stream of ones at the end of the input is
    // one of the bits past the end.
    std::uint64_t CountOnes()
    {
        std::uint64_t count = 0;
        for (;;)
        {
            if (m_available < kRefillBits)
                Refill();
            const auto ones = static_cast<unsigned>(std::countl_one(m_buffer));
            if (ones < m_available)
            {
                Consume(ones + 1);
                return count + ones;
            }
            count += m_available;
            Consume(m_available);
        }
    }

    // The common code: a quotient of at most 8 in unary, then k < 32
    // remainder bits, as the value (q << k) | remainder in 32-bit arithmetic.
    // False, having read nothing, for any other code.
    //
    // The decoder's state must stay in registers: this is always inlined,
    // and the byte-wise refill near the end works on a copy, since a reader
    // whose address reaches a call that is not inlined lives in memory, and
    // every code then waits for its state to come back from there.
    [[gnu::always_inline]] bool ReadShortCode(unsigned k, std::uint32_t& u)
    {
        if (m_end - m_next >= 8)
        {
            LoadWord();
        }
        else if (m_available < kRefillBits)
        {
            BitReader nearEnd = *this;
            nearEnd.Refill();
            *this = nearEnd;
        }
        // The low bit set keeps the bit scan free of its branch for 0; it
        // can only shorten a count beyond what matters here.
        const auto ones = static_cast<unsigned>(__builtin_clzll(~m_buffer | 1));
        if (ones > kShortQuotient || k >= 32)
            return false;
        // At least 56 bits are there: the code takes at most 9 + 31.
        const std::uint64_t rest = m_buffer << (ones + 1);
        u = (std::uint32_t{ones} << k) | static_cast<std::uint32_t>((rest >> 1) >> (63 - k));
        Consume(ones + 1 + k);
        return true;
    }

    bool RanPastEnd() const { return m_position > m_totalBits; }

    // Whether `codes` codes of the block reader below can be read with no
    // look at the input's end: it reads one word ahead and moves on by at
    // most 7 bytes when it starts and after every second code.
    bool HoldsBlockCodes(unsigned codes) const
    {
        return m_end - m_next >= static_cast<std::ptrdiff_t>(codes / 2 + 1) * 7 + 8;
    }

    // Reads codes with the ring's parameter (`ringSum`, the sum of the bit
    // lengths in `ring`) into ring slots 0, 1, ... in turn, storing each
    // folded value in `folded`. Stops before a code that is not a short one
    // of a parameter up to kBlockParameterLimit, which it leaves for the
    // general reader. Returns how many codes it read. The input must hold
    // the codes (HoldsBlockCodes).
    //
    // Such codes are what the trace's differences nearly always are, and at
    // most 16 bits long, so that one top-up of the buffer serves two of
    // them. The codes depend on each other twice over: where a code starts
    // depends on the length of the code before, and its parameter on the bit
    // lengths of the values before. These two chains bound the decoder as
    // much as its instructions do, so both are kept short. The buffer is
    // held inverted here, so that the quotient's end is its highest set bit
    // (one scan, no complement first) and the shift past the code is taken
    // from that bit and k directly. The quotient is found on the buffer
    // before its top-up, which joins it beside the scan. And the value's bit
    // length is added up from k and the code's first byte (a table) without
    // waiting for the value.
    //
    // Not inlined: the loop needs nearly every register, and beside a
    // caller's own state some of it would go to memory and back on every
    // code. Its state comes from and goes back to the reader once a block.
    [[gnu::noinline]] unsigned ReadRingBlock(std::array<unsigned, 16>& ring, unsigned& ringSum,
                                             std::uint32_t* folded)
    {
        LoadWord();
        // Only the bits counted are inverted; those below stay 0, so that
        // or-ing inverted bytes in is the top-up still.
        std::uint64_t inverted = ~m_buffer & ~(~std::uint64_t{0} >> m_available);
        unsigned available = m_available;
        const BYTE* next = m_next;
        // Biased by half the ring, so that the parameter is one shift.
        unsigned biasedSum = ringSum + 8;
        unsigned slot = 0;
#pragma GCC unroll 16
        for (; slot < 16; ++slot)
        {
            const unsigned k = biasedSum >> 4;
            // The buffer holds at least 24 bits here, all a code and the
            // byte that starts it need. `end` is the position of the
            // quotient's closing 0 bit: a quotient up to 8 ends at 55 or
            // higher.
            const unsigned end = 63u ^ static_cast<unsigned>(__builtin_clzll(inverted | 1));
            if (end < 63 - kShortQuotient || k > kBlockParameterLimit)
                break;
            std::uint64_t full = inverted;
            if (slot % 2 == 0)
            {
                std::uint64_t word = 0;
                std::memcpy(&word, next, 8);
                if constexpr (std::endian::native == std::endian::little)
                    word = __builtin_bswap64(word);
                full = inverted | (~word >> available);
                next += (63 - available) / 8;
                available |= kRefillBits;
            }
            // The code is ones, a 0 and k bits r: 64 + k - end bits, which
            // inverted read as 2^k + (2^k - 1 - r). The value is ones * 2^k
            // + r.
            const auto code = static_cast<std::uint32_t>(full >> (end - k));
            const std::uint32_t u = ((std::uint32_t{65} - end) << k) - 1 - code;
            const int signedBitLength =
                static_cast<int>(k) + kLeadingBitLength[static_cast<unsigned>(inverted >> 56)];
            const unsigned bitLength =
                signedBitLength < 0 ? 0u : static_cast<unsigned>(signedBitLength);

            inverted = full << ((k - end) & 63);
            available -= 64 + k - end;
            biasedSum += bitLength - ring[slot];
            ring[slot] = bitLength;
            folded[slot] = u;
        }
        m_position += static_cast<std::uint64_t>(next - m_next) * 8 + m_available - available;
        m_buffer = ~inverted & ~(~std::uint64_t{0} >> available);
        m_available = available;
        m_next = next;
        ringSum = biasedSum - 8;
        return slot;
    }

private:
    // After a refill the buffer holds at least this many bits.
    static constexpr unsigned kRefillBits = 56;
    static constexpr unsigned kShortQuotient = 8;
    // A code of the block reader takes at most 8 + 1 + 7 = 16 bits.
    static constexpr unsigned kBlockParameterLimit = 7;

    // What the first byte of a short code says about the bit length of its
    // value, to be added to k; indexed by the byte inverted, as the block
    // reader holds it. A quotient q of 1 to 8 (the byte's leading ones) adds
    // the bit length of q, as the value is q followed by k bits; quotient 0
    // subtracts the zeros that lead the remainder (the value being the
    // remainder), the sum taken as 0 when they are k or more.
    static constexpr std::array<signed char, 256> kLeadingBitLength = []
    {
        std::array<signed char, 256> table{};
        for (unsigned byte = 0; byte < 256; ++byte)
        {
            // Eight zeros: a remainder of 7 or fewer bits is 0.
            signed char lead = -8;
            if (byte & 0x80)
            {
                const auto q = static_cast<unsigned>(std::countl_one(static_cast<BYTE>(byte)));
                lead = static_cast<signed char>(std::bit_width(q));
            }
            else if (byte != 0)
            {
                lead = static_cast<signed char>(-std::countl_zero(static_cast<BYTE>(byte << 1)));
            }
            table[255 - byte] = lead;
        }
        return table;
    }();

    // Tops the buffer up to 56..63 bits. The bits below those counted are
    // either 0 or the stream's next bits, so or-ing the next bytes in again
    // is harmless.
    void Refill()
    {
        if (m_end - m_next >= 8)
        {
            LoadWord();
            return;
        }
        while (m_available < kRefillBits)
        {
            if (m_next < m_end)
                m_buffer |= std::uint64_t{*m_next++} << (kRefillBits - m_available);
            m_available += 8;
        }
    }

    // Needs 8 bytes left in the input.
    void LoadWord()
    {
        std::uint64_t word = 0;
        std::memcpy(&word, m_next, 8);
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap64(word);
        m_buffer |= word >> m_available;
        m_next += (63 - m_available) / 8;
        m_available |= kRefillBits;
    }

    void Consume(unsigned count)
    {
        m_buffer <<= count;
        m_available -= count;
        m_position += count;
    }

    const BYTE* m_next;
    const BYTE* m_end;
    std::uint64_t m_totalBits;
    std::uint64_t m_position = 0;
    std::uint64_t m_buffer = 0; // the next bit in bit 63
    unsigned m_available = 0;   // bits of the buffer not yet read
};

// ---------------------------------------------------------------------------
// The adaptive code

constexpr unsigned kRingSize = 16;
constexpr unsigned kMaxParameter = 32;
constexpr unsigned kShortQuotientLimit = 8; // quotients up to this are plain unary
constexpr unsigned kLongestPrefix = kShortQuotientLimit + 32;
// A code of a quotient up to the limit, its end bit and this many remainder
// bits takes at most 32 bits.
constexpr unsigned kShortCodeRemainder = 32 - kShortQuotientLimit - 1;

// The parameter of samples 16 on: the rounded mean bit length of the sixteen
// samples before.
unsigned RingParameter(unsigned ringSum)
{
    return (ringSum + kRingSize / 2) / kRingSize;
}

// The start parameter: the rounded mean bit length of the first m samples,
// at least 1 because 0 marks the raw form. `mapped(j)` is sample j folded.
template <class Mapped> unsigned StartParameter(std::size_t count, Mapped mapped)
{
    const std::size_t m = std::min<std::size_t>(count, kRingSize);
    std::size_t sum = 0;
    for (std::size_t j = 0; j < m; ++j)
        sum += BitLength(mapped(j));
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

template <class Mapped>
void WriteRaw(BYTE* destination, std::size_t capacity, std::size_t count, unsigned bits,
              Mapped mapped, BitWriter& out)
{
    // The failed attempt has left bits behind; the stream is rewritten whole.
    std::memset(destination, 0, capacity);
    out.Restart(1);
    for (std::size_t j = 0; j < count; ++j)
        out.Write(mapped(j), bits);
}

// Codes `count` samples of `bits` bits each, `sourceLength` bytes of them,
// sample j folded being `mapped(j)`.
template <class Mapped>
UINT Encode(BYTE* destination, std::size_t count, UINT sourceLength, unsigned bits, Mapped mapped)
{
    const std::size_t capacity = std::size_t{sourceLength} + 1;
    BitWriter out(destination, capacity);
    const unsigned k0 = StartParameter(count, mapped);
    out.Write(k0, 8);

    std::array<unsigned, kRingSize> ring{};
    unsigned ringSum = 0;
    bool raw = false;
    // The codes are written with a writer of their own, whose address is
    // never taken (the one above goes to calls that are not inlined), so
    // that the compiler keeps its state in registers instead of storing and
    // loading it again on every sample.
    BitWriter codes = out;
    for (std::size_t j = 0; j < count; ++j)
    {
        // Whole rings of short codes through the block writer, where there
        // is room; the position only grows, so the check for the raw form
        // after a ring is the check after each of its codes.
        while (j >= kRingSize && j % kRingSize == 0 && count - j >= kRingSize &&
               codes.HasRoomForBlock())
        {
            const std::size_t first = j;
            j += codes.WriteRingBlock(
                ring, ringSum, [&](unsigned slot) __attribute__((always_inline)) {
                    return mapped(first + slot);
                });
            if (codes.Position() / 8 > sourceLength)
            {
                raw = true;
                break;
            }
            if (j != first + kRingSize)
                break;
        }
        if (raw || j == count)
            break;
        const std::uint32_t u = mapped(j);
        const unsigned k = j < kRingSize ? k0 : RingParameter(ringSum);
        // The common code (a short unary quotient and remainder) in one write.
        if (k <= kShortCodeRemainder && (u >> k) <= kShortQuotientLimit)
        {
            const std::uint32_t q = u >> k;
            codes.Write((((std::uint32_t{1} << q) - 1) << (k + 1)) |
                            (u & ((std::uint32_t{1} << k) - 1)),
                        q + 1 + k);
        }
        else
        {
            // The rare long code on a copy, for the same reason.
            BitWriter longCode = codes;
            WriteCode(longCode, u, k);
            codes = longCode;
        }
        const unsigned length = BitLength(u);
        unsigned& slot = ring[j % kRingSize];
        ringSum += length - slot;
        slot = length;
        // Checking after each sample is the check before the next one and
        // the final check after the last.
        if (codes.Position() / 8 > sourceLength)
        {
            raw = true;
            break;
        }
    }
    out = codes;
    if (raw)
        WriteRaw(destination, capacity, count, bits, mapped, out);
    out.Finish();
    return static_cast<UINT>((out.Position() + 7) / 8);
}

using Block = std::array<std::uint32_t, kRingSize>;

// Unfolds a block of values in place.
template <unsigned Bits, bool Signed> void UnmapBlock(Block& values)
{
    constexpr SampleFormat format{Bits, Signed};
#if defined(__SSE2__)
    if constexpr (Bits == 32 && Signed)
    {
        // UnmapSample's steps on four values at a time.
        const __m128i two = _mm_set1_epi32(2);
        const __m128i top = _mm_set1_epi32(static_cast<int>(0x80000000u));
        for (std::size_t i = 0; i < values.size(); i += 4)
        {
            auto* at = reinterpret_cast<__m128i*>(values.data() + i);
            const __m128i u = _mm_loadu_si128(at);
            const __m128i negative = _mm_srai_epi32(_mm_slli_epi32(u, 31), 31);
            const __m128i half = _mm_srli_epi32(
                _mm_add_epi32(_mm_xor_si128(u, negative), _mm_and_si128(negative, two)), 1);
            _mm_storeu_si128(at, _mm_or_si128(half, _mm_and_si128(negative, top)));
        }
        return;
    }
#endif
    for (std::uint32_t& value : values)
        value = UnmapSample(value, format);
}

// Decodes `count` samples of the format, handing sample j (unfolded, in its
// low bits) to `take(j, value)`, or a whole ring of them, samples first to
// first + 15, to `takeBlock(first, values)`; both return false to stop
// early. False when the stream is damaged or the samples were refused.
template <unsigned Bits, bool Signed, class Take, class TakeBlock>
bool Decode(const BYTE* source, UINT sourceLength, std::size_t count, Take take,
            TakeBlock takeBlock)
{
    constexpr SampleFormat format{Bits, Signed};
    BitReader in(source, sourceLength);
    const unsigned k0 = in.Read(8);
    bool damaged = k0 > kMaxParameter;
    if (k0 == 0)
    {
        for (std::size_t j = 0; j < count; ++j)
        {
            if (!take(j, UnmapSample(in.Read(Bits), format)))
                return false;
        }
        return !in.RanPastEnd();
    }

    std::array<unsigned, kRingSize> ring{};
    unsigned ringSum = 0;
    // The codes are read with a reader of their own, whose address is never
    // taken (the reader above went to calls that were not inlined), so that
    // the compiler keeps it in registers; the step is inlined in both loops
    // below for the same reason.
    BitReader codes = in;
    const auto step = [&](std::size_t j, unsigned k) __attribute__((always_inline))
    {
        std::uint32_t u = 0;
        if (!codes.ReadShortCode(k, u))
        {
            // The rare long code works on a copy of the reader, for the
            // same reason.
            BitReader longCode = codes;
            u = ReadCode(longCode, k, damaged);
            codes = longCode;
        }
        if (!take(j, UnmapSample(u, format)))
            return false;
        const unsigned length = BitLengthWithoutBranch(u);
        unsigned& slot = ring[j % kRingSize];
        ringSum += length - slot;
        slot = length;
        return true;
    };
    // The first samples take the start parameter, the rest the ring's: two
    // loops, so that the hot one does not ask which on every sample.
    const std::size_t startCount = std::min(count, std::size_t{kRingSize});
    for (std::size_t j = 0; j < startCount; ++j)
    {
        if (!step(j, k0))
            return false;
    }
    // Whole rings of codes, where the input surely holds them, go through
    // the block reader, and their values are handed on after it; what it
    // leaves, and the samples up to the next ring's start, go through the
    // step.
    for (std::size_t j = startCount; j < count;)
    {
        if (j % kRingSize == 0 && count - j >= kRingSize && codes.HoldsBlockCodes(kRingSize))
        {
            Block folded{};
            const unsigned read = codes.ReadRingBlock(ring, ringSum, folded.data());
            UnmapBlock<Bits, Signed>(folded);
            if (read == kRingSize)
            {
                if (!takeBlock(j, folded))
                    return false;
            }
            else
            {
                for (unsigned i = 0; i < read; ++i)
                {
                    if (!take(j + i, folded[i]))
                        return false;
                }
            }
            j += read;
            if (read == kRingSize)
                continue;
        }
        if (!step(j, RingParameter(ringSum)))
            return false;
        ++j;
    }
    return !damaged && !codes.RanPastEnd();
}

template <unsigned Bits, bool Signed>
bool DecodeInto(const BYTE* source, BYTE* destination, UINT sourceLength, std::size_t count)
{
    return Decode<Bits, Signed>(
        source, sourceLength, count,
        [destination](std::size_t j, std::uint32_t value)
        {
            StoreSample<Bits>(destination + j * (Bits / 8), value);
            return true;
        },
        [destination](std::size_t first, const Block& values)
        {
            BYTE* out = destination + first * (Bits / 8);
            if constexpr (std::endian::native == std::endian::little && Bits == 32)
            {
                std::memcpy(out, values.data(), sizeof values);
            }
            else
            {
                for (std::uint32_t value : values)
                {
                    StoreSample<Bits>(out, value);
                    out += Bits / 8;
                }
            }
            return true;
        });
}

// The folded difference of sample j and the one before (0 before the first):
// 32-bit two's complement, as the stored blocks hold them.
std::uint32_t FoldedDifference(const std::int32_t* samples, std::size_t j)
{
    const auto current = static_cast<std::uint32_t>(samples[j]);
    const auto previous = j == 0 ? 0u : static_cast<std::uint32_t>(samples[j - 1]);
    return MapSample(current - previous, SampleFormat{32, true});
}

// ---------------------------------------------------------------------------
// The run-length code

constexpr unsigned kLongestRun = 32768;
constexpr unsigned kShortCountLimit = 128; // counts below fit in one byte
constexpr unsigned kMarkerOnlyRun = 3;     // runs of the marker up to this need no value byte
constexpr BYTE kLongCountFlag = 0x80;

BYTE ChooseMarker(const BYTE* source, std::size_t length)
{
    // Four tallies for bytes in turn: the pictures this codes are mostly one
    // byte value, and with a single tally every count of it would wait for
    // the one before to be stored.
    std::array<std::array<std::uint32_t, 256>, 4> tallies{};
    std::size_t i = 0;
    for (; i + 4 <= length; i += 4)
    {
        ++tallies[0][source[i]];
        ++tallies[1][source[i + 1]];
        ++tallies[2][source[i + 2]];
        ++tallies[3][source[i + 3]];
    }
    for (; i < length; ++i)
        ++tallies[0][source[i]];
    std::array<std::size_t, 256> counts{};
    for (unsigned value = 0; value < 256; ++value)
    {
        counts[value] = std::size_t{tallies[0][value]} + tallies[1][value] + tallies[2][value] +
                        tallies[3][value];
    }
    unsigned marker = 0;
    for (unsigned value = 1; value < 256; ++value)
    {
        if (counts[value] < counts[marker])
            marker = value;
    }
    return static_cast<BYTE>(marker);
}

// The first position from `from` on, up to `limit`, that does not hold
// `value`: eight bytes at a time through the long runs of the pictures this
// codes, then byte by byte.
std::size_t RunEnd(const BYTE* source, std::size_t from, std::size_t limit, BYTE value)
{
    const std::uint64_t eight = std::uint64_t{value} * 0x0101010101010101u;
    std::size_t end = from;
    for (; end + 8 <= limit; end += 8)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, source + end, 8);
        if (word != eight)
            break;
    }
    while (end < limit && source[end] == value)
        ++end;
    return end;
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
    return Encode(destination, count, sourceLength, format.bits,
                  [source, size, format](std::size_t j)
                  { return MapSample(LoadSample(source + j * size, format.bits), format); });
}

bool DecodeSamples(const BYTE* source, BYTE* destination, UINT sourceLength, UINT destinationLength,
                   int type)
{
    const SampleFormat format = FormatOf(type);
    if (format.bits == 0)
        return false;
    const std::size_t count = destinationLength / (format.bits / 8);
    if (count == 0)
        return true;
    switch (type)
    {
    case SignedByte:
        return DecodeInto<8, true>(source, destination, sourceLength, count);
    case UnsignedByte:
        return DecodeInto<8, false>(source, destination, sourceLength, count);
    case SignedShort:
        return DecodeInto<16, true>(source, destination, sourceLength, count);
    case UnsignedShort:
        return DecodeInto<16, false>(source, destination, sourceLength, count);
    case SignedLong:
        return DecodeInto<32, true>(source, destination, sourceLength, count);
    default:
        return DecodeInto<32, false>(source, destination, sourceLength, count);
    }
}

UINT EncodeDifferences(const std::int32_t* samples, std::size_t count, BYTE* destination)
{
    if (count == 0)
        return 0;
    return Encode(destination, count, static_cast<UINT>(count * 4), 32,
                  [samples](std::size_t j) { return FoldedDifference(samples, j); });
}

bool DecodeDifferences(const BYTE* source, UINT sourceLength, std::int32_t* samples,
                       std::size_t count)
{
    // Summed in unsigned arithmetic: a damaged stream must not make the sum
    // overflow a signed integer.
    std::uint32_t sum = 0;
    return Decode<32, true>(
        source, sourceLength, count,
        [samples, &sum](std::size_t j, std::uint32_t difference)
        {
            sum += difference;
            samples[j] = static_cast<std::int32_t>(sum);
            return true;
        },
        [samples, &sum](std::size_t first, const Block& differences)
        {
            // The sum in a local, which the stores cannot change.
            std::uint32_t running = sum;
            std::int32_t* out = samples + first;
            for (std::uint32_t difference : differences)
            {
                running += difference;
                *out++ = static_cast<std::int32_t>(running);
            }
            sum = running;
            return true;
        });
}

bool MatchesDifferences(const BYTE* source, UINT sourceLength, const std::int32_t* samples,
                        std::size_t count)
{
    std::uint32_t sum = 0;
    return Decode<32, true>(
        source, sourceLength, count,
        [samples, &sum](std::size_t j, std::uint32_t difference)
        {
            sum += difference;
            return static_cast<std::int32_t>(sum) == samples[j];
        },
        [samples, &sum](std::size_t first, const Block& differences)
        {
            // One verdict for the block: the differences stay a chain of
            // additions, with no branch between them.
            const std::int32_t* expected = samples + first;
            std::uint32_t running = sum;
            bool differs = false;
            for (std::uint32_t difference : differences)
            {
                running += difference;
                differs |= static_cast<std::int32_t>(running) != *expected++;
            }
            sum = running;
            return !differs;
        });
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
        const std::size_t end = RunEnd(source, i + 1, limit, value);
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
