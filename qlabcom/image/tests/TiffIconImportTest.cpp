/*
 * Checks the TIFF and icon importers by building small files in memory and reading them back as
 * DIB pictures. TIFFs are written by libtiff through a temporary file. Icons are assembled byte by
 * byte from an info header, a colour table, colour rows and mask rows. The results are inspected
 * through the DIB layout: the bit depth, the colour table as 0xRRGGBB values, the palette index at
 * a pixel, and 24-bit pixels. Damaged copies of good files must be refused with a non-empty error,
 * and the last test goes through the format detection and file import entry points.
 */
#include "gdi/Dib.h"
#include "gdi/ImageFile.h"
#include "image/IconImport.h"
#include "image/PictureImport.h"
#include "image/TiffImport.h"
#include "image/testing/TestPictures.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using namespace testpictures;
namespace fs = std::filesystem;

namespace
{
fs::path TempPath(const char* name)
{
    // The random seed and the current test's name make the path differ between tests and runs, so
    // tests running side by side do not share a file.
    return fs::temp_directory_path() /
           ("corvane-tiff-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name);
}

ImageBuffer ReadBack(const fs::path& path)
{
    // Reads the whole file as raw bytes and then deletes it, so each written file is used once.
    std::ifstream in(path, std::ios::binary);
    ImageBuffer bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    return bytes;
}

// A TIFF written by libtiff: the tags are set by `tags`, row y's bytes by
// `row`.
ImageBuffer WriteTiff(int width, int height, const std::function<void(TIFF*)>& tags,
                      const std::function<std::vector<BYTE>(int)>& row)
{
    // The callbacks must set the bits per sample, samples per pixel and photometric tags, and
    // `row` must return at least one full scanline for that layout. An open failure is recorded as
    // a test failure and gives an empty buffer.
    const fs::path path = TempPath("w.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tiff, nullptr);
    if (!tiff)
        return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Two rows per strip, so the pictures taller than two rows span several strips.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2);
    tags(tiff);
    for (int y = 0; y < height; ++y)
    {
        std::vector<BYTE> bytes = row(y);
        // Rows are written in order from the top, in a single plane (sample 0).
        TIFFWriteScanline(tiff, bytes.data(), static_cast<uint32_t>(y), 0);
    }
    TIFFClose(tiff);
    return ReadBack(path);
}

// A picture's bit depth with its colour table, for comparing with expected palettes.
struct Colours
{
    int bits;
    std::vector<unsigned> table; // 0xRRGGBB
};

// Each table entry is a 4-byte quad stored blue, green, red, so bytes 2, 1, 0 are combined into
// 0xRRGGBB. A layout read failure is recorded, and an empty table is returned.
Colours TableOf(const ImageBuffer& picture)
{
    dib::Layout l;
    EXPECT_TRUE(dib::ReadLayout(picture, l));
    Colours c{l.bitCount, {}};
    for (int i = 0; i < l.tableEntries; ++i)
    {
        const BYTE* e = picture.data() + l.tableOffset + 4 * i;
        c.table.push_back((e[2] << 16) | (e[1] << 8) | e[0]);
    }
    return c;
}

// Pixel index (x, y from the top) of an indexed picture.
int IndexAt(const ImageBuffer& picture, int x, int y)
{
    dib::Layout l;
    dib::ReadLayout(picture, l);
    // DIB rows are stored bottom-up, so row y from the top is row height - 1 - y.
    const BYTE* row = picture.data() + l.bitsOffset + l.rowBytes * (l.height - 1 - y);
    const int bits = l.bitCount;
    // Pixels are packed from the most significant bit. For 1 bit at x = 9, the byte is 1 and the
    // shift is 8 - 1 - 1 = 6. For 8 bits the shift is 0 and the whole byte is the index.
    return (row[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1 << bits) - 1);
}

// The colours of a 3 x 2 test picture, by (x + y) % 3.
const unsigned kColours[3] = {0xFF0000, 0x00FF00, 0x2040C0};
} // namespace

// One palette TIFF, one bilevel TIFF and one RGB TIFF with an extra alpha sample, each written
// with its own compression.
TEST(TiffImport, KindsByTable)
{
    // Palette pictures keep their depth and colours; others become 24 bits.
    const ImageBuffer palette8 = WriteTiff(
        3, 2,
        [](TIFF* t)
        {
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            // Static because libtiff keeps the colour map pointers until the file is written. Only
            // the first three entries are set; the rest stay zero.
            static uint16_t r[256], g[256], b[256];
            for (int i = 0; i < 3; ++i)
            {
                // TIFF colour maps are 16 bits per channel; multiplying by 257 maps 0xFF to 0xFFFF
                // and 0x00 to 0.
                r[i] = static_cast<uint16_t>(((kColours[i] >> 16) & 0xFF) * 257);
                g[i] = static_cast<uint16_t>(((kColours[i] >> 8) & 0xFF) * 257);
                b[i] = static_cast<uint16_t>((kColours[i] & 0xFF) * 257);
            }
            TIFFSetField(t, TIFFTAG_COLORMAP, r, g, b);
        },
        [](int y)
        {
            // Row y holds indices (x + y) % 3, so row 0 is 0,1,2 and row 1 is 1,2,0.
            return std::vector<BYTE>{static_cast<BYTE>(y % 3), static_cast<BYTE>((1 + y) % 3),
                                     static_cast<BYTE>((2 + y) % 3)};
        });
    const ImageBuffer bilevel = WriteTiff(
        10, 2,
        [](TIFF* t)
        {
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            // With MINISWHITE a set bit is black. The expected table {white, black} therefore
            // keeps each set bit as index 1.
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
            TIFFSetField(t, TIFFTAG_XRESOLUTION, 300.0f);
            TIFFSetField(t, TIFFTAG_YRESOLUTION, 300.0f);
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        },
        [](int y) {
            // Ten pixels need two bytes per row. 0xC0 sets pixels 0 and 1 of the top row, and 0x40
            // sets bit 6 of the second byte, which is pixel 9.
            return std::vector<BYTE>{y == 0 ? BYTE(0xC0) : BYTE(0x00), 0x40};
        });
    const ImageBuffer rgba = WriteTiff(
        3, 2,
        [](TIFF* t)
        {
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        },
        [](int y)
        {
            std::vector<BYTE> row;
            for (int x = 0; x < 3; ++x)
            {
                const unsigned c = kColours[(x + y) % 3];
                // The last pixel of the top row is fully transparent.
                row.insert(row.end(),
                           {static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8),
                            static_cast<BYTE>(c), static_cast<BYTE>(x == 2 && y == 0 ? 0 : 255)});
            }
            return row;
        });

