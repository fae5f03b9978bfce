// How the picture object draws a picture with a colour table (as the same
// picture in 24 bits), and a picture too large to draw whole (in bands of
// rows, with the same pixels as the whole drawing).

#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "gdi/Palette.h"
#include "image/testing/TestPictures.h"
#include "objects/BitmapObj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// A picture of distinct colours: every row and column tells itself apart.
CDib Stripes(int width, int height, int bits)
{
    // Table entry i is (i*7, 255-i, i*13) cut to bytes, so neighbouring entries differ in every
    // channel; entry 2, for example, is (14, 253, 26).
    std::vector<RGBQUAD> table;
    for (int i = 0; i < 256; ++i)
        table.push_back(RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i),
                                static_cast<BYTE>(i * 13), 0});
    CDib dib;
    if (bits <= 8)
        dib.Create(width, height, bits, table);
    else
        dib.Create(width, height, bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The index steps 3 per column and 5 per row, wrapped to the table size. At 4 bits, x
            // = 2 and y = 1 give 11. At 24 bits the same index sets red, while green follows the
            // row and blue the column.
            const int i = (3 * x + 5 * y) % (1 << std::min(bits, 8));
            if (bits <= 8)
                dib.SetIndex(x, y, i);
            else
                dib.SetPixel(x, y, RGB(i * 13 % 256, (y * 3) % 256, x % 256));
        }
    return dib;
}

std::vector<std::uint32_t> Drawn(CBitmapObj& bitmap, int width, int height, UINT flags = 0,
                                 bool printing = false)
{
    // The device starts green, so any pixel the object leaves alone stays green and shows up in
    // the comparison.
    CImageDC dc(width, height, RGB(0, 128, 0));
    dc.m_bPrinting = printing;
    bitmap.Draw(&dc, flags);
    dc.Flush();
    std::vector<std::uint32_t> pixels;
    // Pixels come back row by row: the band tests read device pixel (x, y) at index 8*y+x of an
    // 8-wide device.
    dc.ToDib()->ReadPixels(pixels);
    return pixels;
}

void Place(CBitmapObj& bitmap, const CDib& picture, const CRect& rect)
{
    bitmap.m_rect = rect;
    // Picture and object share one rectangle, so the whole picture fills the object with no crop
    // offset.
    bitmap.m_pictureRect = rect;
    bitmap.SetPicture(dib::FromDib(picture));
}

struct WholeLimit
{
    // Sets the pixel count above which the object stops drawing a picture whole. The destructor
    // puts back the built-in limit when the scope ends.
    explicit WholeLimit(long long pixels) { CBitmapObj::s_wholeDrawingPixels = pixels; }
    ~WholeLimit() { CBitmapObj::s_wholeDrawingPixels = CBitmapObj::kWholeDrawingPixels; }
};
} // namespace

TEST(PicturePalette, DrawsAsTheSamePictureIn24Bits)
{
    // A 7 x 5 picture is stretched into 35 x 25 device pixels, five device pixels to a picture
    // pixel each way.
    const CDib indexed = Stripes(7, 5, 8);
    std::unique_ptr<CDib> wide = indexed.ConvertTo(24);
    const struct
    {
        const char* what;
        int effect;
        int transparent;
        int clipShape; // -1 no clipping
        UINT flags;
        bool printing;
    } cases[] = {
        {"plain, stretched", 36211, 0, -1, 0, false},
        {"negative with contrast", 36215, 0, -1, 0, false},
        {"grey", 36213, 0, -1, 0, false},
        {"monochrome", 36212, 0, -1, 0, false},
        {"photo", 36217, 0, -1, 0, false},
        {"transparent colour", 36211, 1, -1, 0, false},
        {"cropped to an ellipse", 36211, 0, 1, 0, false},
        {"dithered for a one-colour printer", 36211, 0, -1, 0x10000, false},
        {"resampled for a printer", 36211, 0, -1, 0x400, true},
    };
    for (const auto& c : cases)
    {
        std::vector<std::uint32_t> shown[2];
        for (int i = 0; i < 2; ++i)
        {
            CBitmapObj bitmap;
            // Pass 0 draws the 8-bit picture and pass 1 its 24-bit conversion; the case passes
            // only if their device pixels match.
            Place(bitmap, i == 0 ? indexed : *wide, CRect(2, 3, 37, 28));
            bitmap.m_nEffect = c.effect;
            // Only the negative-with-contrast case moves the contrast off 50.
            bitmap.m_nContrast = c.effect == 36215 ? 80 : 50;
            bitmap.m_bTransparent = c.transparent;
            // One key colour, read from the indexed picture, serves both passes.
            bitmap.m_crTransparent = indexed.GetPixel(3, 2);
            if (c.clipShape >= 0)
            {
                bitmap.m_bClipping = 1;
                bitmap.m_nClipShape = c.clipShape;
                bitmap.m_cropRect = CRect(1, 1, 6, 5);
            }
            // The monochrome and photo cases are not held to an 8-bit cache, so they skip this
            // check.
            if (i == 0 && c.effect != 36212 && c.effect != 36217)
            {
                // The effect works on the colour table: the cache stays a
                // picture of 8 bits.
                dib::Layout layout;
                ASSERT_TRUE(dib::ReadLayout(bitmap.GetEffectPicture(), layout)) << c.what;
                EXPECT_EQ(layout.bitCount, 8) << c.what;
            }
            shown[i] = Drawn(bitmap, 40, 30, c.flags, c.printing);
        }
        EXPECT_EQ(shown[0], shown[1]) << c.what;
    }
}

