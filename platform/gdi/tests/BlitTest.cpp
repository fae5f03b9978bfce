#include "gdi/tests/TestImages.h"

#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/Dib.h"
#include "gdi/DibFunctions.h"
#include "gdi/ImageDC.h"
#include "gdi/Pen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using gditest::kBlack;
using gditest::kBlue;
using gditest::kGreen;
using gditest::kRed;
using gditest::kWhite;

COLORREF Grey(int v)
{
    return RGB(v, v, v);
}

// A BITMAPINFO with room for a colour table.
struct Info
{
    BITMAPINFOHEADER header{};
    RGBQUAD colors[256]{};

    Info(int width, int height, int bitCount)
    {
        header.biSize = sizeof header;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bitCount);
        header.biCompression = BI_RGB;
    }
    const BITMAPINFO* Get() const { return reinterpret_cast<const BITMAPINFO*>(this); }
    BITMAPINFO* Get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

} // namespace

TEST(Blits, RasterOperationsCombineBitByBit)
{
    // Destination 0xCC, source 0xAA, pattern 0xF0 in every channel.
    struct Case
    {
        DWORD rop;
        int expected;
    } cases[] = {
        {SRCCOPY, 0xAA},    {SRCAND, 0x88},    {SRCPAINT, 0xEE},    {SRCINVERT, 0x66},
        {NOTSRCCOPY, 0x55}, {SRCERASE, 0x22},  {NOTSRCERASE, 0x11}, {MERGECOPY, 0xA0},
        {MERGEPAINT, 0xDD}, {PATCOPY, 0xF0},   {PATINVERT, 0x3C},   {PATPAINT, 0xFD},
        {DSTINVERT, 0x33},  {BLACKNESS, 0x00}, {WHITENESS, 0xFF},
    };
    CImageDC source(4, 4, Grey(0xAA));
    CBrush pattern(Grey(0xF0));
    for (const Case& c : cases)
    {
        CImageDC target(4, 4, Grey(0xCC));
        target.SelectObject(&pattern);
        ASSERT_TRUE(target.BitBlt(1, 1, 2, 2, &source, 0, 0, c.rop)) << std::hex << c.rop;
        EXPECT_EQ(target.GetDevicePixel(1, 1), Grey(c.expected)) << std::hex << c.rop;
        EXPECT_EQ(target.GetDevicePixel(2, 2), Grey(c.expected)) << std::hex << c.rop;
        EXPECT_EQ(target.GetDevicePixel(3, 3), Grey(0xCC)) << std::hex << c.rop;
    }
}

TEST(Blits, MonochromeAndColourConvertByTheContextsColours)
{
    // Monochrome to colour: 0 bits in the target's text colour, 1 bits in
    // its background colour.
    const WORD bits[] = {0x0040}; // first byte 0100 0000: black, white
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(2, 1, 1, 1, bits));
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old = memory.SelectObject(&mono);
    ASSERT_NE(old, nullptr);
    CImageDC colour(2, 1);
    colour.SetTextColor(kRed);
    colour.SetBkColor(kBlue);
    colour.BitBlt(0, 0, 2, 1, &memory, 0, 0, SRCCOPY);
    EXPECT_EQ(colour.GetDevicePixel(0, 0), kRed);
    EXPECT_EQ(colour.GetDevicePixel(1, 0), kBlue);

    // Colour to monochrome: the source's background colour becomes white,
    // everything else black (how masks of a transparent colour are made).
    CImageDC picture(2, 1, kGreen);
    picture.SetPixel(1, 0, kRed);
    picture.SetBkColor(kRed);
    CImageDC mask(2, 1, kBlack, 96, true);
    mask.BitBlt(0, 0, 2, 1, &picture, 0, 0, SRCCOPY);
    EXPECT_EQ(mask.GetDevicePixel(0, 0), kBlack);
    EXPECT_EQ(mask.GetDevicePixel(1, 0), kWhite);
    memory.SelectObject(old);
}

