/*
 * Checks the Corvane unit's text and binary replies, mostly by handing them to UnitReply's shared
 * parsers with the Corvane identify prefix and digit counts. The bare word, probe values and sweep
 * parsers check the exact reply length first and write their output only after the whole reply has
 * matched. All members are static and keep no state.
 */
#include "instruments/CorvaneReply.h"

#include "instruments/UnitReply.h"

namespace
{
constexpr const char* kIdentifyPrefix = "Corvane XP v";
} // namespace

bool CorvaneReply::ParseFirmwareNumber(const CString& text, LONG& number)
{
    return UnitReply::ParseFirmwareNumber(text, number);
}

bool CorvaneReply::ParseIdentify(const CString& reply, LONG& number)
{
    return UnitReply::ParseIdentify(reply, kIdentifyPrefix, number);
}

bool CorvaneReply::ParseHexNumber(const CString& text, DWORD& value)
{
    return UnitReply::ParseHexNumber(text, value);
}

CString CorvaneReply::Echo(const CString& command)
{
    return UnitReply::Echo(command);
}

bool CorvaneReply::ParseValueReply(const CString& reply, const CString& command, DWORD& value)
{
    return UnitReply::ParsePrefixedHex(reply, command, kValueDigits, value);
}

bool CorvaneReply::ParseWordReply(const CString& reply, const CString& command, WORD& value)
{
    return UnitReply::ParseWordReply(reply, command, value);
}

bool CorvaneReply::ParseBareWord(const CString& reply, WORD& value)
{
    DWORD parsed = 0;
    // The length must be exactly 4, so "12345" is refused even though its first four characters
    // would parse.
    if (reply.GetLength() != kWordDigits ||
        !UnitReply::ParseHexField(reply, 0, kWordDigits, parsed))
        return false;
    value = static_cast<WORD>(parsed);
    return true;
}

bool CorvaneReply::ParseProbeValues(const CString& reply, DWORD values[kProbeValueCount])
{
    if (reply.GetLength() != kProbeValuesLength)
        return false;
    // Fields go into a local array first, so `values` is left as it was when a later field fails.
    DWORD parsed[kProbeValueCount] = {};
    int at = 0;
    for (int field = 0; field < kProbeValueCount; ++field)
    {
        int digits = 0;
        // Counts the run of hexadecimal digits starting at `at`; the run stops at a comma or at
        // the end of the reply.
        while (at + digits < reply.GetLength() && UnitReply::HexValue(reply[at + digits]) >= 0)
            ++digits;
        // Each field needs 1 to 8 digits. For example, "12345678,9ABC,DE,F0" has 8 + 4 + 2 + 2
        // digits plus 3 commas, which makes 19 characters and gives 0x12345678, 0x9ABC, 0xDE and
        // 0xF0.
        if (digits == 0 || digits > kValueDigits ||
            !UnitReply::ParseHexField(reply, at, digits, parsed[field]))
            return false;
        at += digits;
        const bool last = field == kProbeValueCount - 1;
        // The last field must end exactly at the end of the reply; each other field must be
        // followed by a comma, which the ++at below skips.
        if (last ? at != reply.GetLength() : (at >= reply.GetLength() || reply[at] != ','))
            return false;
        ++at;
    }
    for (int field = 0; field < kProbeValueCount; ++field)
        values[field] = parsed[field];
    return true;
}

bool CorvaneReply::ParseTuningReply(const CString& reply, DWORD& word)
{
    // The first character is not checked; the 8 digits start at index 1.
    return reply.GetLength() == kValueDigits + 1 &&
           UnitReply::ParseHexField(reply, 1, kValueDigits, word);
}

std::size_t CorvaneReply::SweepReplyLength(int points)
{
    // For example, 100 points give 2 × 100 + 4 = 204 bytes; a negative count gives 0.
    return points < 0 ? 0 : static_cast<std::size_t>(points) * 2 + kSweepOverhead;
}

bool CorvaneReply::ParseSweepReply(std::span<const BYTE> reply, int points,
                                   std::vector<DWORD>& values)
{
    // The size check comes before the CR LF test, so reply.size() is at least 4 when the last two
    // bytes are indexed.
    if (points < 0 || points > kMaxSweepPoints || reply.size() != SweepReplyLength(points) ||
        reply[reply.size() - 2] != '\r' || reply[reply.size() - 1] != '\n')
        return false;
    values.assign(static_cast<std::size_t>(points), 0);
    for (std::size_t k = 0; k < values.size(); ++k)
    {
        // Bytes 0 and 1 are skipped; point k is the pair at 2 + 2k. For example, 0x34 then 0x12
        // gives 0x1234.
        const std::size_t at = 2 + 2 * k;
        values[k] = static_cast<DWORD>(reply[at] | (reply[at + 1] << 8));
    }
    return true;
}
