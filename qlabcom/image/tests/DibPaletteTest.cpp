#include "image/DibPalette.h"
#include "image/testing/TestPictures.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace testpictures;
using namespace dibpalette;

namespace
{
std::tuple<int, int, int> Rgb(const PALETTEENTRY& e)
{
    return {e.peRed, e.peGreen, e.peBlue};
}

struct SwitchOn
{
    SwitchOn() { PopularitySwitch() = true; }
    ~SwitchOn() { PopularitySwitch() = false; }
};

// Index of pixel x in the first stored row of a 1-, 4- or 8-bit picture.
unsigned IndexAt(const ImageBuffer& b, int x)
{
    dib::Layout l;
    dib::ReadLayout(b, l);
    const BYTE* row = b.data() + l.bitsOffset;
    if (l.bitCount == 8)
        return row[x];
    if (l.bitCount == 4)
        return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    return (row[x / 8] >> (7 - x % 8)) & 1;
}
} // namespace

TEST(DibPalette, HalftoneRunsRedThenGreenThenBlue)
{
    const Palette p = Halftone();
    ASSERT_EQ(p.size(), 256u);
    EXPECT_EQ(Rgb(p[0]), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Rgb(p[1]), std::make_tuple(32, 0, 0));
    EXPECT_EQ(Rgb(p[7]), std::make_tuple(224, 0, 0));
    EXPECT_EQ(Rgb(p[8]), std::make_tuple(0, 32, 0));
    EXPECT_EQ(Rgb(p[64]), std::make_tuple(0, 0, 64));
    EXPECT_EQ(Rgb(p[255]), std::make_tuple(224, 224, 192));
}

