#pragma once
// CDib: a device-independent bitmap held in memory, the picture of an image
// file (BMP, PNG, JPEG, GIF) and what saving writes. Rows are stored
// bottom-up and padded to 4 bytes, as in a packed DIB, so the bits can be
// handed to StretchDIBits with GetBitmapInfo(). Depths: 1, 4 and 8 bits with
// a colour table, 24 bits (blue, green, red) and 32 bits (blue, green, red
// and alpha when HasAlpha()).

#include "base/String.h"
#include "gdi/GdiTypes.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CDib
{
public:
    // The largest side and the most pixels a picture may have: a damaged
    // header cannot ask for an absurd allocation.
    static constexpr int kMaxSide = 16384;
    static constexpr long long kMaxPixels = 32LL * 1024 * 1024;

    CDib() = default;

    // True when a picture of that size may be made; otherwise fills error.
    static bool CheckSize(long long width, long long height, CString* error);

    // A zero-filled picture. A colour table is required for 1, 4 and 8 bits
    // (at most 2^bits entries; fewer are padded with black). False, leaving
    // the picture empty, for a bad size or depth.
    bool Create(int width, int height, int bitCount, std::vector<RGBQUAD> colors = {});

    bool IsEmpty() const { return m_bits.empty(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBitCount() const { return m_bitCount; }
    int GetStride() const;
    bool HasAlpha() const { return m_hasAlpha; }
    void SetHasAlpha(bool alpha) { m_hasAlpha = alpha && m_bitCount == 32; }

    BYTE* GetBits() { return m_bits.data(); }
    const BYTE* GetBits() const { return m_bits.data(); }
    std::size_t GetBitsSize() const { return m_bits.size(); }
    // Row y of the picture, counted from the top.
    BYTE* GetRow(int y);
    const BYTE* GetRow(int y) const;

    const std::vector<RGBQUAD>& GetColors() const { return m_colors; }
    // Replaces the colour table (1, 4 and 8 bits), padded or cut to 2^bits.
    void SetColors(std::vector<RGBQUAD> colors);

    LONG m_xPelsPerMeter = 0;
    LONG m_yPelsPerMeter = 0;

    BITMAPINFOHEADER GetHeader() const;
    // The header followed by the colour table, to pass as a BITMAPINFO.
    std::vector<BYTE> GetBitmapInfo() const;
    const BITMAPINFO* Info(std::vector<BYTE>& storage) const;

    // The colour of a pixel (x, y from the top left); black outside.
    COLORREF GetPixel(int x, int y) const;
    BYTE GetAlpha(int x, int y) const;
    // The colour-table index of a pixel of a 1, 4 or 8-bit picture.
    int GetIndex(int x, int y) const;
    void SetIndex(int x, int y, int index);
    // Sets a pixel; a picture with a colour table takes the nearest colour.
    void SetPixel(int x, int y, COLORREF color);

    // The same picture in another depth: 24 or 32 bits from any depth, or
    // 1, 4 or 8 bits with the given colour table (each pixel the nearest).
    std::unique_ptr<CDib> ConvertTo(int bitCount, std::vector<RGBQUAD> colors = {}) const;

    // The picture as rows of 32-bit pixels (0xAARRGGBB), top row first.
    void ReadPixels(std::vector<std::uint32_t>& pixels) const;

    // A new Cairo image surface holding the picture (with its alpha, if it
    // has one), for drawing it with transforms; the caller destroys it.
    // Null for an empty picture.
    cairo_surface_t* CreateSurface() const;

    // A copy of a packed bitmap described by `info` (uncompressed 1, 4, 8,
    // 16, 24 or 32 bits; 16 bits and bit fields become 24 bits). Null and
    // an error text for anything else.
    static std::unique_ptr<CDib> FromPacked(const BITMAPINFO* info, const void* bits,
                                            std::size_t bitsSize, CString* error);

private:
    int m_width = 0;
    int m_height = 0;
    int m_bitCount = 0;
    bool m_hasAlpha = false;
    std::vector<RGBQUAD> m_colors;
    std::vector<BYTE> m_bits;
};
