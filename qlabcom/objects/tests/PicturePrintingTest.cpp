// What the picture object answers and draws under the application's
// printer mode and its printer's permission, which clipboard format its
// paste takes, and a device bitmap pasted into it.

#include "objects/PicturePrinting.h"
#include "base/MemFile.h"
#include "gdi/Bitmap.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "image/DibBuffer.h"
#include "objects/BitmapObj.h"
#include "objects/ClipboardPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace
{
// Sets the printer mode and permission for one test.
struct PrinterState
{
    // Both settings are process-wide, so each state is scoped: the destructor sets the mode back
    // to 0 and clears the permission callback before the next case or test runs.
    PrinterState(int mode, bool permits)
    {
        pictureprinting::PrinterMode() = mode;
        pictureprinting::ResamplingPermission() = [permits] { return permits; };
    }
    ~PrinterState()
    {
        pictureprinting::PrinterMode() = 0;
        pictureprinting::ResamplingPermission() = nullptr;
    }
};

// 6 x 4 pixels of distinct colours.
CDib Colours()
{
    // Pixel (x, y) gets RGB(40x, 60y, 25(x + y)), so red fixes x and green fixes y and all 24
    // colours differ; for example (5, 3) is RGB(200, 180, 200).
    CDib dib;
    dib.Create(6, 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            dib.SetPixel(x, y, RGB(x * 40, y * 60, (x + y) * 25));
    return dib;
}

// The object and its picture rectangle fill the whole 41 x 27 device, which is no whole multiple
// of 6 x 4, so a stretch must repeat or blend pixels; the green paper shows any part left undrawn.
std::vector<std::uint32_t> Drawn(const CDib& picture, UINT flags, bool printing)
{
    CBitmapObj bitmap;
    bitmap.m_rect = CRect(0, 0, 41, 27);
    bitmap.m_pictureRect = bitmap.m_rect;
    bitmap.SetPicture(dib::FromDib(picture));
    CImageDC dc(41, 27, RGB(0, 128, 0));
    dc.m_bPrinting = printing;
    bitmap.Draw(&dc, flags);
    dc.Flush();
    std::vector<std::uint32_t> pixels;
    dc.ToDib()->ReadPixels(pixels);
    return pixels;
}
} // namespace

TEST(PicturePrinting, OutlineClippingAnswersByPrinterMode)
{
    // With permission granted throughout, query 33 gives 1 in mode 0 for shapes 0 and 5, 1 in mode
    // 1 for shapes 0 and 1 but 0 for 2 and 7, and 1 again in mode 2 for shape 7.
    const struct
    {
        int mode;
        int shape;
        int answer;
    } cases[] = {
        {0, 0, 1}, {0, 5, 1}, {1, 0, 1}, {1, 1, 1}, {1, 2, 0}, {1, 7, 0}, {2, 7, 1},
    };
    for (const auto& c : cases)
    {
        PrinterState state(c.mode, true);
        CBitmapObj bitmap;
        bitmap.m_nClipShape = c.shape;
        EXPECT_EQ(bitmap.QueryState(33), c.answer) << "mode " << c.mode << ", shape " << c.shape;
    }
}

TEST(PicturePrinting, ResamplingOnlyWhereThePrinterPermitsIt)
{
    const CDib picture = Colours();
    const std::vector<std::uint32_t> plain = Drawn(picture, 0, true);
    std::vector<std::uint32_t> resampled;
    {
        PrinterState state(0, true);
        // The state lives only in this block, so the refused case below starts again from mode 0
        // with its own callback.
        resampled = Drawn(picture, 0x400, true);
    }
    EXPECT_NE(resampled, plain);
    {
        // Refused: the printer gets the picture as a plain stretch.
        PrinterState state(0, false);
        EXPECT_EQ(Drawn(picture, 0x400, true), plain);
    }
}

TEST(PicturePrinting, PrinterModeOneStretchesWithoutSmoothing)
{
    const CDib picture = Colours();
    // The smoothed reference is a screen draw under no PrinterState, so mode 1 is the only
    // difference in the draw that follows.
    const std::vector<std::uint32_t> smoothed = Drawn(picture, 0, false);
    PrinterState state(1, true);
    const std::vector<std::uint32_t> unsmoothed = Drawn(picture, 0, false);
    EXPECT_NE(unsmoothed, smoothed);
    // Unsmoothed, every pixel is one of the picture's own colours.
    for (const std::uint32_t pixel : unsmoothed)
    {
        bool own = false;
        for (int y = 0; y < 4 && !own; ++y)
            for (int x = 0; x < 6 && !own; ++x)
            {
                const COLORREF c = picture.GetPixel(x, y);
                // Read pixels keep red in bits 16 to 23 and blue in the low byte, the reverse of a
                // COLORREF, so the picture's colour is rebuilt in that order and the read pixel's
                // top byte is masked off before comparing.
                own = (pixel & 0xFFFFFF) == (std::uint32_t(GetRValue(c)) << 16 |
                                             std::uint32_t(GetGValue(c)) << 8 | GetBValue(c));
            }
        ASSERT_TRUE(own) << std::hex << pixel;
    }
}

TEST(BitmapPaste, TakesTheFirstFormatOnOfferOrTheOneAskedFor)
{
    using CP = ClipboardPicture;
    // With nothing asked for, an enhanced metafile wins over a DIB, a metafile picture over a
    // device bitmap and a DIB over a device bitmap, while text alone gives 0; a format asked for
    // is taken when offered and gives 0 when not.
    const struct
    {
        const char* what;
        int wanted;
        std::vector<UINT> offered;
        int answer;
    } cases[] = {
        {"nothing on offer", 0, {}, 0},
        {"text only", 0, {1}, 0},
        {"a DIB and an enhanced metafile", 0, {CP::kDib, CP::kEnhMetafile}, int(CP::kEnhMetafile)},
        {"a device bitmap and a metafile picture",
         0,
         {CP::kBitmap, CP::kMetafilePict},
         int(CP::kMetafilePict)},
        {"a DIB and a device bitmap", 0, {CP::kBitmap, CP::kDib}, int(CP::kDib)},
        {"a device bitmap", 0, {CP::kBitmap}, int(CP::kBitmap)},
        {"the DIB asked for", int(CP::kDib), {CP::kEnhMetafile, CP::kDib}, int(CP::kDib)},
        {"a format asked for and not offered", int(CP::kDib), {CP::kEnhMetafile}, 0},
    };
    CBitmapObj bitmap;
    // The offered list goes in through a non-const pointer, hence the const_cast on each case's
    // list.
    for (const auto& c : cases)
        EXPECT_EQ(bitmap.QueryState(2, c.wanted, const_cast<std::vector<UINT>*>(&c.offered)),
                  c.answer)
            << c.what;
    EXPECT_EQ(bitmap.QueryState(2, 0, nullptr), 0);
}

TEST(BitmapPaste, DeviceBitmapBecomesThePicture)
{
    CMemFile none;
    CBitmapObj bitmap;
    bitmap.m_rect = CRect(10, 20, 110, 80);
    // No bitmap with the format: refused, nothing changed.
    EXPECT_FALSE(bitmap.ReplaceData(&none, ClipboardPicture::kBitmap, nullptr));
    EXPECT_TRUE(bitmap.GetPicture().empty());

    const CDib picture = Colours();
    CBitmap device;
    ASSERT_TRUE(device.CreateFromDib(picture, false));
    // For this format the data pointer carries the CBitmap object itself rather than encoded
    // bytes, hence the reinterpret_cast.
    ASSERT_TRUE(bitmap.ReplaceData(&none, ClipboardPicture::kBitmap,
                                   reinterpret_cast<const BYTE*>(&device)));
    EXPECT_EQ(dib::KindOf(bitmap.GetPicture()), dib::kBitmap);
    EXPECT_EQ(dib::PictureExtent(bitmap.GetPicture()).cx, 6);
    EXPECT_EQ(dib::PictureExtent(bitmap.GetPicture()).cy, 4);
    // The crop spans the whole 6 x 4 picture in its own pixels while the picture rectangle keeps
    // the object's (10, 20, 110, 80), so the pasted bitmap fills the object.
    EXPECT_EQ(bitmap.m_cropRect, CRect(0, 0, 6, 4));
    EXPECT_EQ(bitmap.m_pictureRect, CRect(10, 20, 110, 80));
    // The handle stays the caller's.
    EXPECT_NE(device.GetSafeHandle(), nullptr);
}

TEST(BitmapCopy, WhatIsCopiedPastesBackAsTheSamePicture)
{
    // A placeable metafile 2000 x 1000 units of its own, the metafile its
    // header alone (9 words).
    ImageBuffer placeable = dib::BuildPlaceableHeader(3000, 1500);
    const BYTE bits[] = {1, 0, 9, 0, 0, 3, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    placeable.insert(placeable.end(), std::begin(bits), std::end(bits));
    std::vector<BYTE> enhanced(108, 0);
    enhanced[0] = 1;
    enhanced[4] = 108;
    enhanced[48] = 108;
    const ImageBuffer bitmap = dib::FromDib(Colours());
    for (const ImageBuffer* picture :
         std::initializer_list<const ImageBuffer*>{&placeable, &enhanced, &bitmap})
    {
        CBitmapObj from;
        from.m_rect = CRect(0, 0, 2000, 1000);
        from.SetPicture(*picture);
        ClipboardPicture copied;
        ASSERT_TRUE(from.RenderData(copied));
        // The extents are passed as two 32-bit values, low byte first, cx in bytes 0 to 3 and cy
        // in bytes 4 to 7; a cx of 2000 gives D0 07 00 00.
        BYTE extents[8] = {};
        for (int i = 0; i < 4; ++i)
        {
            extents[i] = static_cast<BYTE>(static_cast<DWORD>(copied.extent.cx) >> (8 * i));
            extents[4 + i] = static_cast<BYTE>(static_cast<DWORD>(copied.extent.cy) >> (8 * i));
        }
        CMemFile file;
        file.Attach(copied.data.data(), static_cast<UINT>(copied.data.size()));
        CBitmapObj to;
        to.m_rect = from.m_rect;
        ASSERT_TRUE(to.ReplaceData(&file, static_cast<int>(copied.format), extents))
            << copied.format;
        const ImageBuffer& pasted = to.GetPicture();
        // Enhanced metafiles and bitmaps must come back byte for byte; only the placeable metafile
        // goes on to the checks below.
        if (picture != &placeable)
        {
            EXPECT_EQ(pasted, *picture) << copied.format;
            continue;
        }
        // The metafile comes back whole; its size in proportion, within the
        // unit the extents in 0.01 mm cut off.
        ASSERT_EQ(pasted.size(), placeable.size());
        // The 22-byte placeable header is left out of this comparison because its bounds are
        // checked on their own below, against the size the header was built with.
        EXPECT_TRUE(std::equal(pasted.begin() + 22, pasted.end(), placeable.begin() + 22));
        RECT bounds;
        ASSERT_TRUE(dib::GetPlaceableBounds(pasted, bounds));
        EXPECT_EQ(bounds.right, 3000);
        EXPECT_NEAR(bounds.bottom, 1500, 1);
    }
}
