#pragma once
// CBitmap: a bitmap object: device-dependent (monochrome or colour), a DIB
// section, or one of the program's own images (LoadBitmap).

#include "base/Size.h"
#include "gdi/GdiObject.h"

#include <memory>

class CDC;
class CDib;

class CBitmap : public CGdiObject
{
public:
    // Planes must be 1; 1 bit a pixel gives a monochrome bitmap (a set bit
    // is white), 24 or 32 bits a colour one. Rows of `bits` are padded to 2
    // bytes; without bits the bitmap is black.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
    BOOL CreateBitmapIndirect(const BITMAP* bitmap);
    // A bitmap like the one the context draws on: monochrome for a memory
    // context holding a monochrome bitmap, colour otherwise. A zero size
    // gives a 1 x 1 monochrome bitmap, as in Win32.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateDiscardableBitmap(CDC* dc, int width, int height)
    {
        return CreateCompatibleBitmap(dc, width, height);
    }
    // One of the program's images, registered under its resource number
    // (BitmapResources.h); a DIB section of the image's own depth when
    // asked, else a device-dependent bitmap (monochrome for a 1-bit image).
    BOOL LoadBitmap(UINT resourceId, bool dibSection = false);
    // A copy of a picture, as a DIB section of its depth or as a
    // device-dependent colour bitmap.
    BOOL CreateFromDib(const CDib& dib, bool dibSection);

    int GetBitmap(BITMAP* bitmap) const;
    DWORD GetBitmapBits(DWORD count, void* bits) const;
    DWORD SetBitmapBits(DWORD count, const void* bits);
    CSize GetBitmapDimension() const;
    CSize SetBitmapDimension(int width, int height);

    // The picture: a DIB section in its own format, a monochrome bitmap in
    // 1 bit (black, white), a colour one in 24 bits. Null without a bitmap.
    std::unique_ptr<CDib> ToDib() const;

    static CBitmap* FromHandle(HBITMAP handle);
};
