/*
 * Draws a picture object onto a device context and supplies the crop handles for clipping
 * outlines. Draw chooses a bitmap, metafile or placeholder path from the picture's kind, then adds
 * the clipping outline. Bitmaps first pass through GetEffectPicture, which fills m_effectCache
 * lazily; the editing commands empty that cache when an effect input changes. DrawBitmap sets up
 * the clip region and tries BlitPicture on the whole cropped part. If that is too large or fails,
 * it falls back to DrawBanded, which cuts bands of stored rows with CutBand. BlitPicture may
 * resample through Cut24 and composites transparent pictures through a CPictureMemory context.
 */
#include "objects/BitmapObj.h"
#include "objects/PicturePrinting.h"

#include "gdi/Bitmap.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "gdi/Rgn.h"
#include "image/Bytes.h"
#include "image/ClipShapes.h"
#include "image/ImageFilters.h"
#include "image/PictureBlit.h"
#include "image/PictureDraw.h"
#include "image/Resample.h"
#include "objects/PicturePlaceholder.h"
#include "objects/TableObj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

const ImageBuffer& CBitmapObj::GetEffectPicture()
{
    const ImageBuffer& picture = GetPicture();
    // Non-bitmaps, and bitmaps with the normal effect at brightness and contrast 50, are returned
    // as they are, so no filtered copy is ever built for them.
    if (dib::KindOf(picture) != dib::kBitmap ||
        (m_nEffect == imagefilter::kNormal && m_nBrightness == 50 && m_nContrast == 50))
        return picture;
    // The filtered copy is built only while the cache is empty. Any change that empties the cache
    // makes the next call rebuild it.
    if (m_effectCache.empty())
    {
        using namespace imagefilter;
        if (m_nEffect == kMonochrome)
            m_effectCache =
                MonochromeConvert(picture, imagefilter::MonoSettings::FromBlock(m_mono));
        else if (m_nEffect == kPhoto)
        {
            // The photo effect works on the crop window when clipping is on, otherwise on the
            // whole picture in pixels.
            const SIZE extent = dib::PictureExtent(picture);
            const RECT whole{0, 0, extent.cx, extent.cy};
            m_effectCache = PhotoEffect(picture, m_bClipping ? RECT(Normalized(m_cropRect)) : whole,
                                        m_nPhotoIndex);
        }
        else
            m_effectCache = ColourEffect(picture, m_nEffect, m_nBrightness, m_nContrast);
    }
    // A filter that yields nothing falls back to the unfiltered picture. The cache stays empty, so
    // the next call tries the filter again.
    return m_effectCache.empty() ? picture : m_effectCache;
}

void CBitmapObj::Draw(CDC* dc, UINT flags)
{
    // A clipped object draws into its own rectangle, an unclipped one into the picture's
    // rectangle.
    const CRect rect = m_bClipping ? GetNormalRect() : PictureRect();
    if (rect.Width() > 0 && rect.Height() > 0)
    {
        const ImageBuffer& picture = GetPicture();
        const dib::PictureKind kind = dib::KindOf(picture);
        if (kind == dib::kBitmap)
            DrawBitmap(dc, rect, flags);
        else if (kind == dib::kPlaceable || kind == dib::kEnhanced)
            DrawMetafile(dc, rect);
        else if (!(picture.empty() && !m_bForeign && IsBound()))
        {
            // A picture in a table cell keeps its placeholder inside the
            // table.
            const auto* table = dynamic_cast<const CTableObj*>(m_pOwner);
            // For a picture owned by a table, the table's rectangle is passed as the limit for the
            // placeholder. Otherwise the placeholder has no limit.
            const CRect cut = table != nullptr ? table->GetNormalRect() : CRect();
            DrawPicturePlaceholder(dc, rect, table != nullptr ? &cut : nullptr);
        }
        // The outline goes on top for every kind of picture, including placeholders.
        DrawClipOutline(dc, rect);
    }
    // The base drawing runs even when the rectangle is empty.
    CTlObj::Draw(dc, flags);
}

