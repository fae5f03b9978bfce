#include "objects/PatternStrip.h"

#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/Rgn.h"
#include "objects/TlDrawTools.h"

#include <vector>

namespace
{
// Shades by ink count in an ordered 4 x 4 dither.
constexpr int kDither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

bool SmallInk(int hatch, int x, int y)
{
    switch (hatch)
    {
    case 0:
        return false;
    case 1:
        return true;
    }
    const int family = (hatch - 2) / 8;
    const int variant = (hatch - 2) % 8;
    switch (family)
    {
    case 0: // shades from light to dark
        return kDither[y % 4][x % 4] < 2 * (variant + 1) - (variant == 7 ? 1 : 0);
    case 1: // horizontal lines, thin to thick
        return y < 1 + variant % 4 && (variant < 4 || y % 2 == 0 || y < 4);
    case 2: // vertical lines
        return x < 1 + variant % 4 && (variant < 4 || x % 2 == 0 || x < 4);
    case 3: // falling diagonals
        return ((x - y + 8) % 8) < 1 + variant % 4;
    case 4: // rising diagonals
        return ((x + y) % 8) < 1 + variant % 4;
    case 5: // square grids
        return x < 1 + variant % 2 || y < 1 + variant % 2 || (variant >= 4 && x == y);
    case 6: // diagonal grids
        return ((x + y) % 8) < 1 + variant % 2 || ((x - y + 8) % 8) < 1 + variant % 2;
    default: // weaves and bricks
        if (variant % 2 == 0)
            return y == 0 || y == 4 || (y < 4 ? x == 0 : x == 4);
        return ((x / 4 + y / 4) % 2 == 0) ? (y % 4 == 0) : (x % 4 == 0);
    }
}
} // namespace

bool CPatternStrip::Ink(int hatch, int x, int y, bool large)
{
    hatch = ((hatch % kCellCount) + kCellCount) % kCellCount;
    if (large)
    {
        x /= 2;
        y /= 2;
    }
    return SmallInk(hatch, x & 7, y & 7);
}

BOOL CPatternStrip::CreateBrush(CBrush& brush, int hatch, bool large)
{
    const int size = large ? 16 : 8;
    // Monochrome rows are padded to 16 bits; a 1 bit is background.
    std::vector<BYTE> bits(static_cast<std::size_t>(size) * 2, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (!Ink(hatch, x, y, large))
                bits[static_cast<std::size_t>(y) * 2 + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    CBitmap cell;
    if (!cell.CreateBitmap(size, size, 1, 1, bits.data()))
        return FALSE;
    return brush.CreatePatternBrush(&cell);
}

void CPatternStrip::FillRegion(CDC* dc, CRgn* region, int hatch)
{
    CBrush brush;
    if (CreateBrush(brush, hatch, CTlDrawTools::UsesLargePatterns(dc)))
        dc->FillRgn(region, &brush);
}
