#pragma once
// The reply forms the Corvane and the Quillon unit share: firmware numbers,
// the identify line, the serial number's hexadecimal text and the "c=XXXX"
// echo of a command with its value. Line ends are already removed.

#include "base/String.h"

class UnitReply
{
public:
    static constexpr int kVersionLength = 7;
    static constexpr int kMaxHexDigits = 8;

    // 0 to 15 for a hexadecimal digit of either case, else -1.
    static int HexValue(char ch);
    // Exactly `count` hexadecimal digits from `first`.
    static bool ParseHexField(const CString& text, int first, int count, DWORD& value);
    // "a.b.c.d", exactly: number = a×1000 + b×100 + c×10 + d.
    static bool ParseFirmwareNumber(const CString& text, LONG& number);
    // `prefix` followed by exactly a firmware text.
    static bool ParseIdentify(const CString& reply, const CString& prefix, LONG& number);
    // A hexadecimal number as "%X" reads it (blanks, an optional "0x" and at
    // most 8 digits, then anything).
    static bool ParseHexNumber(const CString& text, DWORD& value);
    // The command with its ASCII capitals made small: the echo of "K0" is "k0".
    static CString Echo(const CString& command);
    // The command's echo, "=" and exactly `digits` hexadecimal digits.
    static bool ParsePrefixedHex(const CString& reply, const CString& command, int digits,
                                 DWORD& value);
    // The command's echo, "=" and exactly 4 hexadecimal digits.
    static bool ParseWordReply(const CString& reply, const CString& command, WORD& value);
};
