/*
 * Implements CPalette on top of CPaletteHandle. Creating a palette attaches a new handle holding a
 * copy of the entries. Each reader or writer reaches those entries through PaletteOf and answers 0
 * or CLR_INVALID when no palette is attached.
 */
#include "gdi/Palette.h"

#include "gdi/PaletteHandle.h"

#include <algorithm>
#include <climits>

namespace
{

// dynamic_pointer_cast yields null when the held handle is not a palette.
std::shared_ptr<CPaletteHandle> PaletteOf(const CGdiObject* object)
{
    return std::dynamic_pointer_cast<CPaletteHandle>(object->GetHandleObject());
}

} // namespace

BOOL CPalette::CreatePalette(const LOGPALETTE* palette)
{
    if (palette == nullptr || palette->palNumEntries == 0)
        return FALSE;
    // The entries are copied, so the caller's LOGPALETTE need not outlive the palette.
    std::vector<PALETTEENTRY> entries(palette->palPalEntry,
                                      palette->palPalEntry + palette->palNumEntries);
    return AttachNew(std::make_shared<CPaletteHandle>(std::move(entries)));
}

std::vector<PALETTEENTRY> HalftoneEntries()
{
    std::vector<PALETTEENTRY> entries;
    entries.reserve(256);
    // Blue is the outer loop, so index = blue step x 64 + green step x 8 + red step; index 73 is
    // steps 1, 1, 1, the colour (32, 32, 64).
    for (int b = 0; b < 4; ++b)
        for (int g = 0; g < 8; ++g)
            for (int r = 0; r < 8; ++r)
                entries.push_back(PALETTEENTRY{static_cast<BYTE>(r * 32), static_cast<BYTE>(g * 32),
                                               static_cast<BYTE>(b * 64), 0});
    return entries;
}

BOOL CPalette::CreateHalftonePalette(CDC*)
{
    return AttachNew(std::make_shared<CPaletteHandle>(HalftoneEntries()));
}

int CPalette::GetEntryCount() const
{
    const auto self = PaletteOf(this);
    return self ? static_cast<int>(self->GetEntries().size()) : 0;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const
{
    const auto self = PaletteOf(this);
    if (!self || entries == nullptr || start >= self->GetEntries().size())
        return 0;
    // Clamps the count to the entries left: with 256 entries, start 250 and count 10 copy 6.
    const UINT n = std::min<UINT>(count, static_cast<UINT>(self->GetEntries().size()) - start);
    for (UINT i = 0; i < n; ++i)
        entries[i] = self->GetEntries()[start + i];
    return n;
}

UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries)
{
    const auto self = PaletteOf(this);
    if (!self || entries == nullptr || start >= self->GetEntries().size())
        return 0;
    const UINT n = std::min<UINT>(count, static_cast<UINT>(self->GetEntries().size()) - start);
    for (UINT i = 0; i < n; ++i)
        self->GetEntries()[start + i] = entries[i];
    return n;
}

UINT CPalette::GetNearestPaletteIndex(COLORREF color) const
{
    const auto self = PaletteOf(this);
    if (!self)
        return CLR_INVALID;
    UINT best = 0;
    int bestDistance = INT_MAX;
    // Uses the plain squared RGB distance, and the strict comparison keeps the lowest index on a
    // tie.
    for (UINT i = 0; i < self->GetEntries().size(); ++i)
    {
        const PALETTEENTRY& e = self->GetEntries()[i];
        const int dr = e.peRed - GetRValue(color);
        const int dg = e.peGreen - GetGValue(color);
        const int db = e.peBlue - GetBValue(color);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

CPalette* CPalette::FromHandle(HPALETTE handle)
{
    return dynamic_cast<CPalette*>(CGdiObject::FromHandle(handle));
}
