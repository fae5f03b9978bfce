/*
 * Turns the Corvane byte stream into frames. Feed keeps bytes until one has the end bit; only when
 * exactly four bytes came before it does Feed pass the five bytes to Decode, which gathers each
 * field's bits from across them.
 */
#include "instruments/CorvaneStreamDecoder.h"

namespace
{
constexpr BYTE kLow7 = 0x7F;
constexpr BYTE kLow4 = 0x0F;
constexpr BYTE kLow6 = 0x3F;
} // namespace

CorvaneStreamFrame CCorvaneStreamDecoder::Decode(const std::array<BYTE, kPacketBytes>& packet)
{
    const unsigned b0 = packet[0];
    const unsigned b1 = packet[1];
    const unsigned b2 = packet[2];
    const unsigned b3 = packet[3];
    const unsigned b4 = packet[4];
    CorvaneStreamFrame frame;
    frame.signal = static_cast<WORD>((b0 & kLow7) | (((b1 >> 4) & 0x07) << 7));
    frame.x = static_cast<WORD>((b1 & kLow4) | ((b2 & kLow7) << 4) | (((b3 >> 6) & 0x01) << 11));
    frame.y = static_cast<WORD>((b3 & kLow6) | (((b4 >> 1) & kLow6) << 6));
    frame.probePresent = (b4 & 0x01) != 0;
    return frame;
}

bool CCorvaneStreamDecoder::Feed(BYTE byte, CorvaneStreamFrame& frame)
{
    if ((byte & kEndBit) == 0)
    {
        // Only the first four data bytes are stored; later ones are only counted, up to 5.
        if (m_count < kPacketBytes - 1)
            m_packet[static_cast<std::size_t>(m_count)] = byte;
        // Counting stops once the packet is too long: it is refused anyway.
        if (m_count < kPacketBytes)
            ++m_count;
        return false;
    }
    // For example, three data bytes and then an end byte count as malformed. The count is reset in
    // both cases, so the next packet starts fresh.
    const bool complete = m_count == kPacketBytes - 1;
    m_count = 0;
    if (!complete)
    {
        ++m_malformed;
        return false;
    }
    m_packet[kPacketBytes - 1] = byte;
    frame = Decode(m_packet);
    return true;
}
