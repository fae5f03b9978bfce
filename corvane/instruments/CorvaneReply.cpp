#include "instruments/CorvaneReply.h"

#include <cctype>

namespace
{
constexpr const char* kIdentifyPrefix = "Corvane XP v";

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

int HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Exactly `count` hexadecimal digits from `first`.
bool ParseHexField(const CString& text, int first, int count, DWORD& value)
{
    if (first < 0 || count <= 0 || first + count > text.GetLength())
        return false;
    DWORD result = 0;
    for (int i = first; i < first + count; ++i)
    {
        const int digit = HexValue(text[i]);
        if (digit < 0)
            return false;
        result = (result << 4) | static_cast<DWORD>(digit);
    }
    value = result;
    return true;
}

// The command in lower case, "=" and exactly `digits` hexadecimal digits.
bool ParsePrefixedHex(const CString& reply, const CString& command, int digits, DWORD& value)
{
    const CString prefix = CorvaneReply::Echo(command) + "=";
    if (reply.GetLength() != prefix.GetLength() + digits ||
        reply.Left(prefix.GetLength()) != prefix)
        return false;
    return ParseHexField(reply, prefix.GetLength(), digits, value);
}
} // namespace

bool CorvaneReply::ParseFirmwareNumber(const CString& text, LONG& number)
{
    if (text.GetLength() != kVersionLength)
        return false;
    LONG result = 0;
    for (int i = 0; i < kVersionLength; ++i)
    {
        const char ch = text[i];
        if (i % 2 == 0 ? !IsDigit(ch) : ch != '.')
            return false;
        if (i % 2 == 0)
            result = result * 10 + (ch - '0');
    }
    number = result;
    return true;
}

bool CorvaneReply::ParseIdentify(const CString& reply, LONG& number)
{
    const CString prefix = kIdentifyPrefix;
    return reply.Left(prefix.GetLength()) == prefix &&
           ParseFirmwareNumber(reply.Mid(prefix.GetLength()), number);
}

bool CorvaneReply::ParseHexNumber(const CString& text, DWORD& value)
{
    int at = 0;
    while (at < text.GetLength() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at + 2 < text.GetLength() && text[at] == '0' &&
        (text[at + 1] == 'x' || text[at + 1] == 'X') && HexValue(text[at + 2]) >= 0)
        at += 2;
    int digits = 0;
    while (at + digits < text.GetLength() && HexValue(text[at + digits]) >= 0)
        ++digits;
    if (digits == 0 || digits > kValueDigits)
        return false;
    return ParseHexField(text, at, digits, value);
}

CString CorvaneReply::Echo(const CString& command)
{
    CString echo = command;
    for (int i = 0; i < echo.GetLength(); ++i)
    {
        const char ch = echo[i];
        if (ch >= 'A' && ch <= 'Z')
            echo.SetAt(i, static_cast<char>(ch - 'A' + 'a'));
    }
    return echo;
}

bool CorvaneReply::ParseValueReply(const CString& reply, const CString& command, DWORD& value)
{
    return ParsePrefixedHex(reply, command, kValueDigits, value);
}

bool CorvaneReply::ParseWordReply(const CString& reply, const CString& command, WORD& value)
{
    DWORD parsed = 0;
    if (!ParsePrefixedHex(reply, command, kWordDigits, parsed))
        return false;
    value = static_cast<WORD>(parsed);
    return true;
}

bool CorvaneReply::ParseBareWord(const CString& reply, WORD& value)
{
    DWORD parsed = 0;
    if (reply.GetLength() != kWordDigits || !ParseHexField(reply, 0, kWordDigits, parsed))
        return false;
    value = static_cast<WORD>(parsed);
    return true;
}

bool CorvaneReply::ParseProbeValues(const CString& reply, DWORD values[kProbeValueCount])
{
    if (reply.GetLength() != kProbeValuesLength)
        return false;
    DWORD parsed[kProbeValueCount] = {};
    int at = 0;
    for (int field = 0; field < kProbeValueCount; ++field)
    {
        int digits = 0;
        while (at + digits < reply.GetLength() && HexValue(reply[at + digits]) >= 0)
            ++digits;
        if (digits == 0 || digits > kValueDigits ||
            !ParseHexField(reply, at, digits, parsed[field]))
            return false;
        at += digits;
        const bool last = field == kProbeValueCount - 1;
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
    return reply.GetLength() == kValueDigits + 1 && ParseHexField(reply, 1, kValueDigits, word);
}

std::size_t CorvaneReply::SweepReplyLength(int points)
{
    return points < 0 ? 0 : static_cast<std::size_t>(points) * 2 + kSweepOverhead;
}

bool CorvaneReply::ParseSweepReply(std::span<const BYTE> reply, int points,
                                   std::vector<DWORD>& values)
{
    if (points < 0 || points > kMaxSweepPoints || reply.size() != SweepReplyLength(points) ||
        reply[reply.size() - 2] != '\r' || reply[reply.size() - 1] != '\n')
        return false;
    values.assign(static_cast<std::size_t>(points), 0);
    for (std::size_t k = 0; k < values.size(); ++k)
    {
        const std::size_t at = 2 + 2 * k;
        values[k] = static_cast<DWORD>(reply[at] | (reply[at + 1] << 8));
    }
    return true;
}
