// Pictures with a colour table stay so: read from files, through the
// filters that work on the table, and turned; and what the filters make of
// them is what they make of the same picture in 24 bits.

#include "gdi/Dib.h"
#include "gdi/ImageFile.h"
#include "image/ImageFilters.h"
#include "image/PictureImport.h"
#include "image/testing/TestPictures.h"

#include <gtest/gtest.h>
#include <png.h>

using namespace testpictures;

namespace
{
void AppendPng(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A PNG of `rows` (one value a pixel, top row first) written by libpng in
// the given colour type and depth, with a palette and transparency when
// given.
std::vector<BYTE> WritePng(int width, int colorType, int depth,
                           const std::vector<std::vector<BYTE>>& rows,
                           const std::vector<png_color>& palette = {},
                           const std::vector<png_byte>& alpha = {})
{
    std::vector<BYTE> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the test picture";
        return {};
    }
    png_set_write_fn(png, &out, AppendPng, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(rows.size()),
                 depth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!alpha.empty())
        png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    png_write_info(png, info);
    png_set_packing(png);
    for (const auto& row : rows)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct Indexed
{
    int bits = 0;
    std::vector<unsigned> table; // 0xRRGGBB
    std::vector<int> indices;    // top row first
};

Indexed Read(const ImageBuffer& picture)
{
    Indexed r;
    dib::Layout l;
    EXPECT_TRUE(dib::ReadLayout(picture, l));
    r.bits = l.bitCount;
    for (int i = 0; i < l.tableEntries; ++i)
    {
        const BYTE* e = picture.data() + l.tableOffset + 4 * i;
        r.table.push_back((e[2] << 16) | (e[1] << 8) | e[0]);
    }
    if (l.bitCount > 8)
        return r;
    for (int y = 0; y < l.height; ++y)
    {
        const BYTE* row = picture.data() + l.bitsOffset + l.rowBytes * (l.height - 1 - y);
        for (int x = 0; x < l.width; ++x)
            r.indices.push_back(
                (row[x * l.bitCount / 8] >> (8 - l.bitCount - (x * l.bitCount) % 8)) &
                ((1 << l.bitCount) - 1));
    }
    return r;
}

// A 4 x 3 picture of 8 bits whose six colours are spread over the levels.
ImageBuffer Palette8()
{
    ImageBuffer p = Make(4, 3, 8,
                         {{0, 0, 0, 0},
                          {255, 255, 255, 0},
                          {40, 90, 200, 0},
                          {200, 30, 60, 0},
                          {128, 128, 128, 0},
                          {10, 250, 100, 0}},
                         6);
    dib::Layout l;
    dib::ReadLayout(p, l);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            p[l.bitsOffset + l.rowBytes * y + x] = static_cast<BYTE>((x + 2 * y) % 6);
    return p;
}
} // namespace

TEST(PalettePictures, ImportKeepsTheColourTable)
{
    const std::vector<png_color> colours = {{255, 0, 0}, {0, 0, 255}, {10, 20, 30}};
    const struct
    {
        const char* what;
        std::vector<BYTE> file;
        int bits;
        std::vector<unsigned> tableStart;
        std::vector<int> indices;
    } cases[] = {
        {"8-bit palette PNG, entry 1 half transparent",
         WritePng(3, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1, 2}, {2, 1, 0}}, colours, {255, 128}),
         8,
         {0xFF0000, 0x7F7FFF, 0x0A141E},
         {0, 1, 2, 2, 1, 0}},
        {"2-bit palette PNG becomes 4 bits",
         WritePng(3, PNG_COLOR_TYPE_PALETTE, 2, {{0, 1, 2}}, colours),
         4,
         {0xFF0000, 0x0000FF, 0x0A141E},
         {0, 1, 2}},
        {"1-bit grey PNG stays 1 bit",
         WritePng(10, PNG_COLOR_TYPE_GRAY, 1, {{0, 1, 1, 0, 0, 0, 0, 0, 0, 1}}),
         1,
         {0x000000, 0xFFFFFF},
         {0, 1, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"8-bit grey PNG",
         WritePng(2, PNG_COLOR_TYPE_GRAY, 8, {{7, 200}}),
         8,
         {0x000000, 0x010101},
         {7, 200}},
    };
    for (const auto& c : cases)
    {
        CString error;
        const ImageBuffer picture = pictureimport::ImportBytes(c.file, pictureimport::kPng, &error);
        ASSERT_FALSE(picture.empty()) << c.what << ": " << error.GetString();
        const Indexed r = Read(picture);
        EXPECT_EQ(r.bits, c.bits) << c.what;
        ASSERT_GE(r.table.size(), c.tableStart.size()) << c.what;
        for (std::size_t i = 0; i < c.tableStart.size(); ++i)
            EXPECT_EQ(r.table[i], c.tableStart[i]) << c.what << " entry " << i;
        EXPECT_EQ(r.indices, c.indices) << c.what;
    }

