/*
 * Tests reading and writing pictures as BMP, PNG, JPEG and GIF through the per-format classes and
 * through CImageFile, which detects a format from bytes or a name, encodes, and loads or saves by
 * path. The helpers build bitmap files byte by byte, make patterned CDib pictures at a chosen
 * depth, and compare two pictures colour by colour. Round trips check that pixels and tables come
 * back. Hand-built and damaged bytes check that failures report a reason, found as a substring of
 * the error text. The file tests work in a per-process temporary folder and also check the file
 * mode and whole-file replacement of saved pictures.
 */
#include "gdi/ImageFile.h"
#include "gdi/BmpFile.h"
#include "gdi/Dib.h"
#include "gdi/GifFile.h"
#include "gdi/JpegFile.h"
#include "gdi/PngFile.h"

#include "base/testing/KillBetweenSteps.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<BYTE>;

// Writes the low 16 bits little-endian, low byte first, as every multi-byte bitmap field is
// stored.
void Put16(Bytes& b, int v)
{
    b.push_back(BYTE(v));
    b.push_back(BYTE(v >> 8));
}

// Takes a long long so that negative heights and size_t sums can be passed; only the low 32 bits
// are written, so -2 becomes FE FF FF FF.
void Put32(Bytes& b, long long v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(BYTE(v >> (8 * i)));
}

// A bitmap file built field by field from the documented layout.
Bytes BmpFile(int width, int height, int bitCount, DWORD compression,
              const std::vector<RGBQUAD>& colors, const Bytes& pixels, int headerSize = 40,
              const std::vector<DWORD>& masks = {})
{
    Bytes b{'B', 'M'};
    // Masks and colour entries both take 4 bytes each in the file.
    const int tableBytes = int(colors.size()) * 4 + int(masks.size()) * 4;
    // The pixels start after the 14-byte file header, the info header and any masks and colours.
    const int offset = 14 + headerSize + tableBytes;
    // Total file size; the two reserved words follow.
    Put32(b, offset + pixels.size());
    Put16(b, 0);
    Put16(b, 0);
    Put32(b, offset);
    Put32(b, headerSize);
    Put32(b, width);
    Put32(b, height);
    Put16(b, 1);
    Put16(b, bitCount);
    Put32(b, compression);
    // Image size field, the byte count of the pixel data as given.
    Put32(b, pixels.size());
    // Horizontal and vertical resolution fields.
    Put32(b, 2835);
    Put32(b, 2835);
    // Only depths up to 8 have a table; a full one is written as count 0.
    const bool fullTable = bitCount <= 8 && colors.size() == (std::size_t{1} << bitCount);
    Put32(b, fullTable ? 0 : colors.size());
    // Important-colour count, left 0.
    Put32(b, 0);
    // Pads the info header to headerSize, so a 124-byte header has zeros where its extra fields go
    // unless a test fills them in.
    while (int(b.size()) < 14 + headerSize)
        b.push_back(0);
    // Masks go right after the header, before any colour table.
    for (DWORD m : masks)
        Put32(b, m);
    for (const RGBQUAD& q : colors)
    {
        // Table entries are stored blue, green, red, then a reserved zero.
        b.push_back(q.rgbBlue);
        b.push_back(q.rgbGreen);
        b.push_back(q.rgbRed);
        b.push_back(0);
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Fills each pixel with an index (x*3 + y*7) modulo the table size, or with a colour gradient
// above 8 bits, so neighbouring pixels differ and a shifted or flipped row would be noticed.
std::unique_ptr<CDib> Picture(int width, int height, int bitCount)
{
    auto dib = std::make_unique<CDib>();
    std::vector<RGBQUAD> colors;
    if (bitCount <= 8)
        for (int i = 0; i < (1 << bitCount); ++i)
            colors.push_back(RGBQUAD{BYTE(i * 37), BYTE(255 - i * 11), BYTE(i * 5), 0});
    dib->Create(width, height, bitCount, colors);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            if (bitCount <= 8)
                dib->SetIndex(x, y, (x * 3 + y * 7) % (1 << bitCount));
            else
                dib->SetPixel(x, y, RGB(x * 20, y * 30, (x + y) * 9));
        }
    return dib;
}

// Compares through GetPixel, so pictures of different depths can be compared by colour; a size
// mismatch is false, and tolerance is the largest per-channel difference allowed.
bool SamePixels(const CDib& a, const CDib& b, int tolerance = 0)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
        {
            const COLORREF p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            if (std::abs(GetRValue(p) - GetRValue(q)) > tolerance ||
                std::abs(GetGValue(p) - GetGValue(q)) > tolerance ||
                std::abs(GetBValue(p) - GetBValue(q)) > tolerance)
                return false;
        }
    return true;
}

} // namespace

