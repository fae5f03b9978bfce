#pragma once
// The object behind a brush handle: solid, hollow, hatched (six 8 x 8
// hatches in the brush colour over the background colour, or over nothing
// in TRANSPARENT mode) or a pattern copied from a bitmap when the brush was
// made. A monochrome pattern paints its 0 bits in the text colour and its 1
// bits in the background colour of the context it fills, as in Win32.

#include "gdi/GdiHandle.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

class CBrushHandle : public CGdiHandle
{
public:
    static std::shared_ptr<CBrushHandle> CreateSolid(COLORREF color);
    static std::shared_ptr<CBrushHandle> CreateNull();
    static std::shared_ptr<CBrushHandle> CreateHatch(int hatch, COLORREF color);
    // A pattern of width x height pixels (0xXXRRGGBB), or of bits when
    // monochrome (pixel 0 black = bit 0, anything else = bit 1).
    static std::shared_ptr<CBrushHandle>
    CreatePattern(int width, int height, std::vector<std::uint32_t> pixels, bool monochrome);

    UINT GetStyle() const { return m_style; }
    COLORREF GetColor() const { return m_color; }
    int GetHatch() const { return m_hatch; }
    bool IsNull() const { return m_style == BS_NULL; }

    // How the brush paints in a context: its colours, background mode and
    // brush origin (device pixels); a monochrome target snaps colours to
    // black or white.
    struct Paint
    {
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        bool opaque = true;
        POINT origin{0, 0};
        bool monochrome = false;
    };
    // A Cairo source for filling in device pixels; null for a hollow brush.
    cairo_pattern_t* CreateCairoPattern(const Paint& paint) const;
    // The brush's pixel at device (x, y) for the raster operations, and
    // whether it paints there at all (a hatch's gaps in TRANSPARENT mode
    // do not).
    bool PixelAt(int x, int y, const Paint& paint, std::uint32_t& pixel) const;

    int GetObjectData(int size, void* buffer) const override;

private:
    CBrushHandle() : CGdiHandle(OBJ_BRUSH) {}
    bool HatchBit(int x, int y) const;

    UINT m_style = BS_SOLID;
    COLORREF m_color = 0;
    int m_hatch = 0;
    int m_patternWidth = 0;
    int m_patternHeight = 0;
    bool m_monochrome = false;
    std::vector<std::uint32_t> m_pattern;
};
