/*
 * Stretches pictures onto a device in pieces and composites them through a mask. Tiles cuts a
 * target rectangle (x, y, width, height; a negative size mirrors) into pieces, and TiledStretchBlt
 * blits each piece as a fallback when one large stretch fails. DrawComposite stretches the picture
 * into an off-screen copy and builds a monochrome mask from the clip region and the key colour. It
 * blacks out the copy where the mask is white, then ANDs the mask into the target and ORs the copy
 * over it.
 */
#include "image/PictureBlit.h"

#include "gdi/Bitmap.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Rgn.h"

#include <algorithm>
#include <cstdlib>

namespace pictureblit
{

std::vector<Tile> Tiles(const RECT& to, const RECT& from)
{
    // RECTs here hold x, y, width, height.
    const int width = to.right;
    const int height = to.bottom;
    std::vector<Tile> tiles;
    if (width == 0 || height == 0)
        return tiles;
    // Tiles are walked in absolute sizes; the sign is put back on each target tile, so a mirrored
    // target stays mirrored.
    const int signX = width < 0 ? -1 : 1;
    const int signY = height < 0 ? -1 : 1;
    const int w = std::abs(width);
    const int h = std::abs(height);
    for (int dy = 0; dy < h; dy += kTile)
        for (int dx = 0; dx < w; dx += kTile)
        {
            const int tw = std::min(kTile, w - dx);
            const int th = std::min(kTile, h - dy);
            // Source offsets scale by source over target size: a target width of 300 on a source
            // width of 150 maps dx 200 to sx 100.
            const int sx = MulDiv(dx, from.right, w);
            const int sy = MulDiv(dy, from.bottom, h);
            // Clamped so rounding never reads past the source's end. A last piece can come out
            // zero wide.
            const int sw = std::min(MulDiv(tw, from.right, w), from.right - sx);
            const int sh = std::min(MulDiv(th, from.bottom, h), from.bottom - sy);
            tiles.push_back({{to.left + signX * dx, to.top + signY * dy, signX * tw, signY * th},
                             {from.left + sx, from.top + sy, sw, sh}});
        }
    return tiles;
}

BOOL TiledStretchBlt(CDC* target, const RECT& to, CDC* source, const RECT& from)
{
    BOOL all = TRUE;
    // Tiles with an empty source are skipped. One failed tile makes the result FALSE, but the rest
    // are still drawn.
    for (const Tile& t : Tiles(to, from))
        if (t.from.right > 0 && t.from.bottom > 0 &&
            !target->StretchBlt(t.to.left, t.to.top, t.to.right, t.to.bottom, source, t.from.left,
                                t.from.top, t.from.right, t.from.bottom, SRCCOPY))
            all = FALSE;
    return all;
}

namespace
{
// A memory context like the target with a bitmap of its own selected.
struct CompositeBitmap
{
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;