// Each case gives the row length padded to 4 bytes and the table size: 33 pixels at 1 bit are 5
// bytes, padded to 8; 5 at 24 bits are 15, padded to 16; 256 entries at 8 bits take 1024 bytes.
TEST(BmpFiles, WrittenHeadersHoldTheDocumentedFields)
{
    struct Case
    {
        int width, bitCount, rowBytes, tableBytes;
    } cases[] = {{33, 1, 8, 8}, {5, 4, 4, 64}, {5, 8, 8, 1024}, {5, 24, 16, 0}, {3, 32, 12, 0}};
    for (const Case& c : cases)
    {
        const auto dib = Picture(c.width, 2, c.bitCount);
        Bytes file;
        CString error;
        ASSERT_TRUE(CBmpFile::Write(*dib, file, error)) << error.GetString();
        const int offset = 14 + 40 + c.tableBytes;
        // The writer is expected to leave the reserved words, both resolutions and both colour
        // counts zero and to always use a 40-byte header and BI_RGB.
        const Bytes expected = [&]
        {
            Bytes h{'B', 'M'};
            Put32(h, offset + 2 * c.rowBytes);
            Put32(h, 0);
            Put32(h, offset);
            Put32(h, 40);
            Put32(h, c.width);
            Put32(h, 2);
            Put16(h, 1);
            Put16(h, c.bitCount);
            Put32(h, BI_RGB);
            Put32(h, 2 * c.rowBytes);
            Put32(h, 0);
            Put32(h, 0);
            Put32(h, 0);
            Put32(h, 0);
            return h;
        }();
        // Two rows of rowBytes follow the table, with nothing after them.
        ASSERT_EQ(file.size(), std::size_t(offset + 2 * c.rowBytes)) << c.bitCount;
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 54), expected) << c.bitCount;
        const auto back = CBmpFile::Read(file.data(), file.size(), error);
        ASSERT_TRUE(back) << error.GetString();
        EXPECT_EQ(back->GetBitCount(), c.bitCount);
        EXPECT_EQ(back->GetColors(), dib->GetColors());
        EXPECT_TRUE(SamePixels(*back, *dib)) << c.bitCount;
    }
}

