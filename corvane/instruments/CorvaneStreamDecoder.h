#pragma once
// Cuts the Corvane unit's byte stream into 5-byte packets and decodes them.
// The fifth byte of a packet is the only one with bit 7 set. A packet is
// used only when exactly four bytes came before its end byte since the last
// end byte: a stream joined in the middle of a packet, or one that lost or
// gained a byte, never yields a packet made of stale bytes; such a packet is
// counted as malformed instead.
//
// Bits: signal 0-6 = b0 0-6, 7-9 = b1 4-6; X 0-3 = b1 0-3, 4-10 = b2 0-6,
// 11 = b3 6; Y 0-5 = b3 0-5, 6-11 = b4 1-6; probe present = b4 0.

#include "instruments/CorvaneStreamFrame.h"

#include <array>

class CCorvaneStreamDecoder
{
public:
    static constexpr int kPacketBytes = 5;
    static constexpr BYTE kEndBit = 0x80;

    // The fields of one packet, b0 first.
    static CorvaneStreamFrame Decode(const std::array<BYTE, kPacketBytes>& packet);

    // Takes the next byte; true when it ended a well-formed packet, which is
    // then in `frame`.
    bool Feed(BYTE byte, CorvaneStreamFrame& frame);
    // Forgets the bytes of a packet begun (the stream starts again).
    void Reset() { m_count = 0; }
    int GetMalformedCount() const { return m_malformed; }

private:
    std::array<BYTE, kPacketBytes> m_packet{};
    // Bytes since the last end byte (only the first four are kept).
    int m_count = 0;
    int m_malformed = 0;
};
