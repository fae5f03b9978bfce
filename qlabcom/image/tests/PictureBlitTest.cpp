#include "image/PictureBlit.h"

#include "gdi/Dib.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "gdi/Rgn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace pictureblit;

namespace
{
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kKey = RGB(0, 0, 255);

// A 6 x 4 picture of distinct colours with the key colour in its middle
// two columns.
void Paint(CImageDC& picture, bool withKey)
{
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            picture.SetPixel(x, y, withKey && (x == 2 || x == 3) ? kKey : RGB(40 * x, 60 * y, 200));
}

std::vector<std::uint32_t> Pixels(CImageDC& dc)
{
    dc.Flush();
    std::vector<std::uint32_t> pixels;
    dc.ToDib()->ReadPixels(pixels);
    return pixels;
}
} // namespace

TEST(PictureBlit, TilesOfAtMost200)
{
    // 450 x 130 from a 90 x 26 source: widths 200, 200, 50 in one band.
    const std::vector<Tile> tiles = Tiles({10, 20, 450, 130}, {0, 0, 90, 26});
    ASSERT_EQ(tiles.size(), 3u);
    const int widths[] = {200, 200, 50};
    const int sources[] = {0, 40, 80};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(tiles[i].to.left, 10 + 200 * i);
        EXPECT_EQ(tiles[i].to.top, 20);
        EXPECT_EQ(tiles[i].to.right, widths[i]);
        EXPECT_EQ(tiles[i].to.bottom, 130);
        EXPECT_EQ(tiles[i].from.left, sources[i]);
        EXPECT_EQ(tiles[i].from.right, widths[i] / 5);
        EXPECT_EQ(tiles[i].from.bottom, 26);
    }
    // Bands from the top; a source extent never passes the source's end.
    const std::vector<Tile> tall = Tiles({0, 0, 100, 401}, {0, 0, 3, 7});
    ASSERT_EQ(tall.size(), 3u);
    EXPECT_EQ(tall[1].to.top, 200);
    EXPECT_EQ(tall[2].to.bottom, 1);
    for (const Tile& t : tall)
        EXPECT_LE(t.from.top + t.from.bottom, 7);
    EXPECT_TRUE(Tiles({0, 0, 0, 50}, {0, 0, 5, 5}).empty());
    EXPECT_TRUE(Tiles({0, 0, 50, 0}, {0, 0, 5, 5}).empty());
}

TEST(PictureBlit, TiledCopyGivesTheSamePixelsAsOneStretch)
{
    // At twice the size every tile of 200 starts on a whole source pixel,
    // so the tiles sample where the one stretch does.
    CImageDC picture(150, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 150; ++x)
            picture.SetPixel(x, y, RGB(x, y, (x * y) % 256));
    CImageDC whole(310, 250, kGreen), tiled(310, 250, kGreen);
    whole.SetStretchBltMode(COLORONCOLOR);
    tiled.SetStretchBltMode(COLORONCOLOR);
    ASSERT_TRUE(whole.StretchBlt(5, 7, 300, 240, &picture, 0, 0, 150, 120, SRCCOPY));
    ASSERT_TRUE(TiledStretchBlt(&tiled, {5, 7, 300, 240}, &picture, {0, 0, 150, 120}));
    EXPECT_EQ(Pixels(whole), Pixels(tiled));
}