TEST(BmpFiles, ReadsTheLayoutsOtherProgramsWrite)
{
    const std::vector<RGBQUAD> bw = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    CString error;
    // Top-down 24 bits: the first row in the file is the top one.
    {
        // One pixel a row, 3 bytes padded to 4; bytes are blue, green, red, so the first row is
        // red and the second blue.
        const Bytes rows = {0, 0, 255, 0, 255, 0, 0, 0};
        // A negative height marks top-down rows.
        const Bytes file = BmpFile(1, -2, 24, BI_RGB, {}, rows);
        const auto dib = CBmpFile::Read(file.data(), file.size(), error);
        ASSERT_TRUE(dib) << error.GetString();
        EXPECT_EQ(dib->GetPixel(0, 0), RGB(255, 0, 0));
        EXPECT_EQ(dib->GetPixel(0, 1), RGB(0, 0, 255));
    }
    // Sixteen bits, 5-5-5 without masks and 5-6-5 with them.
    {
        // Little-endian 0x7C00 sets the five red bits and 0x001F the five blue ones; a full 5-bit
        // field must read as 255.
        const Bytes rows = {0x00, 0x7C, 0x1F, 0x00}; // red, blue
        const Bytes file = BmpFile(2, 1, 16, BI_RGB, {}, rows);
        const auto dib = CBmpFile::Read(file.data(), file.size(), error);
        ASSERT_TRUE(dib) << error.GetString();
        EXPECT_EQ(dib->GetPixel(0, 0), RGB(255, 0, 0));
        EXPECT_EQ(dib->GetPixel(1, 0), RGB(0, 0, 255));
        // 0x07E0 fills the six green bits of the 5-6-5 masks.
        const Bytes green565 = {0xE0, 0x07, 0, 0};
        const Bytes masked =
            BmpFile(1, 1, 16, BI_BITFIELDS, {}, green565, 40, {0xF800, 0x07E0, 0x001F});
        const auto g = CBmpFile::Read(masked.data(), masked.size(), error);
        ASSERT_TRUE(g) << error.GetString();
        EXPECT_EQ(g->GetPixel(0, 0), RGB(0, 255, 0));
    }
    // A version 5 header with its masks inside, 32 bits with alpha.
    {
        // Blue 0x10, green 0x20, red 0x30, alpha 0x80.
        Bytes pixel = {0x10, 0x20, 0x30, 0x80};
        Bytes file = BmpFile(1, 1, 32, BI_BITFIELDS, {}, pixel, 124);
        // Masks at offsets 40..55 of the header.
        const DWORD masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        // Writes red, green, blue and alpha masks little-endian into the zero-padded part of the
        // 124-byte header.
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 4; ++k)
                file[14 + 40 + 4 * i + k] = BYTE(masks[i] >> (8 * k));
        const auto dib = CBmpFile::Read(file.data(), file.size(), error);
        ASSERT_TRUE(dib) << error.GetString();
        EXPECT_EQ(dib->GetPixel(0, 0), RGB(0x30, 0x20, 0x10));
        EXPECT_TRUE(dib->HasAlpha());
        EXPECT_EQ(dib->GetAlpha(0, 0), 0x80);
    }
    // The old 12-byte core header with 3-byte colour entries.
    {
        // The file size covers the 14-byte file header, the 12-byte core header, two 3-byte
        // entries and one padded row.
        Bytes file{'B', 'M'};
        Put32(file, 14 + 12 + 6 + 4);
        Put32(file, 0);
        Put32(file, 14 + 12 + 6);
        // Core header fields are size, then 16-bit width, height, planes and bit count.
        Put32(file, 12);
        Put16(file, 2);
        Put16(file, 1);
        Put16(file, 1);
        Put16(file, 1);
        file.insert(file.end(), {0, 0, 0, 0, 0, 255}); // black, red
        // 0x40 is 0100 0000: the first pixel takes entry 0 (black) and the second entry 1 (red).
        file.insert(file.end(), {0x40, 0, 0, 0});
        const auto dib = CBmpFile::Read(file.data(), file.size(), error);
        ASSERT_TRUE(dib) << error.GetString();
        EXPECT_EQ(dib->GetPixel(0, 0), RGB(0, 0, 0));
        EXPECT_EQ(dib->GetPixel(1, 0), RGB(255, 0, 0));
    }
    (void)bw;
}

TEST(BmpFiles, RunLengthCompressedBitmapsDecode)
{
    std::vector<RGBQUAD> palette(256, RGBQUAD{0, 0, 0, 0});
    palette[1] = RGBQUAD{0, 0, 255, 0};
    palette[2] = RGBQUAD{0, 255, 0, 0};
    CString error;
    // Eight bits, 4 x 2. Bottom row: a literal of three pixels (padded to
    // four bytes), a run of one 1, end of line. Top row: a move one to the
    // right, a run of one 2, end of bitmap.
    const Bytes rle8 = {0, 3, 1, 1, 2, 0, 1, 1, 0, 0, 0, 2, 1, 0, 1, 2, 0, 1};
    const Bytes file = BmpFile(4, 2, 8, BI_RLE8, palette, rle8);
    const auto dib = CBmpFile::Read(file.data(), file.size(), error);
    ASSERT_TRUE(dib) << error.GetString();
    const int bottom[] = {1, 1, 2, 1}, top[] = {0, 2, 0, 0};
    for (int x = 0; x < 4; ++x)
    {
        EXPECT_EQ(dib->GetIndex(x, 1), bottom[x]) << x; // the first row is the bottom one
        EXPECT_EQ(dib->GetIndex(x, 0), top[x]) << x;
    }
    // Cut inside the literal: damaged.
    const Bytes cut = BmpFile(4, 2, 8, BI_RLE8, palette, Bytes(rle8.begin(), rle8.begin() + 4));
    EXPECT_FALSE(CBmpFile::Read(cut.data(), cut.size(), error));

    // Four bits: a run alternates its two nibbles.
    std::vector<RGBQUAD> sixteen(16, RGBQUAD{0, 0, 0, 0});
    // A run of five from 0x12 gives 1,2,1,2,1; the 0,1 end of bitmap then leaves the sixth pixel
    // at 0.
    const Bytes rle4 = {5, 0x12, 0, 1};
    const Bytes file4 = BmpFile(6, 1, 4, BI_RLE4, sixteen, rle4);
    const auto dib4 = CBmpFile::Read(file4.data(), file4.size(), error);
    ASSERT_TRUE(dib4) << error.GetString();
    EXPECT_EQ(dib4->GetIndex(0, 0), 1);
    EXPECT_EQ(dib4->GetIndex(1, 0), 2);
    EXPECT_EQ(dib4->GetIndex(4, 0), 1);
    EXPECT_EQ(dib4->GetIndex(5, 0), 0);
}

