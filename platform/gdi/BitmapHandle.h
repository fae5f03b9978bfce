#pragma once
// The object behind a bitmap handle. Every bitmap is drawn on a Cairo image
// surface of 32-bit pixels. A device-dependent bitmap is that surface alone
// (colour, or monochrome holding only black and white). A DIB section also
// has its bits in the layout its BITMAPINFO describes (1, 4, 8, 16, 24 or 32
// bits, top-down or bottom-up, rows padded to 4 bytes), which the caller
// reads and writes directly; the two are kept in step:
// - drawing marks the surface as newer, and the bits take it up when the
//   bitmap leaves its context, is read through this layer (GetDIBits,
//   saving, a blit from it) or at GdiFlush();
// - bits the caller wrote are taken up when the bitmap is next selected,
//   used as a blit source or read through this layer.
// When both changed since they were last in step, the drawing wins.

#include "gdi/DibPixels.h"
#include "gdi/GdiHandle.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

class CDeviceContext;

class CBitmapHandle : public CGdiHandle
{
public:
    ~CBitmapHandle() override;

    // A black bitmap of 1 (monochrome) or 32 bits a pixel; null for a size
    // outside the limits of CDib.
    static std::shared_ptr<CBitmapHandle> CreateDdb(int width, int height, int bitsPixel);
    // A DIB section in the format of `info`, bits zeroed; null for a format
    // DibPixels does not read.
    static std::shared_ptr<CBitmapHandle> CreateDibSection(const BITMAPINFO* info, UINT usage);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBitsPixel() const { return m_bitsPixel; }
    bool IsMonochrome() const { return !m_dibSection && m_bitsPixel == 1; }
    bool IsDibSection() const { return m_dibSection; }
    // Monochrome bitmaps and DIB sections with a colour table hold few
    // colours: drawing on them is not antialiased.
    bool WantsAliasedDrawing() const { return m_bitsPixel <= 8; }

    // The drawing surface, after taking up bits the caller wrote.
    cairo_surface_t* AcquireSurface();
    // The surface without any synchronisation (for the context that has the
    // bitmap selected and keeps it in step itself).
    cairo_surface_t* GetSurface() const { return m_surface; }
    // Drawing is about to change the surface.
    void MarkDrawn();
    // Brings the DIB bits up to date with the drawing.
    void FlushToBits();

    // The DIB section's bits and format (null and empty for other bitmaps).
    BYTE* GetDibBits() { return m_bits.empty() ? nullptr : m_bits.data(); }
    std::size_t GetDibBitsSize() const { return m_bits.size(); }
    const DibFormat& GetDibFormat() const { return m_format; }
    std::vector<RGBQUAD> GetColorTable() const;
    // SetDIBColorTable: replaces entries of a DIB section's colour table.
    int SetColorTable(int start, int count, const RGBQUAD* colors);

    // Device-dependent bits: rows padded to 2 bytes, 1 bit (a set bit is
    // white) or 32 bits (blue, green, red, unused) a pixel.
    int GetDdbRowBytes() const;
    std::size_t SetDdbBits(const void* bits, std::size_t size);
    std::size_t GetDdbBits(void* bits, std::size_t size);

    // All pixels, top row first (0xFFRRGGBB).
    void ReadPixels(std::vector<std::uint32_t>& pixels);
    // Replaces all pixels (width x height, top row first).
    void WritePixels(const std::vector<std::uint32_t>& pixels);

    CDeviceContext* GetSelectedIn() const { return m_selectedIn; }
    void SetSelectedIn(CDeviceContext* device) { m_selectedIn = device; }

    SIZE m_dimension{0, 0}; // SetBitmapDimension, in 0.1 mm

    int GetObjectData(int size, void* buffer) const override;

    // GdiFlush: every DIB section takes up its drawing.
    static void FlushAll();

private:
    CBitmapHandle(int width, int height, int bitsPixel);
    void Pull();
    void Push();

    int m_width;
    int m_height;
    int m_bitsPixel;
    bool m_dibSection = false;
    cairo_surface_t* m_surface = nullptr;
    DibFormat m_format;
    std::vector<BYTE> m_bits;
    std::vector<BYTE> m_synced; // the bits as they were when last in step
    bool m_surfaceNewer = false;
    CDeviceContext* m_selectedIn = nullptr;
};
