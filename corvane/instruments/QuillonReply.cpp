/*
 * Parses Quillon reply lines; every form except the depth record is handed to the shared UnitReply
 * parsers.
 */
#include "instruments/QuillonReply.h"

#include "instruments/UnitReply.h"

namespace
{
constexpr int kSignPosition = 2;
constexpr int kCountPosition = 3;
constexpr int kCountDigits = 8;
constexpr int kCapturePosition = 11;
} // namespace

bool QuillonReply::ParseFirmwareNumber(const CString& text, LONG& number)
{
    return UnitReply::ParseFirmwareNumber(text, number);
}

bool QuillonReply::ParseIdentify(const CString& reply, LONG& number)
{
    return UnitReply::ParseIdentify(reply, kIdentifyPrefix, number);
}

bool QuillonReply::ParseHexNumber(const CString& text, DWORD& value)
{
    return UnitReply::ParseHexNumber(text, value);
}

bool QuillonReply::ParseDepthRecord(const CString& reply, char letter, int length, double& inches,
                                    bool* capture)
{
    // The length must match exactly, so a 'c' record (12 characters) is never taken for a 'g'
    // record (11).
    if (length < 1 || reply.GetLength() != length || reply[0] != letter)
        return false;
    DWORD count = 0;
    if (!UnitReply::ParseHexField(reply, kCountPosition, kCountDigits, count))
        return false;
    // The eight hex digits count 1/720 inch: 000005A0 is 1440 counts, 2.0 inches, and a '+' at
    // position 2 makes it -2.0.
    const double magnitude = count / kCountsPerInch;
    inches = reply[kSignPosition] == '+' ? -magnitude : magnitude;
    if (capture)
        *capture = length > kCapturePosition && reply[kCapturePosition] == 'Y';
    return true;
}

bool QuillonReply::ParseWordReply(const CString& reply, const CString& command, WORD& value)
{
    return UnitReply::ParseWordReply(reply, command, value);
}