    // A grey PNG with a transparent level, and colour PNGs, are read in 24
    // bits as before.
    const std::vector<BYTE> rgb = WritePng(1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}});
    EXPECT_EQ(Read(pictureimport::ImportBytes(rgb, pictureimport::kPng)).bits, 24);

    // GIF pictures and 4-bit bitmaps keep their tables too.
    CDib four;
    four.Create(3, 1, 4, {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}});
    for (int x = 0; x < 3; ++x)
        four.SetIndex(x, 0, 2 - x);
    for (ImageFormat format : {ImageFormat::Gif, ImageFormat::Bmp})
    {
        std::vector<BYTE> bytes;
        CString error;
        ASSERT_TRUE(CImageFile::Encode(four, format, bytes, error));
        const int code = format == ImageFormat::Gif ? pictureimport::kGif : pictureimport::kBmp;
        const Indexed r = Read(pictureimport::ImportBytes(bytes, code, &error));
        EXPECT_LE(r.bits, 8) << static_cast<int>(format);
        ASSERT_EQ(r.indices.size(), 3u);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(r.table[static_cast<std::size_t>(r.indices[x])],
                      std::vector<unsigned>({0xFF0000, 0x00FF00, 0x0000FF})[2 - x])
                << static_cast<int>(format) << " x " << x;
    }
}

TEST(PalettePictures, FiltersGiveWhatTheyGiveIn24Bits)
{
    using namespace imagefilter;
    const ImageBuffer picture = Palette8();
    const ImageBuffer wide = dib::ConvertTo24(picture);
    // The colour effects change the table only; shown in 24 bits the result
    // is the 24-bit picture's.
    for (int effect : {kNormal, kGrey, kTintedGrey, kNegative})
        for (int brightness : {0, 50, 90})
        {
            const ImageBuffer onTable = ColourEffect(picture, effect, brightness, 70);
            EXPECT_EQ(Read(onTable).bits, 8);
            EXPECT_EQ(Read(onTable).indices, Read(picture).indices);
            EXPECT_EQ(dib::ConvertTo24(onTable), ColourEffect(wide, effect, brightness, 70))
                << effect << " " << brightness;
        }
    // Monochrome: grey read from the table gives the same bits as grey read
    // from the pixels, for every method, with gamma and emphasis.
    for (int method = 0; method < 4; ++method)
        for (int gamma : {100, 160})
        {
            MonoSettings settings;
            settings.method = method;
            settings.gamma = gamma;
            settings.emphasis = method == 0;
            settings.threshold = 100;
            EXPECT_EQ(MonochromeConvert(picture, settings), MonochromeConvert(wide, settings))
                << "method " << method << " gamma " << gamma;
        }
    // The photo effect works in 24 bits either way.
    EXPECT_EQ(PhotoEffect(picture, RECT{0, 0, 4, 3}, 4), PhotoEffect(wide, RECT{0, 0, 4, 3}, 4));
    // Turned, the picture keeps its depth and table.
    const ImageBuffer turned = dib::RotateDib(picture, 90, 0);
    EXPECT_EQ(Read(turned).bits, 8);
    EXPECT_EQ(Read(turned).table, Read(picture).table);
    // A conversion leaves the header's image size 0 where the turn states
    // it; the pictures are the same.
    ImageBuffer turnedWide = dib::RotateDib(wide, 90, 0);
    ASSERT_GE(turnedWide.size(), 38u);
    std::fill(turnedWide.begin() + 34, turnedWide.begin() + 38, 0);
    EXPECT_EQ(dib::ConvertTo24(turned), turnedWide);
}