namespace
{
// The part `source` (pixels from the top left) of a plain picture in 24 bits.
ImageBuffer Cut24(const ImageBuffer& picture, const CRect& source)
{
    // The rows are copied from a 24-bit conversion, so the source offset is simply 3 bytes per
    // pixel whatever the original depth.
    const ImageBuffer wide = dib::ConvertTo24(picture);
    dib::Layout in;
    if (wide.empty() || !dib::ReadLayout(wide, in))
        return {};
    ImageBuffer out = dib::NewDib24(source.Width(), source.Height());
    if (out.empty())
        return {};
    // The output rows use the padded stride for 24 bits, while each copy moves only 3 × width
    // bytes.
    const std::size_t row = dib::RowBytes(source.Width(), 24);
    // Both buffers store rows bottom-up, so both row indices are flipped. With an input height of
    // 100 and source.top 10, y 0 reads stored row 89 and writes the last output row, which sits 54
    // bytes plus (Height-1)·row into the buffer.
    for (int y = 0; y < source.Height(); ++y)
        std::memcpy(out.data() + 54 + row * (source.Height() - 1 - y),
                    wide.data() + in.bitsOffset + in.rowBytes * (in.height - 1 - (source.top + y)) +
                        3 * source.left,
                    3 * static_cast<std::size_t>(source.Width()));
    return out;
}

// A memory context holding the part `from` (pixels from the top left) of a
// plain picture at its own size.
class CPictureMemory
{
public:
    // The context is screen-compatible and exactly the size of `from`, so the copy is 1:1. An
    // empty `from` or a failed bitmap returns false.
    bool Make(const ImageBuffer& picture, const CRect& from)
    {
        if (from.IsRectEmpty())
            return false;
        m_dc.CreateCompatibleDC(nullptr);
        if (!m_bitmap.CreateCompatibleBitmap(nullptr, from.Width(), from.Height()))
            return false;
        // The previous bitmap is kept so that the destructor can put it back. Its body runs before
        // the members are destroyed, so m_bitmap is out of the context when it is deleted.
        m_old = m_dc.SelectObject(&m_bitmap);
        return picturedraw::StretchPlain(&m_dc, CRect(0, 0, from.Width(), from.Height()), picture,
                                         from, SRCCOPY) != 0;
    }
    ~CPictureMemory()
    {
        if (m_old)
            m_dc.SelectObject(m_old);
    }
    CDC* DC() { return &m_dc; }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
};

// Stored rows [first, first + count) of a plain picture as a picture of its
// own: the same header with the band's height, the same colour table.
ImageBuffer CutBand(const ImageBuffer& picture, const dib::Layout& layout, int first, int count)
{
    // `head` covers everything before the pixel bits: the headers and the colour table. Rows are
    // counted as stored, bottom-up, and the caller keeps first + count within the picture's
    // height.
    const std::size_t head = layout.bitsOffset;
    ImageBuffer band(head + layout.rowBytes * static_cast<std::size_t>(count));
    std::memcpy(band.data(), picture.data(), head);
    std::memcpy(band.data() + head, picture.data() + head + layout.rowBytes * first,
                layout.rowBytes * static_cast<std::size_t>(count));
    // The copied header is patched in three places: the file size, the height and the image size.
    // With rowBytes 300 and count 64, the image size becomes 19200.
    imagebytes::Put32(band.data() + 2, static_cast<unsigned long>(band.size()));
    imagebytes::Put32(band.data() + dib::kFileHeaderSize + 8, static_cast<unsigned long>(count));
    imagebytes::Put32(band.data() + dib::kFileHeaderSize + 20,
                      static_cast<unsigned long>(layout.rowBytes * count));
    return band;
}
} // namespace

bool CBitmapObj::Shows(CDC* dc, const CRect& rect)
{
    // A screen redraws only what was uncovered: a picture wholly outside it
    // is done without being made ready. A printer takes the whole picture.
    CRect box;
    // When the clip box cannot be read, the picture is treated as visible and drawn, never
    // skipped.
    if (dc->GetClipBox(&box) == ERROR)
        return true;
    box.NormalizeRect();
    const CRect target = Normalized(rect);
    CRect visible;
    return visible.IntersectRect(&box, &target) != FALSE;
}

// Both limits start at the same constant. As non-const statics, they can be changed at run time
// for every object.
long long CBitmapObj::s_wholeDrawingPixels = CBitmapObj::kWholeDrawingPixels;
long long CBitmapObj::s_compositePixels = CBitmapObj::kWholeDrawingPixels;

