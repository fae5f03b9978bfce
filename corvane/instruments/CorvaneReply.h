#pragma once
// The forms of the Corvane unit's replies (line ends already removed, except
// in the binary sweep reply), kept apart from the link so they can be
// checked on any bytes.

#include "base/String.h"
#include "instruments/UnitReply.h"

#include <cstddef>
#include <span>
#include <vector>

class CorvaneReply
{
public:
    static constexpr int kVersionLength = UnitReply::kVersionLength;
    static constexpr int kValueDigits = 8;
    static constexpr int kWordDigits = 4;
    static constexpr int kProbeValuesLength = 19;
    static constexpr int kProbeValueCount = 4;
    // The sweep reply: two leading bytes, the points, CR LF.
    static constexpr std::size_t kSweepOverhead = 4;
    static constexpr int kMaxSweepPoints = 0xFFFF;

    // "a.b.c.d", exactly: number = a×1000 + b×100 + c×10 + d.
    static bool ParseFirmwareNumber(const CString& text, LONG& number);
    // "Corvane XP v" followed by exactly a firmware text.
    static bool ParseIdentify(const CString& reply, LONG& number);
    // A hexadecimal number as "%X" reads it (blanks, an optional "0x" and at
    // most 8 digits, then anything).
    static bool ParseHexNumber(const CString& text, DWORD& value);
    // The command in lower case: the echo of "K0", "A", "M", "T".
    static CString Echo(const CString& command);
    // The command in lower case, "=" and exactly 8 hexadecimal digits.
    static bool ParseValueReply(const CString& reply, const CString& command, DWORD& value);
    // The command in lower case, "=" and exactly 4 hexadecimal digits.
    static bool ParseWordReply(const CString& reply, const CString& command, WORD& value);
    // Exactly 4 hexadecimal digits.
    static bool ParseBareWord(const CString& reply, WORD& value);
    // Exactly 19 characters: four hexadecimal numbers separated by commas.
    static bool ParseProbeValues(const CString& reply, DWORD values[kProbeValueCount]);
    // 9 characters whose last 8 are a hexadecimal number (the tuning word
    // echoed by "C1", "C2", "C3"; letters in either case).
    static bool ParseTuningReply(const CString& reply, DWORD& word);
    // The whole reply to "Z" with `points` points: 2 × points + 4 bytes
    // ending in CR LF; the values are 16 bits, low byte first, after the
    // two leading bytes.
    static std::size_t SweepReplyLength(int points);
    static bool ParseSweepReply(std::span<const BYTE> reply, int points,
                                std::vector<DWORD>& values);
};
