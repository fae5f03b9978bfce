#include "image/DibPalette.h"
#include "gdi/Dib.h"
#include "image/Bytes.h"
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
    // The changed picture is the plain conversion whose header states its
    // pixel bytes (rows of 12 bytes, 8 for the indexed one).
    ImageBuffer wide24 = dib::ConvertTo24(indexed);
    testpictures::Put32(&wide24[34], 12 * 2);
    EXPECT_EQ(ChangeFormat(indexed, 24, 0), wide24);
    ImageBuffer same = indexed;
    testpictures::Put32(&same[34], 4 * 2);
    EXPECT_EQ(ChangeFormat(indexed, 0, 0), same);

    // 24 bits to 8 through the halftone palette: pure red is entry 7.
    ImageBuffer wide = Make(1, 1, 24);
    SetPixel24(wide, 0, 0, 0xFF0000);
    const ImageBuffer eight = ChangeFormat(wide, 8, 0);
    ASSERT_FALSE(eight.empty());
    EXPECT_EQ(IndexAt(eight, 0), 7u);

    // Pairs that are not made answer empty with a reason.
    const struct
    {
        int bits;
        DWORD compression;
    } refused[] = {{0, 2}, {1, 1}, {4, 1}, {8, 2}, {24, 3}, {16, 1}, {32, 2}, {12, 0}, {0, 3}};
    for (const auto& r : refused)
    {
        CString error;
        EXPECT_TRUE(ChangeFormat(indexed, r.bits, r.compression, &error).empty())
            << r.bits << "/" << r.compression;
        EXPECT_FALSE(error.IsEmpty()) << r.bits << "/" << r.compression;
    }
}

// Run-length results keep the picture: decoded again they give the same
// colours, row by row.
TEST(DibPalette, ChangeFormatMakesRunLengthPictures)
{
    const std::initializer_list<RGBQUAD> table = {
        {0, 0, 255, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {255, 255, 255, 0}};
    // Seven pixels a row: runs of one and of several, an odd count for 4 bits.
    const unsigned pixels[2][7] = {{0, 0, 0, 1, 2, 2, 3}, {3, 1, 1, 1, 1, 0, 2}};
    for (int bits : {4, 8})
    {
        ImageBuffer picture = Make(7, 2, bits, table, 4);
        dib::Layout l;
        ASSERT_TRUE(dib::ReadLayout(picture, l));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 7; ++x)
            {
                BYTE* row = picture.data() + l.bitsOffset + l.rowBytes * y;
                if (bits == 8)
                    row[x] = static_cast<BYTE>(pixels[y][x]);
                else
                    row[x / 2] |= static_cast<BYTE>(x % 2 == 0 ? pixels[y][x] << 4 : pixels[y][x]);
            }
        const DWORD rle = bits == 8 ? 1 : 2;
        for (int asked : {0, bits})
        {
            const ImageBuffer packed = ChangeFormat(picture, asked, rle);
            dib::Layout p;
            ASSERT_TRUE(dib::ReadLayout(packed, p)) << bits;
            EXPECT_EQ(p.bitCount, bits);
            EXPECT_EQ(p.compression, rle);
            const std::unique_ptr<CDib> decoded = dib::ToDib(packed);
            ASSERT_NE(decoded, nullptr) << bits;
            EXPECT_EQ(dib::ConvertTo24(dib::FromDib(*decoded)), dib::ConvertTo24(picture)) << bits;
        }
    }
}

// 16 and 32 bits, with the default masks or with bit fields stated.
TEST(DibPalette, ChangeFormatMakesSixteenAndThirtyTwoBitPictures)
{
    ImageBuffer wide = Make(2, 1, 24);
    SetPixel24(wide, 0, 0, 0xFF0000);
    SetPixel24(wide, 1, 0, 0x00FF00);
    const struct
    {
        int bits;
        DWORD compression;
        std::size_t bitsOffset;
        unsigned red, green;
    } cases[] = {
        {16, 0, 54, 0x7C00, 0x03E0},
        {16, 3, 66, 0xF800, 0x07E0},
        {32, 0, 54, 0xFF0000, 0xFF00},
        {32, 3, 66, 0xFF0000, 0xFF00},
    };
    for (const auto& c : cases)
    {
        const ImageBuffer out = ChangeFormat(wide, c.bits, c.compression);
        dib::Layout l;
        ASSERT_TRUE(dib::ReadLayout(out, l)) << c.bits << "/" << c.compression;
        EXPECT_EQ(l.bitCount, c.bits);
        EXPECT_EQ(l.compression, c.compression);
        EXPECT_EQ(l.bitsOffset, c.bitsOffset);
        const BYTE* row = out.data() + l.bitsOffset;
        const auto at = [&](int x)
        {
            return c.bits == 16 ? static_cast<unsigned>(row[2 * x] | (row[2 * x + 1] << 8))
                                : static_cast<unsigned>(row[4 * x] | (row[4 * x + 1] << 8) |
                                                        (row[4 * x + 2] << 16));
        };
        EXPECT_EQ(at(0), c.red) << c.bits << "/" << c.compression;
        EXPECT_EQ(at(1), c.green) << c.bits << "/" << c.compression;
        if (c.compression == 3)
        {
            EXPECT_EQ(imagebytes::Le32(out.data() + 54), c.red);
        }
        // The drawing layer reads it back as the colours it was made from.
        const std::unique_ptr<CDib> decoded = dib::ToDib(out);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->GetPixel(0, 0) & 0xF8F8F8, RGB(0xF8, 0, 0));
    }
    // A 16-bit picture asked for with depth 0 stays 16 bits.
    const ImageBuffer sixteen = ChangeFormat(wide, 16, 0);
    dib::Layout kept;
    ASSERT_TRUE(dib::ReadLayout(ChangeFormat(sixteen, 0, 0), kept));
    EXPECT_EQ(kept.bitCount, 16);
}