void CBitmapObj::DrawBitmap(CDC* dc, const CRect& rect, UINT flags)
{
    // A printer skips the visibility test.
    if (!dc->IsPrinting() && !Shows(dc, rect))
        return;
    const ImageBuffer& source = GetEffectPicture();
    dib::Layout layout;
    // An unreadable or non-plain layout shows the placeholder instead of the picture.
    if (!dib::ReadLayout(source, layout) || !dib::IsPlain(layout))
    {
        DrawPicturePlaceholder(dc, rect);
        return;
    }
    const CRect whole(0, 0, layout.width, layout.height);
    CRect from = whole;
    // `from` is in pixels from the top left. A crop window that lies wholly outside the picture
    // falls back to the whole picture rather than drawing nothing.
    if (m_bClipping)
    {
        const RECT crop = Normalized(m_cropRect);
        from.IntersectRect(&crop, &whole);
        if (from.IsRectEmpty())
            from = whole;
    }
    // Saving the context lets the clip selection below be undone on every path at RestoreDC.
    const int saved = dc->SaveDC();
    // The clipping shape of the whole drawing, also when it is drawn in
    // bands; a transparent picture takes it into its mask.
    CRgn region;
    const bool clipped = MakeClipRegion(dc, rect, region);
    // A transparent picture does not select the region. It passes the region to the composite as
    // its mask instead.
    if (clipped && !m_bTransparent)
        dc->SelectClipRgn(&region, RGN_AND);
    const CRgn* clip = clipped ? &region : nullptr;
    // The test counts source pixels of the shown part: 4000 × 3000 gives 12,000,000, which is
    // compared with s_wholeDrawingPixels. A whole blit that fails still falls through to the
    // bands.
    const bool wholeFits =
        static_cast<long long>(from.Width()) * from.Height() <= s_wholeDrawingPixels;
    const bool drawn = (wholeFits && BlitPicture(dc, rect, flags, source, from, clip)) ||
                       DrawBanded(dc, rect, flags, source, from, clip);
    if (!drawn)
        DrawPicturePlaceholder(dc, rect);
    dc->RestoreDC(saved);
}

bool CBitmapObj::DrawBanded(CDC* dc, const CRect& rect, UINT flags, const ImageBuffer& picture,
                            const CRect& from, const CRgn* clip)
{
    dib::Layout layout;
    if (!dib::ReadLayout(picture, layout) || !dib::IsPlain(layout) || from.Height() <= 0)
        return false;
    bool any = false;
    // Bands of stored rows from the bottom one up, each starting a few rows
    // before the end of the one below, so that the seams are drawn over.
    for (int first = 0; first < layout.height; first += kBandRows - kBandOverlap)
    {
        const int count = std::min(kBandRows, layout.height - first);
        // The band's rows counted from the top, cut to the shown part.
        const int top = std::max(layout.height - first - count, static_cast<int>(from.top));
        const int bottom = std::min(layout.height - first, static_cast<int>(from.bottom));
        if (top < bottom)
        {
            const int storedFirst = layout.height - bottom;
            const ImageBuffer band = CutBand(picture, layout, storedFirst, bottom - top);
            CRect to = rect;
            // Each band's target is the rectangle's share for its rows, scaled by MulDiv. The
            // shared rows are drawn twice, which covers any rounding gap at the seams.
            to.top = rect.top + MulDiv(rect.Height(), top - from.top, from.Height());
            to.bottom = rect.top + MulDiv(rect.Height(), bottom - from.top, from.Height());
            // Inside the band, the source rectangle keeps the crop's columns and spans all of the
            // band's rows.
            if (to.Height() > 0 && BlitPicture(dc, to, flags, band,
                                               CRect(from.left, 0, from.right, bottom - top), clip))
                any = true;
        }
        // Stopping after the band that reaches the top avoids one more band lying wholly inside
        // rows already drawn. The loop condition alone would still admit it.
        if (first + count >= layout.height)
            break;
    }
    return any;
}

