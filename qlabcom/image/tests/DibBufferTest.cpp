#include "image/DibBuffer.h"
#include "image/Bytes.h"
#include "image/testing/TestPictures.h"

#include "gdi/Bitmap.h"
#include "gdi/Dib.h"

#include <gtest/gtest.h>

using namespace testpictures;

TEST(DibBuffer, SizesFollowTheHeader)
{
    EXPECT_EQ(dib::RowBytes(33, 1), 8u);
    EXPECT_EQ(dib::RowBytes(5, 24), 16u);
    EXPECT_EQ(dib::ColorTableBytes(8, 0, 0), 1024);
    EXPECT_EQ(dib::ColorTableBytes(8, 20, 0), 80);
    EXPECT_EQ(dib::ColorTableBytes(16, 0, 3), 12);

    const ImageBuffer picture = Make(33, 2, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}});
    dib::Layout layout;
    ASSERT_TRUE(dib::ReadLayout(picture, layout));
    EXPECT_TRUE(dib::IsPlain(layout));
    EXPECT_EQ(layout.tableEntries, 2);
    EXPECT_EQ(layout.pixelBytes, 16u);
    EXPECT_EQ(dib::StoredSize(picture), picture.size());
}

TEST(DibBuffer, DamagedHeadersAreRefused)
{
    const ImageBuffer good = Make(4, 4, 8, {{1, 2, 3, 0}}, 1);
    struct Case
    {
        const char* what;
        std::size_t offset;
        unsigned long value;
    } cases[] = {
        {"colour count beyond the data", 46, 200},
        {"huge colour count", 46, 0x40000000},
        {"pixel offset beyond the data", 10, 100000},
        {"pixel offset inside the header", 10, 20},
        {"width beyond the pixels", 18, 4000},
        {"negative width", 18, 0xFFFFFFF0},
        {"header size", 14, 7},
        {"bits a pixel", 28, 7},
        {"four-bit runs on 8 bits", 30, 2},
    };
    for (const Case& c : cases)
    {
        ImageBuffer bad = good;
        Put32(&bad[c.offset], c.value);
        dib::Layout layout;
        CString error;
        EXPECT_FALSE(dib::ReadLayout(bad, layout, &error)) << c.what;
        EXPECT_FALSE(error.IsEmpty()) << c.what;
        EXPECT_TRUE(dib::Normalise(bad).empty()) << c.what;
        EXPECT_TRUE(dib::ConvertTo24(bad).empty()) << c.what;
    }
    // Cut short anywhere: never read past the end.
    for (std::size_t n = 0; n < good.size(); ++n)
    {
        dib::Layout layout;
        EXPECT_FALSE(dib::ReadLayout(ByteView(good.data(), n), layout)) << n;
    }
}

