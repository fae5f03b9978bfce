/*
 * Parses the short text replies the units share: hexadecimal fields, dotted firmware numbers,
 * identify lines and a command's echo carrying a hexadecimal value. HexValue underlies every
 * hexadecimal read, and ParseHexField does the digit-by-digit build that both ParseHexNumber and
 * ParsePrefixedHex end in. ParseWordReply narrows a four-digit prefixed reply to a WORD. Each
 * Parse method returns false and leaves its output untouched when the text does not fit.
 */
#include "instruments/UnitReply.h"

#include <cctype>

namespace
{
constexpr int kWordDigits = 4;

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}
} // namespace

int UnitReply::HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

bool UnitReply::ParseHexField(const CString& text, int first, int count, DWORD& value)
{
    // Rejects a field that starts before the text or runs past its end; a zero count is refused
    // rather than read as 0.
    if (first < 0 || count <= 0 || first + count > text.GetLength())
        return false;
    DWORD result = 0;
    for (int i = first; i < first + count; ++i)
    {
        const int digit = HexValue(text[i]);
        if (digit < 0)
            return false;
        // Each digit shifts in four bits, so "1F" gives 0x1 and then 0x1F; past eight digits the
        // leading ones would be pushed out of the DWORD.
        result = (result << 4) | static_cast<DWORD>(digit);
    }
    value = result;
    return true;
}

bool UnitReply::ParseFirmwareNumber(const CString& text, LONG& number)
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

bool UnitReply::ParseIdentify(const CString& reply, const CString& prefix, LONG& number)
{
    // A reply shorter than the prefix fails the compare, and a reply that is just the prefix
    // leaves an empty rest, which fails the length check.
    return reply.Left(prefix.GetLength()) == prefix &&
           ParseFirmwareNumber(reply.Mid(prefix.GetLength()), number);
}

bool UnitReply::ParseHexNumber(const CString& text, DWORD& value)
{
    int at = 0;
    while (at < text.GetLength() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    // "0x" is skipped only when a hexadecimal digit follows, so "0x" or "0xg" reads as the single
    // digit 0.
    if (at + 2 < text.GetLength() && text[at] == '0' &&
        (text[at + 1] == 'x' || text[at + 1] == 'X') && HexValue(text[at + 2]) >= 0)
        at += 2;
    int digits = 0;
    while (at + digits < text.GetLength() && HexValue(text[at + digits]) >= 0)
        ++digits;
    // Text after the digits is ignored, but more than eight digits are refused rather than cut
    // short.
    if (digits == 0 || digits > kMaxHexDigits)
        return false;
    return ParseHexField(text, at, digits, value);
}

CString UnitReply::Echo(const CString& command)
{
    CString echo = command;
    for (int i = 0; i < echo.GetLength(); ++i)
    {
        const char ch = echo[i];
        // Only ASCII capitals change, so "E319" echoes as "e319".
        if (ch >= 'A' && ch <= 'Z')
            echo.SetAt(i, static_cast<char>(ch - 'A' + 'a'));
    }
    return echo;
}

bool UnitReply::ParsePrefixedHex(const CString& reply, const CString& command, int digits,
                                 DWORD& value)
{
    const CString prefix = Echo(command) + "=";
    // The length check demands exactly `digits` digits and no trailing text: for "Y" with four
    // digits, only a six-character "y=XXXX" passes.
    if (reply.GetLength() != prefix.GetLength() + digits ||
        reply.Left(prefix.GetLength()) != prefix)
        return false;
    return ParseHexField(reply, prefix.GetLength(), digits, value);
}

bool UnitReply::ParseWordReply(const CString& reply, const CString& command, WORD& value)
{
    DWORD parsed = 0;
    if (!ParsePrefixedHex(reply, command, kWordDigits, parsed))
        return false;
    // Four hexadecimal digits fit in 16 bits, so the cast keeps the whole value.
    value = static_cast<WORD>(parsed);
    return true;
}
