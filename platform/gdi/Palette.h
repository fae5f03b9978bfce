#pragma once
// CPalette: a logical palette. Every target of this layer shows true colour,
// so selecting and realising a palette changes no drawing.

#include "gdi/GdiObject.h"

#include <vector>

class CDC;

// The 256 colours of the halftone palette: red 0, 32, ..., 224 fastest,
// then green likewise, then blue 0, 64, 128, 192.
std::vector<PALETTEENTRY> HalftoneEntries();

class CPalette : public CGdiObject
{
public:
    BOOL CreatePalette(const LOGPALETTE* palette);
    // The halftone colours (HalftoneEntries).
    BOOL CreateHalftonePalette(CDC* dc);

    int GetEntryCount() const;
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
    UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries);
    UINT GetNearestPaletteIndex(COLORREF color) const;

    static CPalette* FromHandle(HPALETTE handle);
};