TEST(DibBuffer, PixelsBeyondTheColourTableComeOutBlack)
{
    ImageBuffer picture = Make(2, 1, 8, {{0, 0, 255, 0}}, 1);
    picture[58] = 0;   // the only colour: red
    picture[59] = 200; // no such entry
    const ImageBuffer wide = dib::ConvertTo24(picture);
    ASSERT_FALSE(wide.empty());
    EXPECT_EQ(Pixel24(wide, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel24(wide, 1, 0), 0u);
}

TEST(DibBuffer, ConvertsIndexedPicturesTo24Bits)
{
    // 1 bit most significant first, 4 bits high nibble first.
    ImageBuffer one = Make(3, 1, 1, {{0, 0, 0, 0}, {10, 20, 30, 0}});
    one[62] = 0x40; // pixel 1 set
    ImageBuffer four = Make(3, 1, 4, {{0, 0, 0, 0}, {10, 20, 30, 0}}, 2);
    four[62] = 0x01; // pixel 1
    Put32(&one[38], 100);
    Put32(&one[42], 200);
    for (const ImageBuffer* p : {&one, &four})
    {
        const ImageBuffer wide = dib::ConvertTo24(*p);
        ASSERT_FALSE(wide.empty());
        EXPECT_EQ(Pixel24(wide, 0, 0), 0u);
        EXPECT_EQ(Pixel24(wide, 1, 0), 0x1E140Au);
        EXPECT_EQ(Pixel24(wide, 2, 0), 0u);
        // Size, planes and depth; every other field of the header is 0.
        for (const int at : {30, 34, 38, 42, 46, 50})
            EXPECT_EQ(imagebytes::Le32(&wide[at]), 0u) << at;
    }
}

TEST(DibBuffer, RotatesByQuarterTurns)
{
    ImageBuffer picture = Make(3, 2, 24);
    unsigned value = 1;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            SetPixel24(picture, x, y, value++); // 1 2 3 / 4 5 6
    Put32(&picture[38], 100);
    Put32(&picture[42], 200);
    const ImageBuffer right = dib::RotateDib(picture, 90, 0);
    dib::Layout l;
    ASSERT_TRUE(dib::ReadLayout(right, l));
    EXPECT_EQ(l.width, 2);
    EXPECT_EQ(l.height, 3);
    EXPECT_EQ(l.xPelsPerMeter, 200);
    EXPECT_EQ(Pixel24(right, 0, 0), 4u); // the bottom-left pixel
    EXPECT_EQ(Pixel24(right, 1, 0), 1u);
    EXPECT_EQ(Pixel24(right, 0, 2), 6u);
    const ImageBuffer half = dib::RotateDib(picture, 180, 0);
    EXPECT_EQ(Pixel24(half, 0, 0), 6u);
    const ImageBuffer left = dib::RotateDib(picture, -90, 0);
    EXPECT_EQ(Pixel24(left, 0, 0), 3u);
    const ImageBuffer back = dib::RotateDib(right, 0, 90);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Pixel24(back, x, y), Pixel24(picture, x, y));
    EXPECT_TRUE(dib::RotateDib(picture, 45, 0).empty());
    EXPECT_TRUE(dib::RotateDib(picture, 0, 0).empty());

    // 1-bit pictures move bit by bit.
    ImageBuffer bits = Make(9, 1, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}});
    bits[62] = 0x80; // leftmost pixel
    bits[63] = 0x80; // pixel 8
    const ImageBuffer up = dib::RotateDib(bits, 90, 0);
    ASSERT_TRUE(dib::ReadLayout(up, l));
    EXPECT_EQ(l.width, 1);
    EXPECT_EQ(l.height, 9);
    EXPECT_TRUE(Bit(up, 0, 8)); // top row
    EXPECT_TRUE(Bit(up, 0, 0)); // bottom row
    EXPECT_FALSE(Bit(up, 0, 4));
}

// A run-length picture is decoded before it turns, and keeps its depth.
TEST(DibBuffer, RotatesRunLengthPicturesAfterDecodingThem)
{
    ImageBuffer rle = Make(2, 2, 8, {{0, 0, 255, 0}, {255, 0, 0, 0}}, 2);
    rle.resize(54 + 8);
    // Bottom row: two of entry 1; top row: entry 0 then entry 1; end.
    const BYTE runs[] = {2, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1};
    rle.insert(rle.end(), std::begin(runs), std::end(runs));
    Put32(&rle[2], static_cast<unsigned long>(rle.size()));
    Put32(&rle[30], 1); // run-length, 8 bits
    Put32(&rle[34], sizeof(runs));
    const ImageBuffer turned = dib::RotateDib(rle, 90, 0);
    dib::Layout l;
    ASSERT_TRUE(dib::ReadLayout(turned, l));
    EXPECT_TRUE(dib::IsPlain(l));
    EXPECT_EQ(l.bitCount, 8);
    // Top row red, blue; bottom row blue, blue: a quarter turn clockwise
    // puts blue, red on top and blue, blue below.
    const ImageBuffer wide = dib::ConvertTo24(turned);
    EXPECT_EQ(Pixel24(wide, 0, 0), 0x0000FFu);
    EXPECT_EQ(Pixel24(wide, 1, 0), 0xFF0000u);
    EXPECT_EQ(Pixel24(wide, 0, 1), 0x0000FFu);
    EXPECT_EQ(Pixel24(wide, 1, 1), 0x0000FFu);
}