TEST(PictureBands, SameAsTheWholeDrawing)
{
    // 3 x 250 pictures: bands of 100 rows overlapping by 10 (0-99, 90-189,
    // 180-249), at one device pixel a picture pixel and at twice that.
    const struct
    {
        const char* what;
        int bits;
        CRect rect;
        bool clipping;
        int transparent;
    } cases[] = {
        {"24 bits, 1:1", 24, CRect(0, 0, 3, 250), false, 0},
        {"8 bits, 1:1", 8, CRect(1, 2, 4, 252), false, 0},
        {"4 bits, twice the size", 4, CRect(0, 0, 6, 500), false, 0},
        {"cropped to rows 95 to 195", 24, CRect(0, 0, 3, 100), true, 0},
        {"transparent colour", 8, CRect(0, 0, 3, 250), false, 1},
    };
    for (const auto& c : cases)
    {
        // No two of the 250 rows look alike, so a band drawn at the wrong offset changes the
        // result.
        const CDib picture = Stripes(3, 250, c.bits);
        CBitmapObj bitmap;
        Place(bitmap, picture, c.rect);
        bitmap.m_bTransparent = c.transparent;
        // Row 120 falls in the second band only, away from the ten-row overlaps.
        bitmap.m_crTransparent = picture.GetPixel(1, 120);
        if (c.clipping)
        {
            bitmap.m_bClipping = 1;
            bitmap.m_cropRect = CRect(0, 95, 3, 195);
        }
        // The whole drawing comes first, under the built-in limit. Then a limit of 100 pixels,
        // below every case's picture size, forces the banded path.
        const std::vector<std::uint32_t> whole = Drawn(bitmap, 8, 510);
        WholeLimit limit(100);
        const std::vector<std::uint32_t> banded = Drawn(bitmap, 8, 510);
        // The check after this reads column left, row top+5 of the object. Masking off the top
        // byte leaves only the colour bits of the light grey placeholder.
        EXPECT_EQ(banded, whole) << c.what;
        // The picture was drawn at all (not the placeholder's grey).
        EXPECT_NE(whole[static_cast<std::size_t>(8 * (c.rect.top + 5) + c.rect.left)],
                  0xFFE8E8E8u & 0xFFFFFFu)
            << c.what;
    }
}

