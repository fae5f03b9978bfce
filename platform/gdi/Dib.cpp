/*
 * Holds a device-independent bitmap in memory: size, a bit depth of 1, 4, 8, 24 or 32, a palette
 * for indexed depths, and pixel rows stored bottom-up. Create sets up a zeroed image, FromPacked
 * fills one from a packed bitmap, ConvertTo rebuilds one at another depth, and CreateSurface turns
 * one into a Cairo image surface. GetRow maps a top-down y to the stored row for every pixel
 * access. Changes of depth go through the dibpixels row reader and writer, driven by DibFormat
 * descriptions that FormatOf builds.
 */
#include "gdi/Dib.h"

#include "gdi/DibPixels.h"
#include "gdi/GdiColor.h"

#include <algorithm>
#include <cstring>

namespace
{

bool IsIndexed(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8;
}

// Describes this bitmap to the dibpixels helpers: bottom-up rows, fixed masks for the 32-bit
// layout, and the palette as pixel values.
DibFormat FormatOf(const CDib& dib)
{
    DibFormat format;
    format.width = dib.GetWidth();
    format.height = dib.GetHeight();
    format.bitCount = dib.GetBitCount();
    format.topDown = false;
    format.masks[0] = 0x00FF0000;
    format.masks[1] = 0x0000FF00;
    format.masks[2] = 0x000000FF;
    for (const RGBQUAD& q : dib.GetColors())
        format.palette.push_back(gdicolor::ToPixel(RgbQuadToColor(q)));
    return format;
}

} // namespace

// Takes long long so that width * height cannot overflow before it is compared with kMaxPixels.
// When error is given, it receives the message.
bool CDib::CheckSize(long long width, long long height, CString* error)
{
    if (width < 1 || height < 1)
    {
        if (error)
            error->Format("The picture has no size (%lld x %lld pixels).", width, height);
        return false;
    }
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
    {
        if (error)
            error->Format("The picture is too large (%lld x %lld pixels).", width, height);
        return false;
    }
    return true;
}

bool CDib::Create(int width, int height, int bitCount, std::vector<RGBQUAD> colors)
{
    *this = CDib();
    // The reset just above means any failure here leaves an empty bitmap.
    if (!CheckSize(width, height, nullptr))
        return false;
    if (!IsIndexed(bitCount) && bitCount != 24 && bitCount != 32)
        return false;
    // A palette may hold at most 2^bitCount entries, 256 at 8 bits; a shorter one is padded by
    // SetColors.
    if (IsIndexed(bitCount) && colors.size() > (1u << bitCount))
        return false;
    m_width = width;
    m_height = height;
    m_bitCount = bitCount;
    if (IsIndexed(bitCount))
        SetColors(std::move(colors));
    // New pixels are all zero, meaning palette index 0 or black.
    m_bits.assign(static_cast<std::size_t>(GetStride()) * height, 0);
    return true;
}

int CDib::GetStride() const
{
    return dibpixels::RowBytes(m_width, m_bitCount);
}

BYTE* CDib::GetRow(int y)
{
    // Rows are stored bottom-up, so with height 10, y = 0 is stored row 9. y is not checked.
    return m_bits.data() + static_cast<std::size_t>(m_height - 1 - y) * GetStride();
}

const BYTE* CDib::GetRow(int y) const
{
    return m_bits.data() + static_cast<std::size_t>(m_height - 1 - y) * GetStride();
}

void CDib::SetColors(std::vector<RGBQUAD> colors)
{
    if (!IsIndexed(m_bitCount))
        return;
    // Padding to 2^bitCount entries keeps GetPixel's palette lookup in range for any index the
    // pixel bits can hold.
    colors.resize(1u << m_bitCount, RGBQUAD{0, 0, 0, 0});
    m_colors = std::move(colors);
}

BITMAPINFOHEADER CDib::GetHeader() const
{
    BITMAPINFOHEADER h{};
    // 40 is the size of BITMAPINFOHEADER. A positive height marks bottom-up rows, and biClrUsed 0
    // means a full 2^bitCount palette, which SetColors guarantees.
    h.biSize = 40;
    h.biWidth = m_width;
    h.biHeight = m_height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(m_bitCount);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(m_bits.size());
    h.biXPelsPerMeter = m_xPelsPerMeter;
    h.biYPelsPerMeter = m_yPelsPerMeter;
    h.biClrUsed = 0;
    return h;
}