TEST(BmpFiles, DamagedFilesFailWithAReason)
{
    const std::vector<RGBQUAD> bw = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // An 8 by 2 picture at 1 bit: one data byte a row padded to 4, 70 bytes in all, with the
    // colour table at 54..61.
    const Bytes good = BmpFile(8, 2, 1, BI_RGB, bw, {0xFF, 0, 0, 0, 0x0F, 0, 0, 0});
    struct Case
    {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* reason;
    } cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "too short"},
        {"signature", [](Bytes& b) { b[0] = 'X'; }, "BM"},
        {"cut in the header", [](Bytes& b) { b.resize(30); }, "header"},
        {"cut in the table", [](Bytes& b) { b.resize(57); }, "colour table"},
        {"cut in the pixels", [](Bytes& b) { b.resize(b.size() - 1); }, "cut short"},
        {"header kind", [](Bytes& b) { b[14] = 41; }, "kind"},
        {"planes", [](Bytes& b) { b[26] = 2; }, "planes"},
        {"depth", [](Bytes& b) { b[28] = 3; }, "bits a pixel"},
        {"compression", [](Bytes& b) { b[30] = 9; }, "compression"},
        {"jpeg inside", [](Bytes& b) { b[30] = BYTE(BI_JPEG); }, "JPEG"},
        {"zero width", [](Bytes& b) { b[18] = 0; }, "no size"},
        {"huge", [](Bytes& b) { b[21] = 0x7F; }, "too large"},
        {"huge height", [](Bytes& b) { b[25] = 0x10; }, "too large"},
        {"colour count", [](Bytes& b) { b[48] = 1; }, "colours"},
        {"pixel offset", [](Bytes& b) { b[13] = 0x40; }, "outside"},
    };
    for (const Case& c : cases)
    {
        // Each case damages a fresh copy of the good file.
        Bytes file = good;
        c.damage(file);
        CString error;
        EXPECT_FALSE(CBmpFile::Read(file.data(), file.size(), error)) << c.what;
        EXPECT_NE(std::string(error.GetString()).find(c.reason), std::string::npos)
            << c.what << ": " << error.GetString();
    }
    CString error;
    // The undamaged file must still read, so the cases fail only through their damage.
    EXPECT_TRUE(CBmpFile::Read(good.data(), good.size(), error)) << error.GetString();
}

TEST(OtherFormats, PngKeepsEveryPixelAndItsTable)
{
    for (int bitCount : {1, 4, 8, 24})
    {
        const auto dib = Picture(13, 7, bitCount);
        Bytes file;
        CString error;
        // Each depth is written and then read back through format detection, not the PNG reader
        // directly.
        ASSERT_TRUE(CPngFile::Write(*dib, file, error)) << error.GetString();
        EXPECT_EQ(CImageFile::DetectFormat(file.data(), file.size()), ImageFormat::Png);
        const auto back = CImageFile::LoadBytes(file.data(), file.size(), error);
        ASSERT_TRUE(back) << error.GetString();
        EXPECT_TRUE(SamePixels(*back, *dib)) << bitCount;
    }
    // Alpha survives a round trip.
    auto alpha = std::make_unique<CDib>();
    alpha->Create(2, 1, 32);
    // Byte 3 of each 4-byte pixel is its alpha, as GetAlpha(0, 0) reads back.
    alpha->GetRow(0)[3] = 0x40;
    alpha->GetRow(0)[7] = 0xFF;
    alpha->SetHasAlpha(true);
    Bytes file;
    CString error;
    ASSERT_TRUE(CPngFile::Write(*alpha, file, error));
    const auto back = CPngFile::Read(file.data(), file.size(), error);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->HasAlpha());
    EXPECT_EQ(back->GetAlpha(0, 0), 0x40);
}