TEST(PictureBands, TransparentPictureTooLargeOnTheDeviceGoesInBands)
{
    // 750 picture pixels drawn twice the size: 3000 device pixels are more
    // than the composite may take, a band's 1200 are not.
    const CDib picture = Stripes(3, 250, 8);
    // A rectangle of 6 x 500 doubles each picture pixel both ways, so the 750 picture pixels cover
    // 3000 device pixels.
    CBitmapObj bitmap;
    Place(bitmap, picture, CRect(0, 0, 6, 500));
    bitmap.m_bTransparent = 1;
    bitmap.m_crTransparent = picture.GetPixel(1, 120);
    const std::vector<std::uint32_t> whole = Drawn(bitmap, 8, 510);
    // 1500 lies between the whole drawing's 3000 and one band's 1200, so only the banded path
    // fits.
    CBitmapObj::s_compositePixels = 1500;
    const std::vector<std::uint32_t> banded = Drawn(bitmap, 8, 510);
    CBitmapObj::s_compositePixels = CBitmapObj::kWholeDrawingPixels;
    EXPECT_EQ(banded, whole);
    // A band too large as well leaves the placeholder, not a crash.
    CBitmapObj::s_compositePixels = 1000;
    const std::vector<std::uint32_t> none = Drawn(bitmap, 8, 510);
    CBitmapObj::s_compositePixels = CBitmapObj::kWholeDrawingPixels;
    EXPECT_NE(none, whole);
}

TEST(PicturePalette, SharedDrawingPaletteIsTheCubeAndEightMore)
{
    // The shared palette comes from the first picture object, so one must exist before the palette
    // is asked for.
    CBitmapObj picture; // the first picture object makes it
    CPalette* palette = CImageObj::GetSharedPalette();
    ASSERT_NE(palette, nullptr);
    // A second call returns the same palette object.
    EXPECT_EQ(palette, CImageObj::GetSharedPalette());
    ASSERT_EQ(palette->GetEntryCount(), 224);
    PALETTEENTRY entries[224];
    ASSERT_EQ(palette->GetPaletteEntries(0, 224, entries), 224u);
    const struct
    {
        int index;
        BYTE red, green, blue;
    } expected[] = {{0, 0, 0, 0},
                    {1, 0, 0, 51},
                    {6, 0, 51, 0},
                    {36, 51, 0, 0},
                    {2 * 36 + 3 * 6 + 4, 102, 153, 204},
                    {215, 255, 255, 255},
                    {216, 0, 0, 128},
                    {219, 128, 0, 0},
                    {222, 128, 128, 128},
                    {223, 192, 192, 192}};
    // Entries 0 to 215 form a cube of six levels in steps of 51, at index 36*red + 6*green + blue
    // level. For example, 2*36+3*6+4 = 94 is (102, 153, 204). Entries 216 to 223 are the eight
    // extra colours, among them (0, 0, 128), (128, 0, 0), mid grey and (192, 192, 192).
    for (const auto& e : expected)
    {
        EXPECT_EQ(entries[e.index].peRed, e.red) << e.index;
        EXPECT_EQ(entries[e.index].peGreen, e.green) << e.index;
        EXPECT_EQ(entries[e.index].peBlue, e.blue) << e.index;
        // Every checked entry also has flags 0.
        EXPECT_EQ(entries[e.index].peFlags, 0) << e.index;
    }
}

TEST(PictureMetafile, PlayedIntoItsRectangleOverTheBackground)
{
    for (const ImageBuffer& metafile : {testpictures::RedWmf(), testpictures::RedEmf()})
    {
        CBitmapObj bitmap;
        bitmap.m_rect = CRect(0, 0, 40, 20);
        bitmap.m_pictureRect = bitmap.m_rect;
        // Both the WMF and the EMF form must give red at x 5 and leave the green background at x
        // 35.
        bitmap.SetPicture(metafile);
        CImageDC dc(40, 20, RGB(0, 128, 0));
        bitmap.Draw(&dc, 0);
        dc.Flush();
        EXPECT_EQ(dc.GetDevicePixel(5, 10), RGB(255, 0, 0));
        EXPECT_EQ(dc.GetDevicePixel(35, 10), RGB(0, 128, 0));

        // A clipping shape is no part of a metafile's drawing: the corner
        // an ellipse would cut away is drawn.
        bitmap.m_bClipping = 1;
        // No crop rectangle is set, so the clip shape alone decides; the expected red in the
        // corner shows the shape is ignored for a metafile.
        bitmap.m_nClipShape = 1;
        CImageDC clipped(40, 20, RGB(0, 128, 0));
        bitmap.Draw(&clipped, 0);
        clipped.Flush();
        EXPECT_EQ(clipped.GetDevicePixel(1, 1), RGB(255, 0, 0));
    }
}
