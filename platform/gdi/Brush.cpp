/*
 * Creates brushes by building a CBrushHandle of the requested style and handing it to AttachNew.
 * The two pattern forms first copy the source's pixels into a row-major vector, so later changes
 * to the bitmap or DIB do not reach the brush.
 */
#include "gdi/Brush.h"

#include "gdi/Bitmap.h"
#include "gdi/BitmapHandle.h"
#include "gdi/BrushHandle.h"
#include "gdi/Dib.h"
#include "gdi/SysColors.h"

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    return AttachNew(CBrushHandle::CreateSolid(color));
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color)
{
    return AttachNew(CBrushHandle::CreateHatch(hatch, color));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    if (bitmap == nullptr)
        return FALSE;
    // Only a bitmap whose handle object is a CBitmapHandle can give a pattern.
    const auto source = std::dynamic_pointer_cast<CBitmapHandle>(bitmap->GetHandleObject());
    if (!source)
        return FALSE;
    std::vector<std::uint32_t> pixels;
    source->ReadPixels(pixels);
    // The bitmap's monochrome flag is passed on, so a 1-bit bitmap paints in the context's text
    // and background colours.
    return AttachNew(CBrushHandle::CreatePattern(source->GetWidth(), source->GetHeight(),
                                                 std::move(pixels), source->IsMonochrome()));
}

BOOL CBrush::CreateDIBPatternBrush(const void* packedDib, UINT usage)
{
    if (packedDib == nullptr || usage != DIB_RGB_COLORS)
        return FALSE;
    const auto* info = static_cast<const BITMAPINFO*>(packedDib);
    DibFormat format;
    if (!dibpixels::ReadFormat(info, usage, format))
        return FALSE;
    const int colors = static_cast<int>(format.palette.size());
    // The bits start after the info header, the colour table and, for BI_BITFIELDS, the three
    // 4-byte colour masks. For example, a 40-byte header with 2 colours puts them 48 bytes in.
    const BYTE* bits = static_cast<const BYTE*>(packedDib) + info->bmiHeader.biSize +
                       colors * sizeof(RGBQUAD) +
                       (info->bmiHeader.biCompression == BI_BITFIELDS ? 12 : 0);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(format.width) * format.height);
    for (int y = 0; y < format.height; ++y)
        dibpixels::ReadRow(format, bits + format.RowOffset(y),
                           pixels.data() + static_cast<std::size_t>(y) * format.width);
    // The pattern is stored as colours rather than bits, so it does not follow the context's text
    // and background colours.
    return AttachNew(
        CBrushHandle::CreatePattern(format.width, format.height, std::move(pixels), false));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (brush == nullptr)
        return FALSE;
    switch (brush->lbStyle)
    {
    case BS_SOLID:
        return CreateSolidBrush(brush->lbColor);
    case BS_NULL:
        return AttachNew(CBrushHandle::CreateNull());
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    // BS_PATTERN, BS_DIBPATTERN and any other style are refused here.
    default:
        return FALSE;
    }
}

BOOL CBrush::CreateSysColorBrush(int index)
{
    return CreateSolidBrush(GetSysColor(index));
}

int CBrush::GetLogBrush(LOGBRUSH* brush) const
{
    return GetObject(sizeof *brush, brush);
}

CBrush* CBrush::FromHandle(HBRUSH handle)
{
    return dynamic_cast<CBrush*>(CGdiObject::FromHandle(handle));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    return static_cast<HBRUSH>(CGdiHandle::Register(CBrushHandle::CreateSolid(color)));
}