TEST(DibBuffer, NormaliseKeepsPlainDepthsAndRefuses32Bits)
{
    EXPECT_EQ(dib::Normalise(Make(2, 2, 24)), Make(2, 2, 24));
    EXPECT_TRUE(dib::Normalise(Make(2, 2, 32)).empty());
    // 16 bits become 24.
    ImageBuffer sixteen = Make(1, 1, 16);
    sixteen[54] = 0x1F; // blue, 5-5-5
    const ImageBuffer wide = dib::Normalise(sixteen);
    dib::Layout l;
    ASSERT_TRUE(dib::ReadLayout(wide, l));
    EXPECT_EQ(l.bitCount, 24);
    EXPECT_EQ(Pixel24(wide, 0, 0) & 0xFF, 0xFFu);
}

// A run-length picture is brought to 24 bits through the format change,
// each pixel its colour-table entry.
TEST(DibBuffer, NormaliseTurnsRunLengthPicturesInto24Bits)
{
    ImageBuffer rle = Make(2, 2, 8, {{0, 0, 255, 0}, {255, 0, 0, 0}}, 2);
    rle.resize(54 + 8);
    // Bottom row: two of entry 1; top row: entry 0 then entry 1; end.
    const BYTE runs[] = {2, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1};
    rle.insert(rle.end(), std::begin(runs), std::end(runs));
    Put32(&rle[2], static_cast<unsigned long>(rle.size()));
    Put32(&rle[30], 1); // run-length, 8 bits
    Put32(&rle[34], sizeof(runs));
    const ImageBuffer wide = dib::Normalise(rle);
    dib::Layout l;
    ASSERT_TRUE(dib::ReadLayout(wide, l));
    EXPECT_TRUE(dib::IsPlain(l));
    EXPECT_EQ(l.bitCount, 24);
    // As read back from a device bitmap: the header states the pixel bytes.
    EXPECT_EQ(imagebytes::Le32(&wide[34]), 8u * 2);
    EXPECT_EQ(Pixel24(wide, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel24(wide, 1, 0), 0x0000FFu);
    EXPECT_EQ(Pixel24(wide, 0, 1), 0x0000FFu);
    EXPECT_EQ(Pixel24(wide, 1, 1), 0x0000FFu);
}

TEST(DibBuffer, PlaceableHeaderAndExtents)
{
    const ImageBuffer header = dib::BuildPlaceableHeader(3000, 1500);
    ASSERT_EQ(header.size(), 22u);
    WORD sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= static_cast<WORD>(header[2 * i] | (header[2 * i + 1] << 8));
    EXPECT_EQ(header[20] | (header[21] << 8), sum);
    EXPECT_EQ(header[14] | (header[15] << 8), 1000);
    EXPECT_EQ(dib::KindOf(header), dib::kPlaceable);
    const SIZE extent = dib::PictureExtent(header);
    EXPECT_EQ(extent.cx, 2160);
    EXPECT_EQ(extent.cy, 1080);
    // The stated metafile size must lie in the buffer.
    ImageBuffer metafile = header;
    metafile.resize(22 + 18, 0);
    Put32(&metafile[28], 9);
    EXPECT_EQ(dib::StoredSize(metafile), 40u);
    Put32(&metafile[28], 10);
    EXPECT_EQ(dib::StoredSize(metafile), 0u);
    EXPECT_EQ(dib::PictureExtent(ImageBuffer{1, 2, 3}).cx, 48);
}

namespace
{
// A colour device bitmap of 3 x 2 pixels: 1 2 3 / 4 5 6 (as 0xRRGGBB).
void NumberedBitmap(CBitmap& bitmap)
{
    CDib dib;
    dib.Create(3, 2, 24);
    unsigned value = 1;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x, ++value)
            dib.SetPixel(x, y, RGB(value >> 16, value >> 8, value & 0xFF));
    ASSERT_TRUE(bitmap.CreateFromDib(dib, false));
}
} // namespace

