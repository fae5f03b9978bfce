/*
 * CBitmap creation and access, built on CBitmapHandle. Each creation path builds a handle (a 1- or
 * 32-bit device-dependent bitmap, or a DIB section) and hands it to AttachNew. The accessors find
 * the handle again through BitmapOf and return zero or empty values when the object holds no
 * bitmap. LoadBitmap decodes a registered image and then follows CreateFromDib. ToDib goes the
 * other way: it flushes pending drawing and copies the pixels into a new CDib.
 */
#include "gdi/Bitmap.h"

#include "gdi/BitmapHandle.h"
#include "gdi/BitmapResources.h"
#include "gdi/DC.h"
#include "gdi/DeviceContext.h"
#include "gdi/Dib.h"
#include "gdi/GdiColor.h"

#include <cstring>

namespace
{

// Null when the handle object is not a CBitmapHandle; every caller below treats that as having no
// bitmap.
std::shared_ptr<CBitmapHandle> BitmapOf(const CGdiObject* object)
{
    return std::dynamic_pointer_cast<CBitmapHandle>(object->GetHandleObject());
}

} // namespace

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits)
{
    // Only single-plane 1-, 24- and 32-bit data is accepted. Both 24 and 32 bits are stored on a
    // 32-bit surface.
    if (planes != 1 || (bitCount != 1 && bitCount != 24 && bitCount != 32))
        return FALSE;
    auto bitmap = CBitmapHandle::CreateDdb(width, height, bitCount == 1 ? 1 : 32);
    if (!bitmap)
        return FALSE;
    if (bits != nullptr)
    {
        if (bitCount == 24)
        {
            // Widen 24-bit rows to the 32-bit pixels of the surface.
            const int rowBytes = (width * 24 + 15) / 16 * 2;
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
            const BYTE* source = static_cast<const BYTE*>(bits);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const BYTE* p = source + static_cast<std::size_t>(y) * rowBytes + 3 * x;
                    // The source bytes are blue, green, red; they are packed as opaque 0xFFRRGGBB.
                    pixels[static_cast<std::size_t>(y) * width + x] =
                        0xFF000000u | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) |
                        p[0];
                }
            bitmap->WritePixels(pixels);
        }
        else
            bitmap->SetDdbBits(bits, static_cast<std::size_t>(bitmap->GetDdbRowBytes()) * height);
    }
    return AttachNew(bitmap);
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bitmap)
{
    if (bitmap == nullptr)
        return FALSE;
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel,
                        bitmap->bmBits);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    // A zero width or height gives a 1 x 1 monochrome bitmap whatever the context is.
    if (width == 0 || height == 0)
        return AttachNew(CBitmapHandle::CreateDdb(1, 1, 1));
    bool monochrome = false;
    // The result is monochrome only when the HDC maps to a device context that reports monochrome.
    // A null dc or an unknown HDC gives colour.
    if (dc != nullptr)
        if (const auto device = CDeviceContext::Lookup(dc->GetSafeHdc()))
            monochrome = device->IsMonochrome();
    return AttachNew(CBitmapHandle::CreateDdb(width, height, monochrome ? 1 : 32));
}

BOOL CBitmap::LoadBitmap(UINT resourceId, bool dibSection)
{
    const auto dib = AfxLoadBitmapResource(resourceId);
    // A number with nothing registered, or with an image that cannot be decoded, gives FALSE.
    return dib ? CreateFromDib(*dib, dibSection) : FALSE;
}

BOOL CBitmap::CreateFromDib(const CDib& dib, bool dibSection)
{
    if (dib.IsEmpty())
        return FALSE;
    std::vector<BYTE> storage;
    // storage holds the BITMAPINFO bytes that info points into, so it must stay alive while info
    // is used.
    const BITMAPINFO* info = dib.Info(storage);
    if (dibSection)
    {
        auto bitmap = CBitmapHandle::CreateDibSection(info, DIB_RGB_COLORS);
        // A section whose bits size differs from the image's is refused rather than partly filled.
        if (!bitmap || bitmap->GetDibBitsSize() != dib.GetBitsSize())
            return FALSE;
        std::memcpy(bitmap->GetDibBits(), dib.GetBits(), dib.GetBitsSize());
        // The memcpy changed the bits behind the surface. AcquireSurface sees that m_bits differs
        // from m_synced and pulls the bits into the surface.
        bitmap->AcquireSurface();
        return AttachNew(bitmap);
    }
    // The result is a monochrome DDB only for a 1-bit palette of exactly black then white. A
    // white-then-black or coloured 1-bit image becomes a 32-bit DDB, so its colours survive.
    const bool monochrome =
        dib.GetBitCount() == 1 && dib.GetColors().size() == 2 &&
        gdicolor::Plain(RgbQuadToColor(dib.GetColors()[0])) == RGB(0, 0, 0) &&
        gdicolor::Plain(RgbQuadToColor(dib.GetColors()[1])) == RGB(255, 255, 255);
    auto bitmap = CBitmapHandle::CreateDdb(dib.GetWidth(), dib.GetHeight(), monochrome ? 1 : 32);
    if (!bitmap)
        return FALSE;
    std::vector<std::uint32_t> pixels;
    dib.ReadPixels(pixels);
    // Alpha is forced opaque, the form the surface pixels take.
    for (auto& p : pixels)
        p |= 0xFF000000u;
    bitmap->WritePixels(pixels);
    return AttachNew(bitmap);
}