    CString error;
    ImageBuffer picture = tiffimport::Read(palette8, &error);
    ASSERT_FALSE(picture.empty()) << error.GetString();
    Colours c = TableOf(picture);
    EXPECT_EQ(c.bits, 8);
    // Only three entries were given, but the palette is expected to come back with the full 256
    // entries that 8 bits allow.
    ASSERT_EQ(c.table.size(), 256u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.table[i], kColours[i]);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(IndexAt(picture, x, y), (x + y) % 3) << x << "," << y;

    picture = tiffimport::Read(bilevel, &error);
    ASSERT_FALSE(picture.empty()) << error.GetString();
    c = TableOf(picture);
    EXPECT_EQ(c.bits, 1);
    EXPECT_EQ(c.table, (std::vector<unsigned>{0xFFFFFF, 0x000000}));
    EXPECT_EQ(IndexAt(picture, 0, 0), 1);
    EXPECT_EQ(IndexAt(picture, 1, 0), 1);
    EXPECT_EQ(IndexAt(picture, 2, 0), 0);
    EXPECT_EQ(IndexAt(picture, 9, 1), 1);
    EXPECT_EQ(IndexAt(picture, 0, 1), 0);
    dib::Layout l;
    ASSERT_TRUE(dib::ReadLayout(picture, l));
    // 300 dots per inch divided by 0.0254 metres per inch is 11811.02 pixels per metre.
    EXPECT_EQ(l.xPelsPerMeter, 11811); // 300 dpi

    picture = tiffimport::Read(rgba, &error);
    ASSERT_FALSE(picture.empty()) << error.GetString();
    ASSERT_TRUE(dib::ReadLayout(picture, l));
    EXPECT_EQ(l.bitCount, 24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Pixel24(picture, x, y), x == 2 && y == 0 ? 0xFFFFFFu : kColours[(x + y) % 3])
                << x << "," << y;
}