TEST(DibBuffer, DeviceBitmapsBecomePictures)
{
    // A colour bitmap in 24 bits, with its pixels and, from its physical
    // size of 3 x 4 mm, its resolution in pixels a metre.
    CBitmap colour;
    NumberedBitmap(colour);
    colour.SetBitmapDimension(30, 40);
    const ImageBuffer picture = dib::CreateDibFromBitmap(colour);
    dib::Layout l;
    ASSERT_TRUE(dib::ReadLayout(picture, l));
    EXPECT_EQ(l.bitCount, 24);
    EXPECT_EQ(l.width, 3);
    EXPECT_EQ(l.height, 2);
    EXPECT_EQ(l.xPelsPerMeter, 1000);
    EXPECT_EQ(l.yPelsPerMeter, 500);
    EXPECT_EQ(Pixel24(picture, 0, 0), 1u);
    EXPECT_EQ(Pixel24(picture, 2, 1), 6u);

    // A monochrome bitmap keeps 1 bit: black, white. No dimension, no
    // resolution.
    const BYTE rows[] = {0x80, 0, 0x40, 0}; // rows padded to 2 bytes
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(9, 2, 1, 1, rows));
    const ImageBuffer bits = dib::CreateDibFromBitmap(mono);
    ASSERT_TRUE(dib::ReadLayout(bits, l));
    EXPECT_EQ(l.bitCount, 1);
    EXPECT_EQ(l.tableEntries, 2);
    EXPECT_EQ(l.xPelsPerMeter, 0);
    EXPECT_EQ(bits[54 + 4], 255); // entry 1 white
    EXPECT_EQ(bits[54], 0);       // entry 0 black
    EXPECT_TRUE(Bit(bits, 0, 1)); // top row, first pixel
    EXPECT_TRUE(Bit(bits, 1, 0));
    EXPECT_FALSE(Bit(bits, 0, 0));

    // A 32-bit DIB section comes out in 24 bits; no bitmap, no picture.
    CDib deep;
    deep.Create(2, 2, 32);
    deep.SetPixel(1, 0, RGB(10, 20, 30));
    CBitmap section;
    ASSERT_TRUE(section.CreateFromDib(deep, true));
    const ImageBuffer fromSection = dib::CreateDibFromBitmap(section);
    ASSERT_TRUE(dib::ReadLayout(fromSection, l));
    EXPECT_EQ(l.bitCount, 24);
    EXPECT_EQ(Pixel24(fromSection, 1, 0), 0x0A141Eu);
    EXPECT_TRUE(dib::CreateDibFromBitmap(CBitmap()).empty());
}

TEST(DibBuffer, DeviceBitmapsTurnByQuarterTurns)
{
    CBitmap bitmap;
    NumberedBitmap(bitmap);
    ASSERT_TRUE(dib::RotateBitmap(bitmap, 90, 0));
    const ImageBuffer turned = dib::CreateDibFromBitmap(bitmap);
    dib::Layout l;
    ASSERT_TRUE(dib::ReadLayout(turned, l));
    EXPECT_EQ(l.width, 2);
    EXPECT_EQ(l.height, 3);
    EXPECT_EQ(Pixel24(turned, 0, 0), 4u); // the bottom-left pixel

    // Equal angles leave it; a turn that cannot be made leaves it whole.
    const HGDIOBJ before = bitmap.GetSafeHandle();
    EXPECT_TRUE(dib::RotateBitmap(bitmap, 30, 30));
    EXPECT_FALSE(dib::RotateBitmap(bitmap, 45, 0));
    EXPECT_EQ(bitmap.GetSafeHandle(), before);
    EXPECT_EQ(dib::CreateDibFromBitmap(bitmap), turned);
}
