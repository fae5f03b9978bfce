/*
 * Draws pictures held in memory into a device context. StretchPlain gives a plain bitmap to
 * StretchDIBits with its header and colour table copied to an aligned block. PlayMetafile renders
 * a metafile at the target's device size and lays it down as a mask with SRCAND, then its colours
 * with SRCPAINT. DrawPicture picks one of the two by the picture's kind.
 */
#include "image/PictureDraw.h"

#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Rgn.h"
#include "image/MetafilePlayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The header and colour table of a plain picture in a block of their own,
// so that the fields are aligned for the drawing layer.
std::vector<BYTE> InfoBlock(ByteView picture, const dib::Layout& layout)
{
    std::vector<BYTE> info(40 + static_cast<std::size_t>(layout.tableEntries) * 4, 0);
    std::memcpy(info.data(), picture.data() + dib::kFileHeaderSize, 40);
    // The size field is forced to 40 so the block reads as a plain info header whatever header
    // size the file stated.
    info[0] = 40;
    info[1] = info[2] = info[3] = 0;
    std::memcpy(info.data() + 40, picture.data() + layout.tableOffset,
                static_cast<std::size_t>(layout.tableEntries) * 4);
    return info;
}

CRect DeviceRect(CDC* dc, const RECT& rect)
{
    CRect device(rect);
    dc->LPtoDP(&device);
    device.NormalizeRect();
    return device;
}
} // namespace

namespace picturedraw
{
int StretchPlain(CDC* dc, const RECT& to, ByteView picture, const RECT& from, DWORD rop)
{
    dib::Layout layout;
    if (!dib::ReadLayout(picture, layout) || !dib::IsPlain(layout))
        return 0;
    const std::vector<BYTE> info = InfoBlock(picture, layout);
    // StretchDIBits counts source rows from the bottom, so a `from` measured from the top starts
    // at height - from.bottom: in a 100-row picture, rows 10 to 30 start at row 70.
    return dc->StretchDIBits(to.left, to.top, to.right - to.left, to.bottom - to.top, from.left,
                             layout.height - from.bottom, from.right - from.left,
                             from.bottom - from.top, picture.data() + layout.bitsOffset,
                             reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, rop);
}

bool PlayMetafile(CDC* dc, const RECT& rect, ByteView metafile, CRgn* clip)
{
    const CRect device = DeviceRect(dc, rect);
    const int width = std::min(device.Width(), metafileplayer::kMaxSide);
    const int height = std::min(device.Height(), metafileplayer::kMaxSide);
    std::vector<std::uint32_t> pixels;
    if (width <= 0 || height <= 0 || !metafileplayer::Play(metafile, width, height, pixels))
        return false;
    // What the metafile covers (at least half) is drawn over the background
    // as the transparent colour is: a mask that keeps the background where
    // it is white, then the colours, black there.
    ImageBuffer mask = dib::NewDib24(width, height);
    ImageBuffer colours = dib::NewDib24(width, height);
    dib::Layout layout;
    if (mask.empty() || colours.empty() || !dib::ReadLayout(colours, layout))
        return false;
    for (int y = 0; y < height; ++y)
    {
        // Rows are bottom-up; the mask uses the colours' layout because both were made the same
        // size.
        const std::size_t row = layout.bitsOffset + layout.rowBytes * (height - 1 - y);
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            const unsigned a = p >> 24;
            // Covered pixels are divided back by alpha with rounding, (c * 255 + a / 2) / a:
            // channel 64 at alpha 128 gives (16320 + 64) / 128 = 128.
            BYTE* c = colours.data() + row + 3 * x;
            if (a < 128)
            {
                std::memset(mask.data() + row + 3 * x, 255, 3);
                continue;
            }
            // Cairo's pixels are premultiplied by their alpha.
            for (int i = 0; i < 3; ++i)
                c[i] =
                    static_cast<BYTE>(std::min(255u, (((p >> (8 * i)) & 0xFF) * 255 + a / 2) / a));
        }
    }
    const RECT whole{0, 0, width, height};
    // SaveDC and RestoreDC bracket the clip so the caller's clipping comes back unchanged.
    const int saved = dc->SaveDC();
    if (clip != nullptr)
        dc->SelectClipRgn(clip, RGN_AND);
    StretchPlain(dc, rect, mask, whole, SRCAND);
    StretchPlain(dc, rect, colours, whole, SRCPAINT);
    dc->RestoreDC(saved);
    return true;
}

bool DrawPicture(CDC* dc, const RECT& rect, ByteView picture)
{
    const dib::PictureKind kind = dib::KindOf(picture);
    if (kind == dib::kPlaceable || kind == dib::kEnhanced)
        return PlayMetafile(dc, rect, picture);
    dib::Layout layout;
    if (kind != dib::kBitmap || !dib::ReadLayout(picture, layout) || !dib::IsPlain(layout))
        return false;
    const CRect device = DeviceRect(dc, rect);
    const int oldMode = dc->GetStretchBltMode();
    // Within one device pixel of the bitmap's size the current mode is kept, so near 1:1 drawing
    // is not halftoned.
    if (std::abs(device.Width() - layout.width) > 1 ||
        std::abs(device.Height() - layout.height) > 1)
        dc->SetStretchBltMode(HALFTONE);
    const int rows =
        StretchPlain(dc, rect, picture, RECT{0, 0, layout.width, layout.height}, SRCCOPY);
    dc->SetStretchBltMode(oldMode);
    return rows != 0;
}
} // namespace picturedraw
