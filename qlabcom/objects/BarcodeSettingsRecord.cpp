/*
 * Reads and writes the barcode settings in one fixed field order. Store packs the protocol into
 * the low 12 bits of the first word, with bit 12 set when ExtBarcode is non-negative, and writes
 * the width as a code from kWidthCodes. LoadCommon reads back the fields up to the start/stop word
 * and returns the raw codes. WidthFromCode or WidthFromOldCode turns the width code into an index
 * from 0 to 3.
 */
#include "objects/BarcodeSettingsRecord.h"

#include "objects/RecordIo.h"

#include <algorithm>

namespace barcoderecord
{
void Store(CArchive& ar, const BarcodeSettings& s)
{
    const DWORD extended = s.ExtBarcode >= 0 ? 1 : 0;
    ar << ((static_cast<DWORD>(s.Protocol) & 0x0FFF) | (extended << 12));
    ar << s.Length << kWidthCodes[std::clamp(s.Width, 0, 3)] << s.Ratio << s.Align << s.Char
       << s.CheckDigit << s.LengthAuto << (static_cast<DWORD>(s.StartStop) << 16) << s.Margin
       << s.RemoveParenthesis;
}

Codes LoadCommon(CArchive& ar, BarcodeSettings& s)
{
    using labelrecord::LoadDword;
    using labelrecord::LoadInt;
    Codes codes;
    const DWORD first = LoadDword(ar);
    s.Protocol = static_cast<int>(first & 0x0FFF);
    codes.extended = (first >> 12) & 0x0F;
    s.Length = LoadInt(ar);
    codes.widthCode = LoadInt(ar);
    s.Ratio = LoadInt(ar);
    s.Align = LoadInt(ar);
    s.Char = LoadInt(ar);
    s.CheckDigit = LoadInt(ar);
    s.LengthAuto = LoadInt(ar);
    codes.startStop = LoadDword(ar);
    s.StartStop = static_cast<int>(codes.startStop >> 16);
    return codes;
}

int WidthFromCode(int widthCode)
{
    // Code 6 gives 0, 8 gives 1, 16 gives 3, and any other code gives 2.
    return widthCode == 6 ? 0 : widthCode == 8 ? 1 : widthCode == 16 ? 3 : 2;
}

int WidthFromOldCode(const Codes& codes)
{
    // Otherwise, one more than the old code, kept within 0 to 3.
    if (codes.widthCode == 1 && (codes.startStop & 0xFFFF) == 2)
        return 0;
    return std::clamp(codes.widthCode + 1, 0, 3);
}
} // namespace barcoderecord
