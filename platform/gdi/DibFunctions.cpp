/*
 * Implements Win32's calls between bitmaps and device-independent bits over registered
 * CBitmapHandle objects, looked up by handle through CGdiHandle. Pixels move as the bitmap's whole
 * picture in 32-bit pixels from ReadPixels, top row first, and dibpixels turns each scan line to
 * or from the caller's format as ReadFormat describes it. GetDIBits first writes the caller's
 * header and colour table, so one call without bits can learn the sizes before a second reads the
 * lines. SetDIBits reads the whole picture, replaces the rows it covers and writes all of it back.
 * The colour-table calls act on the bitmap selected into a memory context.
 */
#include "gdi/DibFunctions.h"

#include "gdi/BitmapHandle.h"
#include "gdi/DeviceContext.h"
#include "gdi/Dib.h"
#include "gdi/DibPixels.h"
#include "gdi/Palette.h"

#include <algorithm>
#include <cstring>

namespace
{

// The colour table GetDIBits answers for a depth with a table.
std::vector<RGBQUAD> TableFor(const CBitmapHandle& bitmap, int bitCount)
{
    // The bitmap's own table is used when it fits in 2^bits entries, padded with black; for
    // example, a 2-entry table asked for at 4 bits answers 16 entries, 14 of them black.
    std::vector<RGBQUAD> table = bitmap.GetColorTable();
    if (!table.empty() && static_cast<int>(table.size()) <= (1 << bitCount))
    {
        table.resize(1u << bitCount, RGBQUAD{0, 0, 0, 0});
        return table;
    }
    // An empty table, or one too large for the depth, falls back to a fixed table for the depth.
    table.clear();
    if (bitCount == 1)
        return {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    if (bitCount == 4)
    {
        static const COLORREF vga[16] = {
            RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
            RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
            RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
            RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
        for (COLORREF c : vga)
            table.push_back(MakeRgbQuad(c));
        return table;
    }
    // Eight bits: the halftone set.
    for (const PALETTEENTRY& e : HalftoneEntries())
        table.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
    return table;
}

std::shared_ptr<CBitmapHandle> SelectedBitmap(HDC hdc)
{
    // Null for an unknown context and for any kind other than a memory context, so the callers
    // then answer 0 or make a colour bitmap.
    const auto device = CDeviceContext::Lookup(hdc);
    return device && device->GetKind() == CDeviceContext::Kind::Memory ? device->State().bitmap
                                                                       : nullptr;
}

} // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD)
{
    auto bitmap = CBitmapHandle::CreateDibSection(info, usage);
    // On failure *bits is set to null, so the caller is not left with an earlier pointer.
    if (bits != nullptr)
        *bits = bitmap ? bitmap->GetDibBits() : nullptr;
    return bitmap ? static_cast<HBITMAP>(CGdiHandle::Register(bitmap)) : nullptr;
}

int GetDIBits(HDC, HBITMAP handle, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage)
{
    const auto bitmap = CGdiHandle::LookupAs<CBitmapHandle>(handle);
    // A header shorter than 40 bytes is refused.
    if (!bitmap || info == nullptr || info->bmiHeader.biSize < 40)
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount == 0)
    {
        // Only the header is asked for.
        h.biWidth = bitmap->GetWidth();
        h.biHeight = bitmap->GetHeight();
        h.biPlanes = 1;
        // A monochrome bitmap reports 1 bit and any other 32; for example, 10 x 30 at 32 bits
        // gives 40-byte rows and a biSizeImage of 1200.
        h.biBitCount = static_cast<WORD>(bitmap->GetBitsPixel() == 1 ? 1 : 32);
        h.biCompression = BI_RGB;
        h.biSizeImage =
            static_cast<DWORD>(dibpixels::RowBytes(h.biWidth, h.biBitCount) * std::abs(h.biHeight));
        return 1;
    }
    // A size unlike the bitmap's is replaced by the bitmap's, keeping the caller's sign. The row
    // loop below depends on this, because it indexes pixels by format.width.
    if (h.biWidth != bitmap->GetWidth() || std::abs(h.biHeight) != bitmap->GetHeight())
    {
        h.biWidth = bitmap->GetWidth();
        h.biHeight = h.biHeight < 0 ? -bitmap->GetHeight() : bitmap->GetHeight();
    }
    h.biPlanes = 1;
    // 2^bits entries are written into bmiColors, so the caller needs room for that many. biClrUsed
    // is set to 0 so that ReadFormat reads the full table.
    if (h.biBitCount <= 8)
    {
        const std::vector<RGBQUAD> table = TableFor(*bitmap, h.biBitCount);
        std::memcpy(info->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
        h.biClrUsed = 0;
    }
    // Any compression other than bit fields becomes BI_RGB, leaving ReadFormat only uncompressed
    // or bit-field formats to accept.
    if (h.biCompression != BI_BITFIELDS)
        h.biCompression = BI_RGB;
    DibFormat format;
    // The palette read back here is the one WriteRow matches each pixel against at 1, 4 and 8
    // bits.
    if (!dibpixels::ReadFormat(info, usage, format))
        return 0;
    h.biSizeImage = static_cast<DWORD>(format.ImageBytes());
    if (bits == nullptr)
        return 1;
    std::vector<std::uint32_t> pixels;
    bitmap->FlushToBits();
    bitmap->ReadPixels(pixels);
    // Scan line n is the nth stored row: from the bottom of a bottom-up
    // bitmap, from the top of a top-down one.
    const int height = format.height;
    // The range is clamped to the picture: with a height of 100, startScan 90 and scanLines 20
    // copy 10 lines, and a startScan of 100 or more copies none.
    const int first = static_cast<int>(std::min<UINT>(startScan, height));
    const int count = static_cast<int>(std::min<UINT>(scanLines, height - first));
    BYTE* out = static_cast<BYTE*>(bits);
    for (int line = 0; line < count; ++line)
    {
        const int stored = first + line;
        const int y = format.topDown ? stored : height - 1 - stored;
        dibpixels::WriteRow(format, pixels.data() + static_cast<std::size_t>(y) * format.width,
                            out + static_cast<std::size_t>(line) * format.RowBytes());
    }
    return count;
}

int SetDIBits(HDC, HBITMAP handle, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage)
{
    const auto bitmap = CGdiHandle::LookupAs<CBitmapHandle>(handle);
    DibFormat format;
    if (!bitmap || bits == nullptr || !dibpixels::ReadFormat(info, usage, format))
        return 0;
    std::vector<std::uint32_t> pixels;
    bitmap->ReadPixels(pixels);
    // Only the overlap of the two sizes is written. Rows and columns beyond the bitmap are
    // dropped, but the input still advances by whole source rows.
    const int height = std::min(format.height, bitmap->GetHeight());
    const int width = std::min(format.width, bitmap->GetWidth());
    const int first = static_cast<int>(std::min<UINT>(startScan, format.height));
    // The range is clamped against the source's height, not the bitmap's.
    const int count = static_cast<int>(std::min<UINT>(scanLines, format.height - first));
    const BYTE* in = static_cast<const BYTE*>(bits);
    std::vector<std::uint32_t> row(format.width);
    const bool mono = bitmap->IsMonochrome();
    for (int line = 0; line < count; ++line)
    {
        const int stored = first + line;
        const int y = format.topDown ? stored : format.height - 1 - stored;
        if (y >= height)
            continue;
        dibpixels::ReadRow(format, in + static_cast<std::size_t>(line) * format.RowBytes(),
                           row.data());
        for (int x = 0; x < width; ++x)
        {
            std::uint32_t p = row[x];
            if (mono)
            {
                // A pixel turns white when the sum of its channels is at least 383, about half of
                // 765. (128,128,128) sums to 384 and becomes white, while (127,127,128) sums to
                // 382 and becomes black.
                const int sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
                p = sum >= 383 ? 0xFFFFFFFFu : 0xFF000000u;
            }
            // The picture array has the bitmap's layout, so it is indexed with the bitmap's width.
            pixels[static_cast<std::size_t>(y) * bitmap->GetWidth() + x] = p;
        }
    }
    // The whole picture is written back, including rows that were not changed.
    bitmap->WritePixels(pixels);
    return count;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage)
{
    if (header == nullptr)
        return nullptr;
    const auto selected = SelectedBitmap(hdc);
    // The depth follows the bitmap selected in hdc: 1 bit if it is monochrome, otherwise 32. The
    // header's height sign is dropped.
    const bool mono = selected && selected->IsMonochrome();
    auto bitmap =
        CBitmapHandle::CreateDdb(header->biWidth, std::abs(header->biHeight), mono ? 1 : 32);
    if (!bitmap)
        return nullptr;
    HBITMAP handle = static_cast<HBITMAP>(CGdiHandle::Register(bitmap));
    // The lines are counted from info's height, not header's. The handle is returned whatever
    // SetDIBits answers.
    if ((init & CBM_INIT) && bits != nullptr && info != nullptr)
        SetDIBits(hdc, handle, 0, static_cast<UINT>(std::abs(info->bmiHeader.biHeight)), bits, info,
                  usage);
    return handle;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors)
{
    const auto bitmap = SelectedBitmap(hdc);
    // Answers whatever SetColorTable answers, or 0 when no memory context holds a bitmap.
    return bitmap ? static_cast<UINT>(bitmap->SetColorTable(static_cast<int>(start),
                                                            static_cast<int>(count), colors))
                  : 0;
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors)
{
    const auto bitmap = SelectedBitmap(hdc);
    // Only a DIB section answers with its table.
    if (!bitmap || colors == nullptr || !bitmap->IsDibSection())
        return 0;
    const std::vector<RGBQUAD> table = bitmap->GetColorTable();
    if (start >= table.size())
        return 0;
    // Clamped to the table's end: with a 16-entry table, start 10 and count 10 copy 6 entries.
    const UINT n = std::min<UINT>(count, static_cast<UINT>(table.size()) - start);
    std::memcpy(colors, table.data() + start, n * sizeof(RGBQUAD));
    return n;
}