TEST(PictureBlit, CompositeKeysOutTheColourAndMatchesTheCopyElsewhere)
{
    CImageDC picture(6, 4);
    Paint(picture, true);
    CImageDC target(30, 20, kGreen);
    Composite c;
    c.to = {3, 2, 15, 10}; // twice the picture's size
    c.from = {0, 0, 6, 4};
    c.transparent = true;
    c.key = kKey;
    const SIZE done = DrawComposite(&target, &picture, c);
    EXPECT_EQ(done.cx, 12);
    EXPECT_EQ(done.cy, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const int px = x / 2;
            const COLORREF want = (px == 2 || px == 3) ? kGreen : RGB(40 * px, 60 * (y / 2), 200);
            EXPECT_EQ(target.GetDevicePixel(3 + x, 2 + y), want) << x << "," << y;
        }
    EXPECT_EQ(target.GetDevicePixel(2, 2), kGreen);
    EXPECT_EQ(target.GetDevicePixel(15, 10), kGreen);

    // Without the key colour in it, the picture comes out as a plain copy.
    Paint(picture, false);
    CImageDC composite(30, 20, kGreen), plain(30, 20, kGreen);
    DrawComposite(&composite, &picture, c);
    plain.SetStretchBltMode(COLORONCOLOR);
    plain.StretchBlt(3, 2, 12, 8, &picture, 0, 0, 6, 4, SRCCOPY);
    EXPECT_EQ(Pixels(composite), Pixels(plain));
}

TEST(PictureBlit, CompositeKeepsTheBackgroundOutsideTheClip)
{
    CImageDC picture(6, 4);
    Paint(picture, true);
    CImageDC target(30, 20, kGreen);
    CRgn clip;
    clip.CreateRectRgn(6, 2, 12, 10); // the middle half of the target
    Composite c;
    c.to = {3, 2, 15, 10};
    c.from = {0, 0, 6, 4};
    c.transparent = true;
    c.key = kKey;
    c.clip = &clip;
    DrawComposite(&target, &picture, c);
    // Left quarter: outside the clip, picture not of the key colour.
    EXPECT_EQ(target.GetDevicePixel(4, 4), kGreen);
    // Inside: the picture, and the key colour keyed out.
    EXPECT_EQ(target.GetDevicePixel(6, 4), RGB(40, 60, 200));
    EXPECT_EQ(target.GetDevicePixel(11, 4), RGB(160, 60, 200));
    EXPECT_EQ(target.GetDevicePixel(8, 4), kGreen);
    EXPECT_EQ(target.GetDevicePixel(13, 4), kGreen);
}

TEST(PictureBlit, RefusedMaskBlitIsRetriedNarrowerAndLower)
{
    const struct
    {
        int refusals;
        int attempts;
        SIZE size;
    } cases[] = {
        {0, 1, {40, 30}},
        {3, 4, {37, 27}},
        // Refused every time: eleven attempts, and the picture goes with the
        // size of the last one.
        {100, 11, {30, 20}},
    };
    for (const auto& k : cases)
    {
        CImageDC picture(8, 6, RGB(200, 10, 10));
        CImageDC target(60, 50, kGreen);
        std::vector<SIZE> tried;
        Composite c;
        c.to = {5, 5, 45, 35};
        c.from = {0, 0, 8, 6};
        c.transparent = true;
        c.key = kKey;
        c.maskBlit = [&](CDC* t, int x, int y, int w, int h, CDC* s, DWORD rop) -> BOOL
        {
            EXPECT_EQ(rop, static_cast<DWORD>(SRCAND));
            tried.push_back({w, h});
            if (static_cast<int>(tried.size()) <= k.refusals)
                return FALSE;
            return t->BitBlt(x, y, w, h, s, 0, 0, rop);
        };
        const SIZE done = DrawComposite(&target, &picture, c);
        ASSERT_EQ(static_cast<int>(tried.size()), k.attempts) << k.refusals;
        for (int i = 0; i < k.attempts; ++i)
        {
            EXPECT_EQ(tried[i].cx, 40 - i);
            EXPECT_EQ(tried[i].cy, 30 - i);
        }
        EXPECT_EQ(done.cx, k.size.cx);
        EXPECT_EQ(done.cy, k.size.cy);
        // The picture is painted over the size of the last attempt.
        EXPECT_EQ(target.GetDevicePixel(5 + k.size.cx - 1, 5 + k.size.cy - 1),
                  k.refusals < 11 ? RGB(200, 10, 10) : RGB(200, 138, 10));
        EXPECT_EQ(target.GetDevicePixel(5 + k.size.cx, 5 + k.size.cy), kGreen);
    }
}