// Truncated files, an oversized width and an unreadable directory offset must not produce a
// picture without an error.
TEST(TiffImport, DamagedDataRefused)
{
    const ImageBuffer good = WriteTiff(
        4, 4,
        [](TIFF* t)
        {
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        },
        [](int) { return std::vector<BYTE>(12, 0x80); });
    // The uncut file must import, or the cuts below would prove nothing.
    ASSERT_FALSE(tiffimport::Read(good).empty());
    // Cut anywhere, the picture is refused with a reason or read whole; it
    // is never read past its end (the sanitizer build checks that).
    for (std::size_t cut : {std::size_t(3), std::size_t(8), std::size_t(20), good.size() - 1})
    {
        CString error;
        const ImageBuffer picture = tiffimport::Read(ByteView(good.data(), cut), &error);
        // A cut that still imports is acceptable; only a refusal must carry a reason.
        if (picture.empty())
        {
            EXPECT_FALSE(error.IsEmpty()) << cut;
        }
    }
    // A header that asks for an absurd size.
    const ImageBuffer huge = WriteTiff(
        1, 1,
        [](TIFF* t)
        {
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        },
        [](int) { return std::vector<BYTE>(1, 0); });
    ImageBuffer hostile = huge;
    // The IMAGEWIDTH entry (tag 256, type SHORT) made 60 000.
    bool found = false;
    // Looks for the IFD entry for tag 256, type 3, in little-endian byte order. Entries are 12
    // bytes: tag, type, count, value. The value therefore starts at offset 8, and the search steps
    // by 2 past the 8-byte header.
    for (std::size_t i = 8; i + 12 <= hostile.size(); i += 2)
        if (hostile[i] == 0 && hostile[i + 1] == 1 && hostile[i + 2] == 3 && hostile[i + 3] == 0)
        {
            // Written little-endian, 0x60 then 0xEA is 0xEA60, which is 60000.
            hostile[i + 8] = 0x60;
            hostile[i + 9] = 0xEA;
            found = true;
            break;
        }
    // If libtiff had written the file big-endian, the pattern would not be found, and the test
    // stops here.
    ASSERT_TRUE(found);
    CString error;
    EXPECT_TRUE(tiffimport::Read(hostile, &error).empty());
    EXPECT_FALSE(error.IsEmpty());
    // A valid little-endian header whose first directory offset, 0xFFFFFFFF, is far past the eight
    // bytes given.
    EXPECT_TRUE(
        tiffimport::Read(ImageBuffer{'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0xFF}, &error).empty());
}

namespace
{
// An icon file of one bitmap image: the info header (height doubled), the
// colour table, the colour rows and the mask rows, all given bottom-up.
ImageBuffer Icon(int width, int height, int bits, const std::vector<unsigned>& table,
                 const std::vector<BYTE>& colourRows, const std::vector<BYTE>& maskRows)
{
    // A 40-byte info header with the header size, the width, the doubled height, one plane at
    // offset 12, the bit count at offset 14 and the number of colours used at offset 32. The
    // caller's rows must already be padded to 4 bytes.
    ImageBuffer image(40, 0);
    Put32(&image[0], 40);
    Put32(&image[4], static_cast<unsigned long>(width));
    Put32(&image[8], static_cast<unsigned long>(2 * height));
    image[12] = 1;
    image[14] = static_cast<BYTE>(bits);
    Put32(&image[32], static_cast<unsigned long>(table.size()));
    for (unsigned c : table)
        image.insert(image.end(), {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8),
                                   static_cast<BYTE>(c >> 16), 0});
    image.insert(image.end(), colourRows.begin(), colourRows.end());
    image.insert(image.end(), maskRows.begin(), maskRows.end());
    // The icon directory: reserved 0, type 1, one entry. The entry starts at byte 6 with the
    // width, height, colour count 0, reserved 0, planes 1 and bit count. A width or height of 256
    // would not fit in its byte.
    ImageBuffer file{0,
                     0,
                     1,
                     0,
                     1,
                     0,
                     static_cast<BYTE>(width),
                     static_cast<BYTE>(height),
                     0,
                     0,
                     1,
                     0,
                     static_cast<BYTE>(bits),
                     0};
    file.resize(22, 0);
    // Size of the image data at entry offset 8, and its offset at entry offset 12. The offset is
    // 22 because the 6-byte header and one 16-byte entry come before the data.
    Put32(&file[14], static_cast<unsigned long>(image.size()));
    Put32(&file[18], 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}
} // namespace

TEST(IconImport, PalettesMasksAndAlpha)
{
    CString error;
    // 8 bits, two colours, 2 x 2; the mask marks the top-right pixel. The
    // table has room, so white is added and the picture stays indexed.
    const ImageBuffer eight =
        Icon(2, 2, 8, {0xFF0000, 0x0000FF}, {0, 1, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0x40, 0, 0, 0});
    ImageBuffer picture = iconimport::Read(eight, &error);
    ASSERT_FALSE(picture.empty()) << error.GetString();
    Colours c = TableOf(picture);
    EXPECT_EQ(c.bits, 8);
    EXPECT_EQ(c.table, (std::vector<unsigned>{0xFF0000, 0x0000FF, 0xFFFFFF}));
    EXPECT_EQ(IndexAt(picture, 0, 0), 1);
    // The masked top-right pixel takes the white that was appended at index 2.
    EXPECT_EQ(IndexAt(picture, 1, 0), 2);
    EXPECT_EQ(IndexAt(picture, 0, 1), 0);
    EXPECT_EQ(IndexAt(picture, 1, 1), 1);

    // 1 bit with a full table and no white: the masked pixel is laid on
    // white in 24 bits.
    const ImageBuffer mono = Icon(2, 1, 1, {0x000000, 0x00FF00}, {0x40, 0, 0, 0}, {0x80, 0, 0, 0});
    picture = iconimport::Read(mono, &error);
    ASSERT_FALSE(picture.empty()) << error.GetString();
    EXPECT_EQ(TableOf(picture).bits, 24);
    EXPECT_EQ(Pixel24(picture, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel24(picture, 1, 0), 0x00FF00u);

    // 32 bits with alpha: laid on white by the alpha; the mask is not used.
    const ImageBuffer deep = Icon(2, 1, 32, {}, {0, 0, 255, 255, 0, 0, 255, 0}, {0, 0, 0, 0});
    picture = iconimport::Read(deep, &error);
    ASSERT_FALSE(picture.empty()) << error.GetString();
    EXPECT_EQ(Pixel24(picture, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel24(picture, 1, 0), 0xFFFFFFu);
    // 32 bits with no alpha at all: the older kind, transparent by its mask.
    const ImageBuffer old = Icon(2, 1, 32, {}, {0, 0, 255, 0, 0, 0, 255, 0}, {0x40, 0, 0, 0});
    picture = iconimport::Read(old, &error);
    ASSERT_FALSE(picture.empty()) << error.GetString();
    EXPECT_EQ(Pixel24(picture, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel24(picture, 1, 0), 0xFFFFFFu);
}

TEST(IconImport, LargestImageAndPngImages)
{
    // Two entries: a 1 x 1 bitmap, then a 4 x 3 PNG, which is taken.
    const ImageBuffer small = Icon(1, 1, 24, {}, {1, 2, 3, 0}, {0, 0, 0, 0});
    CDib sample;
    sample.Create(4, 3, 24);
    sample.SetPixel(3, 2, RGB(10, 20, 30));
    std::vector<BYTE> png;
    CString error;
    ASSERT_TRUE(CImageFile::Encode(sample, ImageFormat::Png, png, error));
    ImageBuffer file{0, 0, 1, 0, 2, 0};
    // The bitmap's image data without its own 22-byte one-entry directory.
    const std::size_t smallImage = small.size() - 22;
    // Two 16-byte entries: 1 x 1 at 24 bits and 4 x 3 at 32 bits. Their sizes and offsets are
    // filled in below. The first image data starts at 6 + 2 * 16 = 38.
    const BYTE entries[32] = {1, 1, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              4, 3, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    file.insert(file.end(), entries, entries + 32);
    Put32(&file[6 + 8], static_cast<unsigned long>(smallImage));
    Put32(&file[6 + 12], 38);
    Put32(&file[22 + 8], static_cast<unsigned long>(png.size()));
    Put32(&file[22 + 12], static_cast<unsigned long>(38 + smallImage));
    file.insert(file.end(), small.begin() + 22, small.end());
    file.insert(file.end(), png.begin(), png.end());
    const ImageBuffer picture = iconimport::Read(file, &error);
    ASSERT_FALSE(picture.empty()) << error.GetString();
    EXPECT_EQ(dib::PictureExtent(picture).cx, 4);
    // RGB(10, 20, 30) is 0x0A, 0x14, 0x1E, and the PNG's pixel must survive the conversion to 24
    // bits.
    EXPECT_EQ(Pixel24(dib::ConvertTo24(picture), 3, 2), 0x0A141Eu);
}

TEST(IconImport, DamagedDirectoriesRefused)
{
    const ImageBuffer good =
        Icon(2, 2, 8, {0xFF0000, 0x0000FF}, {0, 1, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_FALSE(iconimport::Read(good).empty());
    const struct
    {
        const char* what;
        std::size_t at;
        unsigned long value;
        // The count at offset 4 is a 16-bit field. Every other damaged field is written as 32
        // bits.
        int width; // 16 or 32 bits written
    } damage[] = {
        {"count past the file", 4, 500, 16},
        {"image offset past the file", 18, 100000, 32},
        {"image size past the file", 14, 100000, 32},
        {"odd stacked height", 22 + 8, 3, 32},
        {"used colours past the image", 22 + 32, 200, 32},
        {"unknown header size", 22, 64, 32},
        {"huge width", 22 + 4, 0x7FFFFFFF, 32},
    };
    for (const auto& d : damage)
    {
        ImageBuffer bad = good;
        if (d.width == 16)
        {
            bad[d.at] = static_cast<BYTE>(d.value);
            bad[d.at + 1] = static_cast<BYTE>(d.value >> 8);
        }
        else
            Put32(&bad[d.at], d.value);
        CString error;
        EXPECT_TRUE(iconimport::Read(bad, &error).empty()) << d.what;
        EXPECT_FALSE(error.IsEmpty()) << d.what;
    }
    // Without its mask rows the colour rows are still shown.
    ImageBuffer cut = good;
    // Drops the 8 mask bytes and shrinks the directory's size field to match, so the file stays
    // consistent apart from the missing mask.
    cut.resize(cut.size() - 8);
    Put32(&cut[14], static_cast<unsigned long>(cut.size() - 22));
    EXPECT_FALSE(iconimport::Read(cut).empty());
}

TEST(TiffIconImport, ThroughTheImportEntryPoints)
{
    const ImageBuffer tiff = WriteTiff(
        2, 2,
        [](TIFF* t)
        {
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        },
        [](int y) {
            // Grey rows: the top row is 0,0 and the bottom row is 255,0, so pixel (0, 1) has value
            // 255.
            return std::vector<BYTE>{static_cast<BYTE>(y * 255), 0};
        });
    const ImageBuffer icon =
        Icon(2, 2, 8, {0xFF0000, 0x0000FF}, {0, 1, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(pictureimport::FormatFromContent(tiff), pictureimport::kTif);
    EXPECT_EQ(pictureimport::FormatFromContent(icon), pictureimport::kIco);
    // The upper-case "A.TIF" shows that extensions are expected to be matched without regard to
    // case.
    EXPECT_EQ(pictureimport::FormatFromExtension("A.TIF"), pictureimport::kTif);
    EXPECT_EQ(pictureimport::FormatFromExtension("a.ico"), pictureimport::kIco);

    const fs::path tifPath = TempPath("a.TIF");
    const fs::path icoPath = TempPath("a.ico");
    std::ofstream(tifPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(tiff.data()),
               static_cast<std::streamsize>(tiff.size()));
    std::ofstream(icoPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(icon.data()),
               static_cast<std::streamsize>(icon.size()));
    CString error;
    const ImageBuffer fromTif = pictureimport::ImportFile(CString(tifPath.c_str()), &error);
    const ImageBuffer fromIco = pictureimport::ImportFile(CString(icoPath.c_str()), &error);
    // The files are removed before the assertions, so a failed import does not leave them behind.
    fs::remove(tifPath);
    fs::remove(icoPath);
    ASSERT_FALSE(fromTif.empty()) << error.GetString();
    ASSERT_FALSE(fromIco.empty()) << error.GetString();
    EXPECT_EQ(TableOf(fromTif).bits, 8);
    EXPECT_EQ(IndexAt(fromTif, 0, 1), 255);
    // In the grey table, index 255 is expected to be white.
    EXPECT_EQ(TableOf(fromTif).table[255], 0xFFFFFFu);
    EXPECT_EQ(TableOf(fromIco).bits, 8);
}