int CBitmap::GetBitmap(BITMAP* bitmap) const
{
    return GetObject(sizeof *bitmap, bitmap);
}

DWORD CBitmap::GetBitmapBits(DWORD count, void* bits) const
{
    const auto self = BitmapOf(this);
    return self ? static_cast<DWORD>(self->GetDdbBits(bits, count)) : 0;
}

DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits)
{
    const auto self = BitmapOf(this);
    return self ? static_cast<DWORD>(self->SetDdbBits(bits, count)) : 0;
}

CSize CBitmap::GetBitmapDimension() const
{
    const auto self = BitmapOf(this);
    // The stored dimension, or an empty size when there is no bitmap.
    return self ? CSize(self->m_dimension) : CSize();
}

CSize CBitmap::SetBitmapDimension(int width, int height)
{
    const auto self = BitmapOf(this);
    if (!self)
        return CSize();
    const CSize previous(self->m_dimension);
    self->m_dimension = {width, height};
    // Returns the dimension as it was before this call.
    return previous;
}

std::unique_ptr<CDib> CBitmap::ToDib() const
{
    const auto self = BitmapOf(this);
    if (!self)
        return nullptr;
    // Brings the DIB bits, and any drawing the selecting context has queued, up to date before
    // they are copied.
    self->FlushToBits();
    if (self->IsDibSection())
    {
        const DibFormat& format = self->GetDibFormat();
        // The buffer has room for the header plus the largest table of 256 entries, which also
        // covers three masks.
        std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = format.width;
        // A negative height marks top-down rows.
        header.biHeight = format.topDown ? -format.height : format.height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(format.bitCount);
        header.biCompression = BI_RGB;
        // 16- and 32-bit sections carry their masks as BI_BITFIELDS, placed right after the header
        // where a colour table would go.
        if (format.bitCount == 16 || format.bitCount == 32)
        {
            header.biCompression = BI_BITFIELDS;
            std::memcpy(info.data() + sizeof header, format.masks, sizeof format.masks);
        }
        std::memcpy(info.data(), &header, sizeof header);
        const std::vector<RGBQUAD> colors = self->GetColorTable();
        // The header is copied again once biClrUsed is set, so the buffer holds the final count.
        header.biClrUsed = static_cast<DWORD>(colors.size());
        std::memcpy(info.data(), &header, sizeof header);
        if (!colors.empty())
            std::memcpy(info.data() + sizeof header, colors.data(),
                        colors.size() * sizeof(RGBQUAD));
        return CDib::FromPacked(reinterpret_cast<const BITMAPINFO*>(info.data()),
                                self->GetDibBits(), self->GetDibBitsSize(), nullptr);
    }
    std::vector<std::uint32_t> pixels;
    self->ReadPixels(pixels);
    auto dib = std::make_unique<CDib>();
    // In a monochrome DDB, any nonzero RGB becomes index 1 (white); for example, grey 0xFF808080
    // maps to white.
    if (self->IsMonochrome())
    {
        if (!dib->Create(self->GetWidth(), self->GetHeight(), 1,
                         {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}}))
            return nullptr;
        for (int y = 0; y < self->GetHeight(); ++y)
            for (int x = 0; x < self->GetWidth(); ++x)
                dib->SetIndex(
                    x, y,
                    (pixels[static_cast<std::size_t>(y) * self->GetWidth() + x] & 0x00FFFFFF) != 0);
        return dib;
    }
    if (!dib->Create(self->GetWidth(), self->GetHeight(), 24))
        return nullptr;
    for (int y = 0; y < self->GetHeight(); ++y)
    {
        BYTE* row = dib->GetRow(y);
        for (int x = 0; x < self->GetWidth(); ++x)
        {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * self->GetWidth() + x];
            // 24-bit rows take blue, green, red from 0xFFRRGGBB, and the alpha is dropped.
            row[3 * x] = static_cast<BYTE>(p);
            row[3 * x + 1] = static_cast<BYTE>(p >> 8);
            row[3 * x + 2] = static_cast<BYTE>(p >> 16);
        }
    }
    return dib;
}

CBitmap* CBitmap::FromHandle(HBITMAP handle)
{
    // Null when the handle maps to a GDI object that is not a CBitmap.
    return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(handle));
}