bool CBitmapObj::BlitPicture(CDC* dc, const CRect& rect, UINT flags, const ImageBuffer& picture,
                             CRect from, const CRgn* clip)
{
    dib::Layout layout;
    if (!dib::ReadLayout(picture, layout) || !dib::IsPlain(layout))
        return false;
    const ImageBuffer* source = &picture;
    CRect device = rect;
    dc->LPtoDP(&device);
    device.NormalizeRect();

    ImageBuffer local;
    const bool monochrome = layout.bitCount == 1;
    // A difference of one device pixel in either direction still counts as an unscaled copy.
    const bool differs = std::abs(device.Width() - from.Width()) > 1 ||
                         std::abs(device.Height() - from.Height()) > 1;
    const int oldMode = dc->GetStretchBltMode();
    // HALFTONE is set only for a scaled copy. It is left out for flag 0x100 with a 1-bit picture,
    // for transparent pictures and for printer mode 1.
    if (differs && !((flags & 0x100) && monochrome) && !m_bTransparent &&
        pictureprinting::PrinterMode() != 1)
        dc->SetStretchBltMode(HALFTONE);

    // With flag 0x10000, the cut is resampled to the device size and then converted with
    // MonoSettings method 1. The scale is given in percent: from 200 to 600 pixels is 300.0. A
    // failed resample converts the unscaled cut.
    if ((flags & 0x10000) && device.Width() > 0 && device.Height() > 0)
    {
        // Single-colour output: dithered at the size it prints.
        const ImageBuffer cut = Cut24(*source, from);
        local = imagefilter::Resample24(cut, device.Width(), device.Height(),
                                        device.Width() * 100.0 / from.Width(),
                                        device.Height() * 100.0 / from.Height());
        imagefilter::MonoSettings settings;
        settings.method = 1;
        local = imagefilter::MonochromeConvert(local.empty() ? cut : local, settings);
        if (!local.empty())
        {
            source = &local;
            // On success, `from` becomes the whole new picture, so the stretch that follows is
            // close to 1:1.
            from = CRect(0, 0, dib::PictureExtent(local).cx, dib::PictureExtent(local).cy);
        }
    }
    else if (dc->IsPrinting() && (flags & 0x400) && !m_bTransparent &&
             pictureprinting::PrinterPermitsResampling())
    {
        // Printers get the picture resampled to their own pixels.
        const int sx = device.Width() * 100 / std::max(from.Width(), 1);
        const int sy = device.Height() * 100 / std::max(from.Height(), 1);
        if ((sx != 100 || sy != 100) && sx >= 1 && sy >= 1)
        {
            const ImageBuffer cut = Cut24(*source, from);
            local = imagefilter::Resample24(
                cut, static_cast<int>(std::lround(from.Width() * sx / 100.0)),
                static_cast<int>(std::lround(from.Height() * sy / 100.0)), sx, sy);
            if (!local.empty())
            {
                source = &local;
                from = CRect(0, 0, dib::PictureExtent(local).cx, dib::PictureExtent(local).cy);
            }
        }
    }

    bool drawn = false;
    // The composite works at the target's device size: one too large for a
    // whole drawing is left to the bands.
    const bool compositeFits =
        static_cast<long long>(device.Width()) * device.Height() <= s_compositePixels;
    if (m_bTransparent)
    {
        CPictureMemory memory;
        // The part is first copied into a memory context at its own size. The composite then
        // stretches it to `rect`, keys out m_crTransparent and masks with the clip region.
        if (compositeFits && memory.Make(*source, from))
        {
            pictureblit::Composite composite;
            composite.to = rect;
            composite.from = CRect(0, 0, from.Width(), from.Height());
            composite.transparent = true;
            composite.key = m_crTransparent;
            composite.clip = clip;
            const SIZE done = pictureblit::DrawComposite(dc, memory.DC(), composite);
            // The composite counts as drawn when either reported extent is non-zero.
            drawn = done.cx != 0 || done.cy != 0;
        }
    }
    else
    {
        drawn = picturedraw::StretchPlain(dc, rect, *source, from, SRCCOPY) != 0;
        // A target that refuses the whole stretch may take it in tiles.
        CPictureMemory memory;
        // The memory copy is made only after the direct stretch has failed.
        if (!drawn && memory.Make(*source, from))
            drawn =
                pictureblit::TiledStretchBlt(dc, {rect.left, rect.top, rect.Width(), rect.Height()},
                                             memory.DC(), {0, 0, from.Width(), from.Height()});
    }
    // The stretch mode read at the start is put back on every path.
    dc->SetStretchBltMode(oldMode);
    return drawn;
}

void CBitmapObj::DrawMetafile(CDC* dc, const CRect& rect)
{
    // Played into the rectangle; a metafile takes no clipping shape.
    if (!picturedraw::PlayMetafile(dc, rect, GetPicture(), nullptr))
        DrawPicturePlaceholder(dc, rect);
}