TEST(Pictures, BecomeCairoSurfacesForTransformedDrawing)
{
    auto dib = std::make_unique<CDib>();
    dib->Create(2, 1, 32);
    dib->SetPixel(0, 0, RGB(255, 0, 0));
    // Red with alpha 0x80; the surface stores premultiplied ARGB, so red becomes 255 * 0x80 / 255
    // = 0x80, giving 0x80800000.
    dib->GetRow(0)[3] = 0x80;
    dib->SetHasAlpha(true);
    cairo_surface_t* surface = dib->CreateSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_ARGB32);
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    EXPECT_EQ(row[0], 0x80800000u); // half transparent red, premultiplied
    cairo_surface_destroy(surface);
    // A picture never created gives no surface.
    EXPECT_EQ(CDib().CreateSurface(), nullptr);
}

TEST(OtherFormats, JpegKeepsThePictureWithinItsLoss)
{
    auto dib = std::make_unique<CDib>();
    dib->Create(64, 48, 24);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            dib->SetPixel(x, y, x < 32 ? RGB(200, 30, 30) : RGB(30, 30, 200));
    Bytes file;
    CString error;
    // Quality 95; the check allows 12 levels of loss.
    ASSERT_TRUE(CJpegFile::Write(*dib, 95, file, error)) << error.GetString();
    EXPECT_EQ(CImageFile::DetectFormat(file.data(), file.size()), ImageFormat::Jpeg);
    const auto back = CImageFile::LoadBytes(file.data(), file.size(), error);
    ASSERT_TRUE(back) << error.GetString();
    EXPECT_EQ(back->GetWidth(), 64);
    EXPECT_EQ(back->GetHeight(), 48);
    // Upright (not turned over) and close in colour away from the edge.
    const COLORREF left = back->GetPixel(5, 5), right = back->GetPixel(58, 40);
    EXPECT_NEAR(GetRValue(left), 200, 12);
    EXPECT_NEAR(GetBValue(right), 200, 12);
}

TEST(OtherFormats, GifKeepsExactColoursOrQuantises)
{
    // 9 by 5 pixels cannot hold more than 45 colours, fewer than a GIF table's 256, so every
    // colour is kept.
    const auto few = Picture(9, 5, 24); // at most 45 colours: exact
    Bytes file;
    CString error;
    ASSERT_TRUE(CGifFile::Write(*few, file, error)) << error.GetString();
    EXPECT_EQ(CImageFile::DetectFormat(file.data(), file.size()), ImageFormat::Gif);
    auto back = CImageFile::LoadBytes(file.data(), file.size(), error);
    ASSERT_TRUE(back) << error.GetString();
    EXPECT_EQ(back->GetBitCount(), 8);
    EXPECT_TRUE(SamePixels(*back, *few));

    // A 4-bit picture with its own table also comes back exact.
    const auto paletted = Picture(11, 3, 4);
    ASSERT_TRUE(CGifFile::Write(*paletted, file, error));
    back = CGifFile::Read(file.data(), file.size(), error);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SamePixels(*back, *paletted));

    // 4096 colours: a table of 256 close to them.
    auto many = std::make_unique<CDib>();
    many->Create(64, 64, 24);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            many->SetPixel(x, y, RGB(x * 4, y * 4, 128));
    ASSERT_TRUE(CGifFile::Write(*many, file, error)) << error.GetString();
    back = CGifFile::Read(file.data(), file.size(), error);
    ASSERT_TRUE(back) << error.GetString();
    double total = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const COLORREF a = many->GetPixel(x, y), b = back->GetPixel(x, y);
            total += std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                     std::abs(GetBValue(a) - GetBValue(b));
        }
    // Mean absolute difference per channel over all 4096 pixels must stay below 8.
    EXPECT_LT(total / (64 * 64 * 3), 8.0);
}