std::vector<BYTE> CDib::GetBitmapInfo() const
{
    // The header is followed by the palette; the remaining bytes stay zero.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + m_colors.size() * sizeof(RGBQUAD) +
                           sizeof(RGBQUAD));
    const BITMAPINFOHEADER h = GetHeader();
    std::memcpy(info.data(), &h, sizeof h);
    if (!m_colors.empty())
        std::memcpy(info.data() + sizeof h, m_colors.data(), m_colors.size() * sizeof(RGBQUAD));
    return info;
}

const BITMAPINFO* CDib::Info(std::vector<BYTE>& storage) const
{
    storage = GetBitmapInfo();
    // The pointer stays valid only while storage is left unchanged.
    return reinterpret_cast<const BITMAPINFO*>(storage.data());
}

int CDib::GetIndex(int x, int y) const
{
    if (!IsIndexed(m_bitCount) || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const BYTE* row = GetRow(y);
    switch (m_bitCount)
    {
    case 1:
        // The leftmost pixel is a byte's high bit, so x = 10 reads byte 1, bit 5. At 4 bits, an
        // even x is the high nibble.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default:
        return row[x];
    }
}

void CDib::SetIndex(int x, int y, int index)
{
    if (!IsIndexed(m_bitCount) || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    BYTE* row = GetRow(y);
    switch (m_bitCount)
    {
    case 1:
    {
        const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
        // Only the index's low bit, or low four bits below, is stored; the other pixels in the
        // byte are kept.
        row[x >> 3] = (index & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
        break;
    }
    case 4:
    {
        BYTE& b = row[x >> 1];
        b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (index & 0x0F))
                    : static_cast<BYTE>((b & 0x0F) | ((index & 0x0F) << 4));
        break;
    }
    default:
        row[x] = static_cast<BYTE>(index);
        break;
    }
}

COLORREF CDib::GetPixel(int x, int y) const
{
    if (IsEmpty() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return RGB(0, 0, 0);
    if (IsIndexed(m_bitCount))
        return RgbQuadToColor(m_colors[GetIndex(x, y)]);
    // Pixels are stored blue, green, red, so byte 2 is red; bitCount / 8 gives 3 or 4 bytes per
    // pixel.
    const BYTE* p = GetRow(y) + x * (m_bitCount / 8);
    return RGB(p[2], p[1], p[0]);
}

BYTE CDib::GetAlpha(int x, int y) const
{
    // Alpha is the fourth byte of a 32-bit pixel; without alpha, every pixel counts as 255.
    if (!m_hasAlpha || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 255;
    return GetRow(y)[x * 4 + 3];
}

void CDib::SetPixel(int x, int y, COLORREF color)
{
    if (IsEmpty() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    color = gdicolor::Plain(color);
    if (IsIndexed(m_bitCount))
    {
        // On an indexed bitmap, the colour becomes the nearest palette entry.
        SetIndex(x, y, dibpixels::NearestIndex(FormatOf(*this).palette, gdicolor::ToPixel(color)));
        return;
    }
    BYTE* p = GetRow(y) + x * (m_bitCount / 8);
    p[0] = GetBValue(color);
    p[1] = GetGValue(color);
    p[2] = GetRValue(color);
    // A 32-bit pixel written this way is opaque.
    if (m_bitCount == 32)
        p[3] = 255;
}

void CDib::ReadPixels(std::vector<std::uint32_t>& pixels) const
{
    // One value per pixel, rows from the top; a zero-sized bitmap leaves the vector empty.
    pixels.assign(static_cast<std::size_t>(m_width) * m_height, 0);
    if (IsEmpty())
        return;
    const DibFormat format = FormatOf(*this);
    for (int y = 0; y < m_height; ++y)
    {
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y) * m_width;
        dibpixels::ReadRow(format, GetRow(y), out);
        // The stored alpha byte replaces the top byte of each value read.
        if (m_hasAlpha)
            for (int x = 0; x < m_width; ++x)
                out[x] = (out[x] & 0x00FFFFFF) | (std::uint32_t(GetRow(y)[4 * x + 3]) << 24);
    }
}

std::unique_ptr<CDib> CDib::ConvertTo(int bitCount, std::vector<RGBQUAD> colors) const
{
    auto result = std::make_unique<CDib>();
    if (IsEmpty())
        return nullptr;
    // An indexed target without colours is allowed only at the same depth, and then keeps this
    // palette.
    if (IsIndexed(bitCount) && colors.empty())
    {
        if (bitCount != m_bitCount)
            return nullptr;
        colors = m_colors;
    }
    if (!result->Create(m_width, m_height, bitCount, std::move(colors)))
        return nullptr;
    result->m_xPelsPerMeter = m_xPelsPerMeter;
    result->m_yPelsPerMeter = m_yPelsPerMeter;
    // With the same depth and palette, bytes are copied unchanged, alpha flag included.
    if (bitCount == m_bitCount && result->m_colors == m_colors)
    {
        result->m_bits = m_bits;
        result->m_hasAlpha = m_hasAlpha;
        return result;
    }
    const DibFormat from = FormatOf(*this);
    const DibFormat to = FormatOf(*result);
    std::vector<std::uint32_t> row(m_width);
    for (int y = 0; y < m_height; ++y)
    {
        dibpixels::ReadRow(from, GetRow(y), row.data());
        dibpixels::WriteRow(to, row.data(), result->GetRow(y));
        // Only a 32-bit result carries the alpha bytes over.
        if (bitCount == 32 && m_hasAlpha)
            for (int x = 0; x < m_width; ++x)
                result->GetRow(y)[4 * x + 3] = GetRow(y)[4 * x + 3];
    }
    result->m_hasAlpha = bitCount == 32 && m_hasAlpha;
    return result;
}

std::unique_ptr<CDib> CDib::FromPacked(const BITMAPINFO* info, const void* bits,
                                       std::size_t bitsSize, CString* error)
{
    DibFormat format;
    if (!dibpixels::ReadFormat(info, DIB_RGB_COLORS, format))
    {
        if (error)
            *error = "The bitmap's format is not supported.";
        return nullptr;
    }
    // The pixel data must cover the whole image as the header sizes it.
    if (bits == nullptr || bitsSize < format.ImageBytes())
    {
        if (error)
            *error = "The bitmap's pixels are missing or cut short.";
        return nullptr;
    }
    const bool indexed = IsIndexed(format.bitCount);
    std::vector<RGBQUAD> colors;
    for (std::uint32_t p : format.palette)
        colors.push_back(MakeRgbQuad(gdicolor::FromPixel(p)));
    // Non-indexed depths other than 32 are stored as 24 bits, so a 16-bit source becomes 24-bit.
    const int bitCount = indexed ? format.bitCount : (format.bitCount == 32 ? 32 : 24);
    auto dib = std::make_unique<CDib>();
    if (!dib->Create(format.width, format.height, bitCount, std::move(colors)))
        return nullptr;
    dib->m_xPelsPerMeter = info->bmiHeader.biXPelsPerMeter;
    dib->m_yPelsPerMeter = info->bmiHeader.biYPelsPerMeter;
    const BYTE* source = static_cast<const BYTE*>(bits);
    // Rows are copied byte for byte only when the layout already matches: indexed, 24-bit, or
    // 32-bit with masks[0] as FormatOf sets it. Otherwise, each row is read and rewritten.
    if (format.bitCount == bitCount &&
        (indexed || format.bitCount == 24 || format.masks[0] == 0x00FF0000))
    {
        for (int y = 0; y < format.height; ++y)
            std::memcpy(dib->GetRow(y), source + format.RowOffset(y), dib->GetStride());
        return dib;
    }
    const DibFormat to = FormatOf(*dib);
    std::vector<std::uint32_t> row(format.width);
    for (int y = 0; y < format.height; ++y)
    {
        dibpixels::ReadRow(format, source + format.RowOffset(y), row.data());
        dibpixels::WriteRow(to, row.data(), dib->GetRow(y));
    }
    return dib;
}

cairo_surface_t* CDib::CreateSurface() const
{
    if (IsEmpty())
        return nullptr;
    // ARGB32 is used only when the bitmap has alpha; RGB24 ignores the top byte.
    cairo_surface_t* surface = cairo_image_surface_create(
        m_hasAlpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, m_width, m_height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    std::vector<std::uint32_t> pixels;
    ReadPixels(pixels);
    // Cairo requires a flush before direct pixel writes and mark_dirty after them.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < m_height; ++y)
    {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < m_width; ++x)
        {
            std::uint32_t p = pixels[static_cast<std::size_t>(y) * m_width + x];
            if (m_hasAlpha)
            {
                // Cairo keeps colours multiplied by their alpha.
                const std::uint32_t a = p >> 24;
                // Rounds to nearest: a = 128 and c = 255 give (32640 + 127) / 255 = 128.
                auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                p = (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) |
                    scale(p & 0xFF);
            }
            else
                p |= 0xFF000000u;
            row[x] = p;
        }
    }
    cairo_surface_mark_dirty(surface);
    // The caller owns the returned surface.
    return surface;
}
