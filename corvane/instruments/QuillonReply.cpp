#include "instruments/QuillonReply.h"

#include <cctype>

namespace
{
constexpr int kMaxHexDigits = 8;
constexpr int kSignPosition = 2;
constexpr int kCountPosition = 3;
constexpr int kCountDigits = 8;
constexpr int kCapturePosition = 11;
constexpr int kWordDigits = 4;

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
    if (first < 0 || first + count > text.GetLength())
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
} // namespace

bool QuillonReply::ParseFirmwareNumber(const CString& text, LONG& number)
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

bool QuillonReply::ParseIdentify(const CString& reply, LONG& number)
{
    const CString prefix = kIdentifyPrefix;
    return reply.Left(prefix.GetLength()) == prefix &&
           ParseFirmwareNumber(reply.Mid(prefix.GetLength()), number);
}

bool QuillonReply::ParseHexNumber(const CString& text, DWORD& value)
{
    int at = 0;
    while (at < text.GetLength() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at + 1 < text.GetLength() && text[at] == '0' &&
        (text[at + 1] == 'x' || text[at + 1] == 'X') && at + 2 < text.GetLength() &&
        HexValue(text[at + 2]) >= 0)
        at += 2;
    int digits = 0;
    while (at + digits < text.GetLength() && HexValue(text[at + digits]) >= 0)
        ++digits;
    if (digits == 0 || digits > kMaxHexDigits)
        return false;
    return ParseHexField(text, at, digits, value);
}

bool QuillonReply::ParseDepthRecord(const CString& reply, char letter, int length, double& inches,
                                    bool* capture)
{
    if (length < 1 || reply.GetLength() != length || reply[0] != letter)
        return false;
    DWORD count = 0;
    if (!ParseHexField(reply, kCountPosition, kCountDigits, count))
        return false;
    const double magnitude = count / kCountsPerInch;
    inches = reply[kSignPosition] == '+' ? -magnitude : magnitude;
    if (capture)
        *capture = length > kCapturePosition && reply[kCapturePosition] == 'Y';
    return true;
}

bool QuillonReply::ParseWordReply(const CString& reply, const CString& command, WORD& value)
{
    CString prefix = command;
    prefix.MakeLower();
    prefix += '=';
    if (reply.GetLength() != command.GetLength() + 1 + kWordDigits ||
        reply.Left(prefix.GetLength()) != prefix)
        return false;
    DWORD parsed = 0;
    if (!ParseHexField(reply, prefix.GetLength(), kWordDigits, parsed))
        return false;
    value = static_cast<WORD>(parsed);
    return true;
}