TEST(OtherFormats, DamagedAndForeignBytesFailCleanly)
{
    const auto dib = Picture(16, 16, 24);
    for (ImageFormat format : {ImageFormat::Png, ImageFormat::Jpeg, ImageFormat::Gif})
    {
        Bytes file;
        CString error;
        ASSERT_TRUE(CImageFile::Encode(*dib, format, file, error));
        // Cut at many places: no crash, and either a picture or a reason.
        for (std::size_t cut = 1; cut < file.size(); cut += 7)
        {
            CString reason;
            const auto back = CImageFile::LoadBytes(file.data(), cut, reason);
            if (!back)
            {
                EXPECT_FALSE(reason.IsEmpty());
            }
        }
        // Flipped bytes inside.
        Bytes damaged = file;
        // XOR 0x5A on every eleventh byte from 20 on, past the format signatures.
        for (std::size_t i = 20; i < damaged.size(); i += 11)
            damaged[i] ^= 0x5A;
        CString reason;
        const auto back = CImageFile::LoadBytes(damaged.data(), damaged.size(), reason);
        if (!back)
        {
            EXPECT_FALSE(reason.IsEmpty());
        }
    }
    CString error;
    const BYTE text[] = "plain text, no picture";
    // sizeof counts the terminating zero byte too.
    EXPECT_FALSE(CImageFile::LoadBytes(text, sizeof text, error));
    EXPECT_NE(std::string(error.GetString()).find("not a picture"), std::string::npos);
    EXPECT_FALSE(CImageFile::LoadBytes(nullptr, 0, error));
}

