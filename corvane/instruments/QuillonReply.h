#pragma once
// The forms of the Quillon unit's reply lines (line ends already removed),
// kept apart from the link so they can be checked on any bytes.

#include "base/String.h"
#include "instruments/UnitReply.h"

class QuillonReply
{
public:
    // Depth records count 1/720 inch.
    static constexpr double kCountsPerInch = 720.0;
    static constexpr int kVersionLength = UnitReply::kVersionLength;
    static constexpr const char* kIdentifyPrefix = "Quillon v";

    // "a.b.c.d", exactly: number = a×1000 + b×100 + c×10 + d.
    static bool ParseFirmwareNumber(const CString& text, LONG& number);
    // "Quillon v" followed by exactly a firmware text.
    static bool ParseIdentify(const CString& reply, LONG& number);
    // A hexadecimal number as "%X" reads it (blanks, an optional "0x" and
    // at most 8 digits, then anything).
    static bool ParseHexNumber(const CString& text, DWORD& value);
    // A depth record of exactly `length` characters beginning with `letter`:
    // a sign at 2 ('+' makes it negative), 8 hexadecimal digits of 1/720 inch
    // at 3 to 10, and with `capture` given, the capture flag 'Y' at 11.
    static bool ParseDepthRecord(const CString& reply, char letter, int length, double& inches,
                                 bool* capture);
    // The command in lower case, "=" and exactly 4 hexadecimal digits.
    static bool ParseWordReply(const CString& reply, const CString& command, WORD& value);
};