    bool Make(CDC* target, int width, int height, bool monochrome)
    {
        dc.CreateCompatibleDC(target);
        const BOOL made = monochrome ? bitmap.CreateBitmap(width, height, 1, 1, nullptr)
                                     : bitmap.CreateCompatibleBitmap(target, width, height);
        if (!made)
            return false;
        // On failure nothing is selected and old stays null, so the destructor leaves the context
        // alone.
        old = dc.SelectObject(&bitmap);
        return true;
    }
    ~CompositeBitmap()
    {
        // Puts back the original bitmap, so the bitmap is no longer selected when it is destroyed.
        if (old)
            dc.SelectObject(old);
    }
};
} // namespace

SIZE DrawComposite(CDC* target, CDC* picture, const Composite& c)
{
    CRect device(c.to);
    // The bitmaps are sized in device pixels, so the logical target is converted first.
    target->LPtoDP(&device);
    device.NormalizeRect();
    const int width = device.Width();
    const int height = device.Height();
    // Room for a tenth more than the target takes, as the mask blit may be
    // retried at other sizes.
    const int roomX = static_cast<int>(width * 1.1);
    const int roomY = static_cast<int>(height * 1.1);
    CompositeBitmap mask, inverted, copy;
    if (width <= 0 || height <= 0 || !mask.Make(target, roomX, roomY, true) ||
        !inverted.Make(target, roomX, roomY, true) || !copy.Make(target, roomX, roomY, false))
        return {0, 0};
    // With a key colour, COLORONCOLOR copies pixels unblended, so the key still matches exactly;
    // HALFTONE would average it away.
    copy.dc.SetStretchBltMode(c.transparent ? COLORONCOLOR : HALFTONE);

    // The picture at the target's size.
    const RECT& f = c.from;
    const int fw = f.right - f.left;
    const int fh = f.bottom - f.top;
    // Falls back to tiles when one large stretch fails; the fallback's own result is not checked.
    if (!copy.dc.StretchBlt(0, 0, width, height, picture, f.left, f.top, fw, fh, SRCCOPY))
        TiledStretchBlt(&copy.dc, {0, 0, width, height}, picture, {f.left, f.top, fw, fh});

    // The mask: white where the background stays (the key colour, outside
    // the clipping region), black where the picture goes.
    if (c.clip)
    {
        mask.dc.PatBlt(0, 0, roomX, roomY, WHITENESS);
        CRgn local;
        local.CreateRectRgn(0, 0, 0, 0);
        local.CopyRgn(c.clip);
        // The region is in device coordinates and is moved to the bitmap's origin. Inside it the
        // mask turns black, and outside it stays white.
        local.OffsetRgn(-device.left, -device.top);
        mask.dc.SelectClipRgn(&local);
        mask.dc.PatBlt(0, 0, roomX, roomY, BLACKNESS);
    }
    if (c.transparent)
    {
        const COLORREF oldBk = copy.dc.SetBkColor(c.key);
        // A colour-to-monochrome blit turns pixels of the background colour white and all others
        // black. The clip is still selected, so keying only applies inside the region.
        mask.dc.BitBlt(0, 0, width, height, &copy.dc, 0, 0, SRCCOPY);
        copy.dc.SetBkColor(oldBk);
    }
    mask.dc.SelectClipRgn(nullptr);

    // The picture black where the mask is white.
    inverted.dc.BitBlt(0, 0, roomX, roomY, &mask.dc, 0, 0, NOTSRCCOPY);
    // The inverted mask is white where the picture goes, so AND keeps the copy there and zeroes it
    // elsewhere.
    copy.dc.BitBlt(0, 0, roomX, roomY, &inverted.dc, 0, 0, SRCAND);

    // Both then go at the target's own scale.
    for (CDC* dc : {&copy.dc, &mask.dc})
    {
        // Both bitmaps take the target's mapping, so the blits below can use the target's logical
        // coordinates.
        dc->SetMapMode(target->GetMapMode());
        dc->SetWindowExt(target->GetWindowExt());
        dc->SetViewportExt(target->GetViewportExt());
    }
    // A monochrome source blitted onto colour takes white from the background colour and black
    // from the text colour; white and black keep the mask as it is.
    const COLORREF oldBk = target->SetBkColor(0xFFFFFF);
    const COLORREF oldText = target->SetTextColor(0);
    auto blit = c.maskBlit ? c.maskBlit
                           : [](CDC* t, int x, int y, int w, int h, CDC* s, DWORD rop)
    { return t->BitBlt(x, y, w, h, s, 0, 0, rop); };
    int w = c.to.right - c.to.left;
    int h = c.to.bottom - c.to.top;
    // Each failed mask blit shrinks both sides by one, up to kMaskRetries times; after two
    // failures w and h are each 2 smaller. The final size is used for the copy as well.
    for (int attempt = 0;
         !blit(target, c.to.left, c.to.top, w, h, &mask.dc, SRCAND) && attempt < kMaskRetries;
         ++attempt)
    {
        --w;
        --h;
    }
    target->SetBkColor(oldBk);
    target->SetTextColor(oldText);
    // OR paints the picture into the holes the mask cut. Where the copy is black, the target is
    // left unchanged.
    target->BitBlt(c.to.left, c.to.top, w, h, &copy.dc, 0, 0, SRCPAINT);
    return {w, h};
}

} // namespace pictureblit