TEST(DibPalette, MaskHelpers)
{
    const struct
    {
        DWORD mask;
        int count, low, high;
        bool runs;
    } cases[] = {
        {0x7C00, 5, 10, 14, true}, {0xFF0000, 8, 16, 23, true}, {0x1F, 5, 0, 4, true},
        {0xF0F0, 8, 4, 15, false}, {0, 0, -1, -1, false},       {0x80000000, 1, 31, 31, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(BitCount(c.mask), c.count) << std::hex << c.mask;
        EXPECT_EQ(LowestSetBit(c.mask), c.low) << std::hex << c.mask;
        EXPECT_EQ(HighestSetBit(c.mask), c.high) << std::hex << c.mask;
        EXPECT_EQ(IsContiguousMask(c.mask), c.runs) << std::hex << c.mask;
    }
}

TEST(DibPalette, PopularityCountsFiveSixFiveKeysMostUsedFirst)
{
    // Five pixels of one colour, two of another, one white: the low bits
    // are dropped, and the keys no pixel has follow by rising key.
    ImageBuffer b = Make(4, 2, 24);
    const unsigned colours[8] = {0xC86432, 0xC86433, 0xCB6532, 0xC86432,
                                 0xC86432, 0x080408, 0x0F0709, 0xFFFFFF};
    for (int i = 0; i < 8; ++i)
        SetPixel24(b, i % 4, i / 4, colours[i]);
    const Palette p = Popularity(b, 5);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(Rgb(p[0]), std::make_tuple(200, 100, 48));
    EXPECT_EQ(Rgb(p[1]), std::make_tuple(8, 4, 8));
    EXPECT_EQ(Rgb(p[2]), std::make_tuple(248, 252, 248));
    EXPECT_EQ(Rgb(p[3]), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Rgb(p[4]), std::make_tuple(0, 0, 8));

    // Sixteen bits by the default masks 0x7C00, 0x3E0, 0x1F, each cut to
    // its 8 highest bits.
    ImageBuffer w = Make(2, 1, 16);
    w[54] = 0xFF, w[55] = 0x7F; // white
    w[56] = 0x1F, w[57] = 0x00; // blue
    const Palette q = Popularity(w, 2);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(Rgb(q[0]), std::make_tuple(0, 0, 248));
    EXPECT_EQ(Rgb(q[1]), std::make_tuple(248, 248, 248));

    // Pictures with a colour table have their own palette.
    EXPECT_TRUE(Popularity(Make(2, 2, 8), 4).empty());
}

TEST(DibPalette, PopularityCountsStopAt65535)
{
    // 80 000 pixels of a light colour and 73 600 of a dark one: both
    // counts stop at 65 535, and the tie goes to the lower key.
    const int width = 512, height = 300;
    ImageBuffer b = Make(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel24(b, x, y, y * width + x < 80000 ? 0xF0F0F0 : 0x101010);
    const Palette p = Popularity(b, 2);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(Rgb(p[0]), std::make_tuple(16, 16, 16));
    EXPECT_EQ(Rgb(p[1]), std::make_tuple(240, 240, 240));
}

TEST(DibPalette, PaletteOfAPicture)
{
    // A colour table is the palette, and its count is written back.
    ImageBuffer indexed = Make(2, 2, 4, {{1, 2, 3, 0}, {4, 5, 6, 0}}, 0);
    indexed.resize(indexed.size() + 56, 0); // room for the 16 entries a 0 count means
    testpictures::Put32(&indexed[10], 54 + 64);
    const Palette own = OfDib(indexed);
    ASSERT_EQ(own.size(), 16u);
    EXPECT_EQ(Rgb(own[1]), std::make_tuple(6, 5, 4));
    EXPECT_EQ(indexed[14 + 32], 16);

    // Without a table: halftone, or the popular colours when switched on.
    ImageBuffer wide = Make(3, 1, 24);
    SetPixel24(wide, 0, 0, 0x123456);
    EXPECT_EQ(OfDib(wide).size(), 256u);
    EXPECT_EQ(Rgb(OfDib(wide)[1]), std::make_tuple(32, 0, 0));
    {
        SwitchOn on;
        const Palette popular = OfDib(wide);
        ASSERT_EQ(popular.size(), 256u);
        EXPECT_EQ(Rgb(popular[0]), std::make_tuple(0, 0, 0));
        EXPECT_EQ(Rgb(popular[1]), std::make_tuple(0x10, 0x34, 0x50));
    }

    // Bit fields that are not runs of bits: halftone, and a warning for
    // the caller (no message box).
    ImageBuffer odd = Make(2, 1, 16, {{0xF0, 0xF0, 0, 0}, {0x0F, 0, 0, 0}, {0, 0x0F, 0, 0}});
    odd[14 + 16] = 3;
    CString warning;
    const Palette fallback = OfDib(odd, &warning);
    EXPECT_EQ(fallback.size(), 256u);
    EXPECT_EQ(warning,
              CString("These DWORD masks look strange!\n\nI'm going to substitute a halftone "
                      "palette."));

    // A core header gets none, nor does a damaged picture.
    ImageBuffer core = Make(1, 1, 24);
    core[14] = 12;
    EXPECT_TRUE(OfDib(core).empty());
    ImageBuffer cut(indexed.begin(), indexed.begin() + 40);
    EXPECT_TRUE(OfDib(cut).empty());
}

TEST(DibPalette, ReducesToTheNearestEntries)
{
    ImageBuffer b = Make(5, 1, 24);
    const unsigned colours[5] = {0xFF0000, 0xE01010, 0x0000F0, 0x000000, 0x808080};
    for (int x = 0; x < 5; ++x)
        SetPixel24(b, x, 0, colours[x]);
    const Palette palette = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}};
    const struct
    {
        int bits;
        unsigned indices[5];
    } cases[] = {
        // Grey is as near red as blue: the first of equals.
        {8, {1, 1, 2, 0, 1}},
        {4, {1, 1, 2, 0, 1}},
        // Two entries: blue is nearer black than red.
        {1, {1, 1, 0, 0, 1}},
    };
    for (const auto& c : cases)
    {
        const ImageBuffer r = ReduceToPalette(b, palette, c.bits);
        dib::Layout l;
        ASSERT_TRUE(dib::ReadLayout(r, l)) << c.bits;
        EXPECT_TRUE(dib::IsPlain(l));
        EXPECT_EQ(l.bitCount, c.bits);
        EXPECT_EQ(l.tableEntries, c.bits == 1 ? 2 : 3);
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(IndexAt(r, x), c.indices[x]) << c.bits << " bits, pixel " << x;
    }
    EXPECT_TRUE(ReduceToPalette(b, palette, 24).empty());
    EXPECT_TRUE(ReduceToPalette(b, {}, 8).empty());
}

TEST(DibPalette, ChangeFormat)
{
    ImageBuffer indexed = Make(3, 2, 8, {{0, 0, 255, 0}, {255, 0, 0, 0}}, 2);
    indexed[indexed.size() - 1] = 1;
    EXPECT_EQ(ChangeFormat(indexed, 24, 0), dib::ConvertTo24(indexed));
    EXPECT_EQ(ChangeFormat(indexed, 0, 0), indexed);

    // 24 bits to 8 through the halftone palette: pure red is entry 7.
    ImageBuffer wide = Make(1, 1, 24);
    SetPixel24(wide, 0, 0, 0xFF0000);
    const ImageBuffer eight = ChangeFormat(wide, 8, 0);
    ASSERT_FALSE(eight.empty());
    EXPECT_EQ(IndexAt(eight, 0), 7u);

    CString error;
    EXPECT_TRUE(ChangeFormat(indexed, 8, 1, &error).empty());
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_TRUE(ChangeFormat(indexed, 16, 0).empty());
}