TEST(Blits, StretchScalesAndMirrors)
{
    CImageDC source(2, 2);
    source.SetPixel(0, 0, kRed);
    source.SetPixel(1, 1, kBlue);
    CImageDC doubled(4, 4);
    ASSERT_TRUE(doubled.StretchBlt(0, 0, 4, 4, &source, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(gditest::CountPixels(doubled, kRed, {0, 0, 2, 2}), 4);
    EXPECT_EQ(gditest::CountPixels(doubled, kBlue, {2, 2, 4, 4}), 4);
    EXPECT_EQ(doubled.GetDevicePixel(3, 0), kWhite);

    CImageDC mirrored(2, 2);
    mirrored.StretchBlt(1, 0, -2, 2, &source, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(mirrored.GetDevicePixel(1, 0), kRed);
    EXPECT_EQ(mirrored.GetDevicePixel(0, 1), kBlue);
}

TEST(Blits, CopyWithinOnePictureReadsTheOldPixels)
{
    CImageDC dc(6, 1);
    dc.SetPixel(0, 0, kRed);
    dc.SetPixel(1, 0, kGreen);
    dc.SetPixel(2, 0, kBlue);
    // Overlapping source and target, as a scroll.
    dc.BitBlt(1, 0, 3, 1, &dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dc.GetDevicePixel(1, 0), kRed);
    EXPECT_EQ(dc.GetDevicePixel(2, 0), kGreen);
    EXPECT_EQ(dc.GetDevicePixel(3, 0), kBlue);
}

TEST(DibBits, OneBitPictureWithAColourTableIsStoredBottomUp)
{
    // The accelerometer grid: row 0 of the bits is the picture's bottom row.
    Info info(8, 2, 1);
    info.colors[0] = MakeRgbQuad(kBlack);
    info.colors[1] = MakeRgbQuad(RGB(0, 200, 0));
    const BYTE bits[] = {0x80, 0, 0, 0,  // bottom row: leftmost pixel set
                         0x01, 0, 0, 0}; // top row: rightmost pixel set
    CImageDC dc(16, 4);
    EXPECT_EQ(dc.StretchDIBits(0, 0, 16, 4, 0, 0, 8, 2, bits, info.Get(), DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(gditest::CountPixels(dc, RGB(0, 200, 0)), 8);
    EXPECT_EQ(dc.GetDevicePixel(0, 3), RGB(0, 200, 0)); // bottom left, doubled
    EXPECT_EQ(dc.GetDevicePixel(1, 2), RGB(0, 200, 0));
    EXPECT_EQ(dc.GetDevicePixel(15, 0), RGB(0, 200, 0)); // top right
    EXPECT_EQ(dc.GetDevicePixel(0, 0), kBlack);

    // A source rectangle counts its y from the bottom row.
    CImageDC part(8, 1);
    part.StretchDIBits(0, 0, 8, 1, 0, 1, 8, 1, bits, info.Get(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(part.GetDevicePixel(7, 0), RGB(0, 200, 0)); // the top row
    EXPECT_EQ(part.GetDevicePixel(0, 0), kBlack);
}

TEST(DibBits, TopDownTwentyFourBitRowsArePadded)
{
    // Five pixels of 3 bytes: 15 bytes a row, padded to 16.
    Info info(5, -2, 24);
    std::vector<BYTE> bits(32, 0xFF);
    bits[0] = 0; // first pixel of the top row: blue 0, green 0, red 0
    bits[1] = 0;
    bits[2] = 0;
    bits[16 + 12] = 0xFF; // last pixel of the bottom row: blue
    bits[16 + 13] = 0;
    bits[16 + 14] = 0;
    CImageDC dc(5, 2);
    dc.SetDIBitsToDevice(0, 0, 5, 2, 0, 0, 0, 2, bits.data(), info.Get(), DIB_RGB_COLORS);
    EXPECT_EQ(dc.GetDevicePixel(0, 0), kBlack);
    EXPECT_EQ(dc.GetDevicePixel(4, 1), kBlue);
    EXPECT_EQ(dc.GetDevicePixel(2, 1), kWhite);
}

TEST(DibSections, DrawingReachesTheBitsAndTheBitsReachDrawing)
{
    // A 1-bit section 33 pixels wide: rows of 8 bytes.
    Info info(33, 4, 1);
    info.colors[0] = MakeRgbQuad(kBlack);
    info.colors[1] = MakeRgbQuad(kWhite);
    void* raw = nullptr;
    CBitmap section;
    ASSERT_TRUE(section.Attach(CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &raw)));
    ASSERT_NE(raw, nullptr);
    BITMAP bm{};
    section.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidthBytes, 8);
    EXPECT_EQ(bm.bmBits, raw);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&section);
    CBrush white(kWhite);
    CRect top(0, 0, 33, 1);
    dc.FillRect(top, &white);
    dc.SetPixel(32, 3, kWhite);
    GdiFlush();
    const BYTE* bits = static_cast<const BYTE*>(raw);
    // Stored bottom-up: the picture's top row is the last one.
    EXPECT_EQ(bits[3 * 8], 0xFF);
    EXPECT_EQ(bits[3 * 8 + 4], 0x80); // pixel 32
    EXPECT_EQ(bits[1 * 8], 0x00);
    EXPECT_EQ(bits[0 * 8 + 4], 0x80); // the bottom row's pixel 32
    EXPECT_EQ(bits[0 * 8], 0x00);

    // Bits the caller writes show in the next drawing from the section.
    std::memset(raw, 0xFF, 8); // the bottom row all white
    dc.SelectObject(old);
    dc.SelectObject(&section);
    CImageDC target(33, 4, kRed);
    target.BitBlt(0, 0, 33, 4, &dc, 0, 0, SRCCOPY);
    EXPECT_EQ(target.GetDevicePixel(5, 3), kWhite);
    EXPECT_EQ(target.GetDevicePixel(5, 2), kBlack);
    dc.SelectObject(old);

    const auto dib = section.ToDib();
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetBitCount(), 1);
    EXPECT_EQ(dib->GetPixel(5, 3), kWhite);
    EXPECT_EQ(dib->GetPixel(5, 0), kWhite);
    EXPECT_EQ(dib->GetPixel(5, 1), kBlack);
}

TEST(DibBits, APictureWiderThanCairoCanHoldDrawsNothing)
{
    // 40 000 pixels across is past what an image surface can address: the
    // call fails instead of writing into a surface that was never made.
    Info info(40000, 1, 24);
    std::vector<BYTE> bits(40000 * 3, 0xFF);
    CImageDC dc(4, 1, kRed);
    EXPECT_EQ(dc.StretchDIBits(0, 0, 4, 1, 0, 0, 40000, 1, bits.data(), info.Get(), DIB_RGB_COLORS,
                               SRCCOPY),
              0);
    EXPECT_EQ(dc.GetDevicePixel(0, 0), kRed);
}

TEST(DibSections, TwentyFourBitSectionsTakeTheCallersPixels)
{
    // The spiral's off-screen picture: 24 bits, bottom-up, written by the
    // caller and stretched onto the page.
    Info info(5, 3, 24);
    void* raw = nullptr;
    CBitmap section;
    ASSERT_TRUE(section.Attach(CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &raw)));
    BYTE* bits = static_cast<BYTE*>(raw);
    bits[2] = 0xFF;              // bottom-left pixel red
    bits[2 * 16 + 4 * 3] = 0xFF; // top-right pixel blue
    CImageDC target(10, 6);
    EXPECT_EQ(
        target.StretchDIBits(0, 0, 10, 6, 0, 0, 5, 3, raw, info.Get(), DIB_RGB_COLORS, SRCCOPY), 3);
    EXPECT_EQ(target.GetDevicePixel(0, 5), kRed);
    EXPECT_EQ(target.GetDevicePixel(9, 0), kBlue);
    EXPECT_EQ(target.GetDevicePixel(4, 2), kBlack);
}

TEST(DibBits, GetAndSetDIBitsRoundTrip)
{
    CImageDC dc(3, 2, kGreen);
    dc.SetPixel(0, 0, kRed);
    Info info(3, 2, 24);
    HBITMAP bitmap = static_cast<HBITMAP>(dc.GetBitmap().GetSafeHandle());
    // Three pixels of 3 bytes: rows of 12 bytes.
    std::vector<BYTE> bits(24);
    EXPECT_EQ(GetDIBits(dc.GetSafeHdc(), bitmap, 0, 2, bits.data(), info.Get(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.header.biSizeImage, 24u);
    // Bottom-up: the red pixel is the first of the second stored row.
    EXPECT_EQ(bits[12 + 2], 0xFF);
    EXPECT_EQ(bits[12 + 1], 0x00);
    EXPECT_EQ(bits[1], 0xFF); // green below it
    // Asking without bits fills in the header.
    Info query(0, 0, 0);
    EXPECT_NE(GetDIBits(dc.GetSafeHdc(), bitmap, 0, 0, nullptr, query.Get(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(query.header.biWidth, 3);
    EXPECT_EQ(query.header.biHeight, 2);
    // One bit a pixel with its two-colour table.
    Info mono(3, 2, 1);
    std::vector<BYTE> monoBits(8);
    EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, 2, monoBits.data(), mono.Get(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(mono.colors[1].rgbRed, 255);

    // A device bitmap made from bits.
    HBITMAP made = CreateDIBitmap(dc.GetSafeHdc(), &info.header, CBM_INIT, bits.data(), info.Get(),
                                  DIB_RGB_COLORS);
    CBitmap copy;
    ASSERT_TRUE(copy.Attach(made));
    const auto dib = copy.ToDib();
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetPixel(0, 0), kRed);
    EXPECT_EQ(dib->GetPixel(2, 1), kGreen);
}

TEST(Blits, PatBltPaintsTheSelectedBrush)
{
    CImageDC dc(10, 10);
    CBrush hatch(HS_HORIZONTAL, kBlue);
    dc.SelectObject(&hatch);
    dc.SetBkColor(kRed);
    ASSERT_TRUE(dc.PatBlt(0, 0, 10, 10, PATCOPY));
    EXPECT_EQ(dc.GetDevicePixel(3, 7), kBlue);
    EXPECT_EQ(dc.GetDevicePixel(3, 6), kRed);
    // A source operation is not a pattern operation.
    EXPECT_FALSE(dc.PatBlt(0, 0, 10, 10, SRCCOPY));
    // Negative extents reach the other way.
    ASSERT_TRUE(dc.PatBlt(10, 10, -2, -2, WHITENESS));
    EXPECT_EQ(dc.GetDevicePixel(8, 8), kWhite);
    EXPECT_EQ(dc.GetDevicePixel(7, 6), kRed);
}