void CBitmapObj::DrawClipOutline(CDC* dc, const CRect& rect)
{
    // There is no outline without clipping, and none for pen style 5.
    if (!m_bClipping || m_logpen.lopnStyle == 5)
        return;
    CPen pen(m_logpen.lopnStyle, m_logpen.lopnWidth.x, m_logpen.lopnColor);
    CPen* oldPen = dc->SelectObject(&pen);
    // The null brush keeps the shape from being filled over the picture.
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    const std::vector<POINT> outline = GetClipOutline(rect);
    // Shape 1 is drawn as an ellipse. Other shapes use the outline polygon when it has at least
    // three points, otherwise the rectangle.
    if (m_nClipShape == 1)
        dc->Ellipse(&rect);
    else if (outline.size() >= 3)
        dc->Polygon(outline.data(), static_cast<int>(outline.size()));
    else
        dc->Rectangle(&rect);
    // The brush and the pen are put back in reverse order of selection.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

std::vector<POINT> CBitmapObj::GetClipOutline(const CRect& rect) const
{
    return clipshape::Outline(m_nClipShape, rect, m_nRotation);
}

namespace
{
// The crop-mode handles of a bitmap clipped to an outline shape; empty
// when the rectangle's own handles apply.
std::vector<POINT> OutlineHandles(const CBitmapObj& bitmap, int mode)
{
    // Outline handles exist only in crop mode, for a clipped bitmap whose shape is an outline.
    // GetPicture is not const, hence the cast.
    if (mode != CBitmapObj::kCropMode || !bitmap.m_bClipping ||
        !clipshape::IsOutline(bitmap.m_nClipShape) ||
        dib::KindOf(const_cast<CBitmapObj&>(bitmap).GetPicture()) != dib::kBitmap)
        return {};
    // The points follow the object's rectangle and rotation, not the crop window in pixels.
    return clipshape::HandlePoints(bitmap.m_nClipShape, bitmap.GetNormalRect(), bitmap.m_nRotation);
}
} // namespace

int CBitmapObj::GetHandleCount(int mode) const
{
    const std::vector<POINT> points = OutlineHandles(*this, mode);
    // When there are no outline handles, the base class counts the handles.
    return points.empty() ? CImageObj::GetHandleCount(mode) : static_cast<int>(points.size());
}

POINT CBitmapObj::GetHandlePoint(int handle, int mode) const
{
    const std::vector<POINT> points = OutlineHandles(*this, mode);
    // Handles are numbered from 1. A number outside the outline's range is answered by the base
    // class.
    if (handle < 1 || handle > static_cast<int>(points.size()))
        return CImageObj::GetHandlePoint(handle, mode);
    return points[static_cast<std::size_t>(handle - 1)];
}

int CBitmapObj::CropEdgeHandle(int handle) const
{
    // Without outline handles, the number passes through unchanged. An out-of-range number maps to
    // 0, which moves no edge, so MoveHandleTo refuses it.
    const std::vector<POINT> points = OutlineHandles(*this, kCropMode);
    if (points.empty())
        return handle;
    if (handle < 1 || handle > static_cast<int>(points.size()))
        return 0;
    return clipshape::EdgeHandleAt(points[static_cast<std::size_t>(handle - 1)], GetNormalRect());
}

bool CBitmapObj::MakeClipRegion(CDC* dc, const CRect& rect, CRgn& region) const
{
    // Without clipping, no region is made and the caller selects none.
    if (!m_bClipping)
        return false;
    CRect device = rect;
    dc->LPtoDP(&device);
    device.NormalizeRect();
    // The ellipse uses the rectangle in device units.
    if (m_nClipShape == 1)
        return region.CreateEllipticRgnIndirect(&device);
    std::vector<POINT> outline = GetClipOutline(rect);
    if (outline.size() >= 3)
    {
        // Turned and fitted in label units, as the object itself turns.
        dc->LPtoDP(outline.data(), static_cast<int>(outline.size()));
        return region.CreatePolygonRgn(outline.data(), static_cast<int>(outline.size()), ALTERNATE);
    }
    // A shape with fewer than three outline points clips to the rectangle.
    return region.CreateRectRgnIndirect(&device);
}