TEST(OtherFormats, HugeSizesAreRefusedBeforeAllocating)
{
    const auto dib = Picture(16, 16, 24);
    Bytes png;
    CString error;
    ASSERT_TRUE(CPngFile::Write(*dib, png, error));
    // IHDR's width and height follow the signature and the chunk header;
    // the chunk's CRC is made right again, so only the size is wrong.
    auto put = [&](std::size_t at, DWORD v)
    {
        for (int i = 0; i < 4; ++i)
            png[at + i] = BYTE(v >> (24 - 8 * i));
    };
    // After the 8-byte signature, the chunk length at 8 and the type at 12, width is at 16 and
    // height at 20; 20000 by 20000 is the size to refuse.
    put(16, 20000);
    put(20, 20000);
    // CRC-32 over the chunk type and its 13 data bytes, 12..28, with the reflected polynomial, an
    // all-ones start and a final inversion; 0u - (crc & 1) is all ones when the low bit is set.
    DWORD crc = 0xFFFFFFFF;
    for (std::size_t i = 12; i < 29; ++i)
    {
        crc ^= png[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    put(29, ~crc);
    EXPECT_FALSE(CPngFile::Read(png.data(), png.size(), error));
    EXPECT_NE(std::string(error.GetString()).find("too large"), std::string::npos)
        << error.GetString();

    Bytes gif;
    ASSERT_TRUE(CGifFile::Write(*dib, gif, error));
    // The image descriptor starts with 0x2C; its width and height follow
    // the two position words.
    for (std::size_t i = 13; i + 9 < gif.size(); ++i)
        if (gif[i] == 0x2C && gif[i + 1] == 0 && gif[i + 2] == 0 && gif[i + 3] == 0 &&
            gif[i + 4] == 0)
        {
            // Width and height become 65535 each, little-endian.
            gif[i + 5] = 0xFF;
            gif[i + 6] = 0xFF;
            gif[i + 7] = 0xFF;
            gif[i + 8] = 0xFF;
            break;
        }
    EXPECT_FALSE(CGifFile::Read(gif.data(), gif.size(), error));
    EXPECT_NE(std::string(error.GetString()).find("too large"), std::string::npos)
        << error.GetString();
}

TEST(ImageFiles, SaveAndLoadFilesByName)
{
    const auto dir =
        std::filesystem::temp_directory_path() / ("gdi-files-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto dib = Picture(10, 4, 8);
    // Upper-case and long extensions check that the format comes from the name regardless of case
    // or spelling; each file is loaded back by detection.
    for (const char* name : {"a.bmp", "b.PNG", "c.jpeg", "d.gif"})
    {
        const CString path((dir / name).string().c_str());
        const ImageFormat format = CImageFile::FormatFromName(path);
        ASSERT_NE(format, ImageFormat::Unknown) << name;
        CString error;
        ASSERT_TRUE(CImageFile::Save(path, *dib, format, error)) << error.GetString();
        const auto back = CImageFile::Load(path, error);
        ASSERT_TRUE(back) << name << ": " << error.GetString();
        EXPECT_EQ(back->GetWidth(), 10);
    }
    CString error;
    EXPECT_FALSE(CImageFile::Load(CString((dir / "missing.png").string().c_str()), error));
    EXPECT_FALSE(error.IsEmpty());
    // A save into a folder that does not exist fails and says so.
    EXPECT_FALSE(CImageFile::Save(CString((dir / "no/such.png").string().c_str()), *dib,
                                  ImageFormat::Png, error));
    // A MIME type maps to a format too.
    EXPECT_EQ(CImageFile::FormatFromMimeType("image/gif"), ImageFormat::Gif);
    std::filesystem::remove_all(dir);
}

// A saved picture (a graph capture) is made under a private temporary name;
// the file in place gets the mode the user's umask gives, not a fixed one.
TEST(ImageFiles, SavedPicturesFollowTheUmask)
{
    const auto dir =
        std::filesystem::temp_directory_path() / ("gdi-umask-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto dib = Picture(4, 4, 8);
    // Created files start from mode 0666 before the umask, so 077 leaves 0600 and 002 leaves 0664.
    for (const auto& [mask, mode] : {std::pair{0077u, 0600u}, std::pair{0002u, 0664u}})
    {
        SCOPED_TRACE(mask);
        const auto file = dir / ("p" + std::to_string(mask) + ".png");
        CString error;
        const mode_t old = ::umask(mask);
        // The umask is restored before any assertion, so a failing save cannot leave the process
        // with a changed mask.
        const bool saved =
            CImageFile::Save(CString(file.string().c_str()), *dib, ImageFormat::Png, error);
        ::umask(old);
        ASSERT_TRUE(saved) << error.GetString();
        EXPECT_EQ(static_cast<unsigned>(std::filesystem::status(file).permissions()), mode);
    }
    std::filesystem::remove_all(dir);
}

// A capture saved over an earlier one is never half written, whenever the
// saving process dies.
TEST(ImageFiles, AKilledSaveLeavesTheOldOrTheNewPictureWhole)
{
    const auto dir =
        std::filesystem::temp_directory_path() / ("gdi-killed-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "capture.png").string();
    const auto dib = Picture(40, 30, 24);
    Bytes oldBytes;
    CString error;
    // The file in place at the start holds a different picture, a 20 by 10 PNG, so old and new
    // bytes can be told apart.
    ASSERT_TRUE(CImageFile::Encode(*Picture(20, 10, 8), ImageFormat::Png, oldBytes, error));
    killbetweensteps::ExpectOldOrNewWholeAfterEveryStep(
        path, std::string(oldBytes.begin(), oldBytes.end()),
        [&]
        {
            CString failure;
            // A failed save is thrown with its reason so the helper sees the failure.
            if (!CImageFile::Save(CString(path.c_str()), *dib, ImageFormat::Png, failure))
                throw std::runtime_error(failure.GetString());
        });
    std::filesystem::remove_all(dir);
}

TEST(ImageFiles, ReadsFilesOtherProgramsWrite)
{
    // Samples of every kind read: BMP (1, 4, 8, 16, 24, 32 bits, run-length
    // compressed, top-down, OS/2), PNG (palette, grey, alpha, interlaced,
    // 16 bits), JPEG (baseline, progressive, grey), GIF (interlaced,
    // transparent, animated). The gradients run from red at the top to
    // blue at the bottom.
    const std::filesystem::path samples = CORVANE_GDI_SAMPLES;
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(samples))
    {
        CString error;
        const auto dib = CImageFile::Load(CString(entry.path().string().c_str()), error);
        ASSERT_TRUE(dib) << entry.path() << ": " << error.GetString();
        ++read;
        // Row 11 is the bottom row of a 16 by 12 sample.
        const COLORREF top = dib->GetPixel(0, 0), bottom = dib->GetPixel(0, 11);
        // Grey samples are skipped, judged only by their top-left pixel, since red and blue cannot
        // be told apart there.
        const bool grey = GetRValue(top) == GetGValue(top) && GetGValue(top) == GetBValue(top);
        if (dib->GetWidth() == 16 && dib->GetHeight() == 12 && !grey)
        {
            EXPECT_GT(GetRValue(top), 200) << entry.path();
            EXPECT_GT(GetBValue(bottom), 200) << entry.path();
        }
    }
    // At least 20 samples must load, so an empty or wrong folder does not pass.
    EXPECT_GE(read, 20);
}
