#pragma once
// The settings block that a barcode's record and its panel's stored
// defaults share: protocol with its extension bits, length, width code,
// ratio, alignment, characters, check digit, automatic length, start and
// stop, margin and parentheses. What follows it each keeps for itself.

#include "base/Archive.h"
#include "objects/BcdPanel.h"

namespace barcoderecord
{
// The stored width codes of the four widths.
inline constexpr int kWidthCodes[4] = {6, 8, 12, 16};

void Store(CArchive& ar, const BarcodeSettings& s);

// The words of the block that the readers interpret themselves.
struct Codes
{
    DWORD extended = 0;
    int widthCode = 0;
    DWORD startStop = 0;
};
// Reads the block up to and with the start and stop word into `s`.
Codes LoadCommon(CArchive& ar, BarcodeSettings& s);
// The width a stored code stands for, from schema 1 on.
int WidthFromCode(int widthCode);
// The width of a schema 0 block, which held the width less one; the
// narrowest width came later and was written as 1 with start/stop 2.
int WidthFromOldCode(const Codes& codes);
} // namespace barcoderecord
