#include "image/ImageFilters.h"
#include "image/Resample.h"
#include "image/testing/TestPictures.h"

#include "gdi/GdiConstants.h"
#include "gdi/SysColors.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace testpictures;
using namespace imagefilter;

namespace
{
std::array<BYTE, 3> Step(std::array<BYTE, 3> c, int effect, int brightness, int contrast)
{
    ColourStep(c.data(), effect, brightness, contrast);
    return c;
}
} // namespace

TEST(ImageFilters, ColourPipelineByTable)
{
    using C = std::array<BYTE, 3>;
    const struct
    {
        C in;
        int effect, brightness, contrast;
        C out;
    } cases[] = {
        // Negative at neutral settings; 255 inverts to 0, which the
        // contrast step takes as 10.
        {{0, 100, 255}, kNegative, 50, 50, {255, 155, 10}},
        // Contrast 0 makes every byte 128 before brightness.
        {{0, 77, 255}, kNormal, 50, 0, {128, 128, 128}},
        {{0, 77, 255}, kNormal, 25, 0, {64, 64, 64}},
        // Brightness 100 adds 128 and clamps.
        {{10, 100, 200}, kNormal, 100, 50, {138, 228, 255}},
        // Grey: (second x 586611 + first x 114478 + third x 298912) / 1e6.
        {{255, 0, 0}, kGrey, 50, 50, {29, 29, 29}},
        {{0, 0, 255}, kGrey, 50, 50, {76, 76, 76}},
        // Tinted grey scales the grey by 145, 200 and 240 over 255.
        {{0, 255, 0}, kTintedGrey, 50, 50, {84, 116, 140}},
        // Contrast 100 (exponent 4) pushes away from the middle.
        {{64, 128, 192}, kNormal, 50, 100, {8, 128, 248}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Step(c.in, c.effect, c.brightness, c.contrast), c.out)
            << c.effect << " " << c.brightness << " " << c.contrast << " " << int(c.in[0]);
}

TEST(ImageFilters, ColourEffectWorksOnTheTableOfIndexedPictures)
{
    const ImageBuffer picture = Make(2, 2, 8, {{0, 0, 0, 0}, {200, 100, 50, 0}}, 2);
    const ImageBuffer out = ColourEffect(picture, kNegative, 50, 50);
    ASSERT_EQ(out.size(), picture.size());
    EXPECT_EQ(out[54 + 4], 55);
    EXPECT_EQ(out[54 + 5], 155);
    EXPECT_EQ(out[54 + 6], 205);
    EXPECT_TRUE(ColourEffect(ImageBuffer{'B', 'M'}, kNegative, 50, 50).empty());
}

TEST(ImageFilters, PhotoLevelsOfTheWorkedExample)
{
    // Ten samples at every level.
    std::array<unsigned, 256> histogram;
    histogram.fill(10);
    const PhotoRow row = PhotoTableRow(4);
    const PhotoLevels levels = MeasurePhotoLevels(histogram, 2560, row);
    EXPECT_FALSE(levels.copy);
    EXPECT_EQ(levels.lo, 14);
    EXPECT_EQ(levels.hi, 241);
    EXPECT_EQ(levels.mid, 126);
    EXPECT_EQ(MapPhotoLevel(13, levels, row.mid), 0);
    EXPECT_EQ(MapPhotoLevel(242, levels, row.mid), 255);
    EXPECT_EQ(MapPhotoLevel(126, levels, row.mid), 159);
    EXPECT_EQ(row.lift, 40);
    // An index beyond the table takes the default row.
    EXPECT_EQ(PhotoTableRow(12).mid, 159);
    EXPECT_EQ(PhotoTableRow(8).mid, 191);
}

TEST(ImageFilters, PhotoFilterLeavesAFlatPictureAsItIs)
{
    // A flat picture comes back byte for byte, its own header included
    // (a resolution, an image size of 0).
    ImageBuffer flat = Make(8, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            SetPixel24(flat, x, y, 0x666666);
    Put32(&flat[38], 2835);
    Put32(&flat[42], 2835);
    const ImageBuffer out = PhotoFilter(flat, PhotoTableRow(4));
    EXPECT_EQ(out, flat);

    // A ramp is stretched, lifted and turned grey.
    ImageBuffer ramp = Make(16, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            SetPixel24(ramp, x, y, static_cast<unsigned>((x * 16) * 0x010101));
    const ImageBuffer photo = PhotoFilter(ramp, PhotoTableRow(4));
    const unsigned p = Pixel24(photo, 15, 0);
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
    EXPECT_GE(p & 0xFF, 254u);
    // Level 0 is below the stretch, lifted by 40.
    EXPECT_NEAR(static_cast<int>(Pixel24(photo, 0, 0) & 0xFF), 40, 1);
}

TEST(ImageFilters, PhotoEffectFillsOutsideTheCropWithButtonFace)
{
    ImageBuffer picture = Make(10, 10, 24);
    const ImageBuffer out = PhotoEffect(picture, RECT{4, 4, 6, 6}, 4);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(Pixel24(out, 0, 0), 0xF0F0F0u);
    EXPECT_EQ(Pixel24(out, 5, 5), 0u); // a flat cut-out comes back unchanged

    // The surround is the system's button-face colour as it stands.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    SetSysColorValue(COLOR_BTNFACE, RGB(0x12, 0x34, 0x56));
    const ImageBuffer tinted = PhotoEffect(picture, RECT{4, 4, 6, 6}, 4);
    SetSysColorValue(COLOR_BTNFACE, face);
    ASSERT_FALSE(tinted.empty());
    EXPECT_EQ(Pixel24(tinted, 0, 0), 0x123456u);
}

TEST(ImageFilters, PhotoEffectCutsADamagedCropAtThePicture)
{
    // A record whose crop lies far beyond its picture gives what a crop of
    // the whole picture gives, without cutting out the empty space.
    ImageBuffer picture = Make(10, 10, 24);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            SetPixel24(picture, x, y, static_cast<unsigned>(x * 20 + y) * 0x010101u);
    const ImageBuffer whole = PhotoEffect(picture, RECT{0, 0, 10, 10}, 4);
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(PhotoEffect(picture, RECT{-100000, -100000, 100000, 100000}, 4), whole);
    EXPECT_EQ(PhotoEffect(picture, RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 4), whole);
    // A crop wholly outside the picture leaves nothing to filter.
    EXPECT_TRUE(PhotoEffect(picture, RECT{50, 50, 60, 60}, 4).empty());
}

TEST(ImageFilters, MonochromeConversionReportsEachRow)
{
    const ImageBuffer picture = Make(3, 4, 24);
    for (const int method : {0, 1, 2, 3})
    {
        MonoSettings s;
        s.method = method;
        std::vector<int> heard;
        ASSERT_FALSE(
            MonochromeConvert(picture, s, [&](int percent) { heard.push_back(percent); }).empty());
        EXPECT_EQ(heard, (std::vector<int>{0, 25, 50, 75})) << "method " << method;
    }
}

TEST(ImageFilters, MonochromeMethods)
{
    MonoSettings s;
    const BYTE red[3] = {255, 0, 0};
    EXPECT_EQ(GreyOf(red, s), 76);

    // Threshold 128: grey 128 clear, 129 set.
    ImageBuffer grey = Make(2, 1, 24);
    SetPixel24(grey, 0, 0, 0x808080);
    SetPixel24(grey, 1, 0, 0x818181);
    s.method = 3;
    ImageBuffer out = MonochromeConvert(grey, s);
    ASSERT_EQ(out.size(), 62u + 4);
    EXPECT_EQ(out[10], 62);
    EXPECT_FALSE(Bit(out, 0, 0));
    EXPECT_TRUE(Bit(out, 1, 0));
    EXPECT_EQ(out[54], 0);   // entry 0 black
    EXPECT_EQ(out[58], 255); // entry 1 white
    s.inverted = 1;
    out = MonochromeConvert(grey, s);
    EXPECT_EQ(out[54], 255);

    // Ordered dither, pattern 0, flat 128: the eight matrix entries below 128.
    ImageBuffer flat = Make(4, 4, 8, {{128, 128, 128, 0}}, 1);
    s = MonoSettings();
    s.method = 0;
    s.pattern = 0;
    out = MonochromeConvert(flat, s);
    int set = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            set += Bit(out, x, y);
    EXPECT_EQ(set, 8);
    EXPECT_TRUE(Bit(out, 0, 0));  // 8
    EXPECT_FALSE(Bit(out, 1, 0)); // 136

    // Edge: a flat picture has e = 0 everywhere, so every bit is set.
    s.method = 2;
    out = MonochromeConvert(flat, s);
    EXPECT_TRUE(Bit(out, 0, 0) && Bit(out, 3, 3) && Bit(out, 1, 2));

    // Error diffusion on flat 128: the first pixel is set (v >= 128), its
    // error of -63.5 clears the next.
    s.method = 1;
    out = MonochromeConvert(flat, s);
    EXPECT_TRUE(Bit(out, 0, 0));
    EXPECT_FALSE(Bit(out, 1, 0));

    // Gamma 200 darkens: grey 128 becomes 64, below the threshold.
    s = MonoSettings();
    s.method = 3;
    s.gamma = 200;
    out = MonochromeConvert(grey, s);
    EXPECT_FALSE(Bit(out, 1, 0));
}

TEST(ImageFilters, MonochromeNeverReadsPastTheColourTable)
{
    // Index 9 of a one-entry table reads as black; all weights 0 do not
    // divide by zero.
    ImageBuffer picture = Make(2, 1, 8, {{255, 255, 255, 0}}, 1);
    picture[58] = 0;
    picture[59] = 9;
    MonoSettings s;
    s.method = 3;
    s.weights[0] = s.weights[1] = s.weights[2] = 0;
    const ImageBuffer out = MonochromeConvert(picture, s);
    EXPECT_TRUE(Bit(out, 0, 0));
    EXPECT_FALSE(Bit(out, 1, 0));
}

TEST(Resampling, BilinearAndEdges)
{
    ImageBuffer picture = Make(2, 2, 24);
    SetPixel24(picture, 0, 0, 0x000000);
    SetPixel24(picture, 1, 0, 0x0A0A0B);
    SetPixel24(picture, 0, 1, 0x000000);
    SetPixel24(picture, 1, 1, 0x0A0A0B);
    // 200 %: column 1 samples x = 0.5, halfway (plus 0.5, truncated).
    const ImageBuffer wide = Resample24(picture, 4, 2, 200, 100);
    ASSERT_FALSE(wide.empty());
    EXPECT_EQ(Pixel24(wide, 0, 0), 0u);
    EXPECT_EQ(Pixel24(wide, 1, 0), 0x050506u);
    // Columns reaching the last source column take it (fraction 1).
    EXPECT_EQ(Pixel24(wide, 2, 0), 0x0A0A0Bu);
    EXPECT_EQ(Pixel24(wide, 3, 0), 0x0A0A0Bu);

    // Reduction to a half lands on whole pixels: plain averages of four,
    // except in the first row and column.
    ImageBuffer big = Make(4, 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel24(big, x, y, static_cast<unsigned>((x + 4 * y) * 10));
    const ImageBuffer small = Resample24(big, 2, 2, 50, 50);
    EXPECT_EQ(Pixel24(small, 0, 0), 0u);
    // (2,2): j = 2 < 3, so the four pixels (2,2) (3,2) (2,3) (3,3).
    EXPECT_EQ(Pixel24(small, 1, 1), static_cast<unsigned>((100 + 110 + 140 + 150) / 4));

    // One pixel wide: the only column repeats.
    ImageBuffer thin = Make(1, 1, 24);
    SetPixel24(thin, 0, 0, 0x123456);
    EXPECT_EQ(Pixel24(Resample24(thin, 3, 3, 300, 300), 2, 2), 0x123456u);
    EXPECT_TRUE(Resample24(Make(2, 2, 8, {{0, 0, 0, 0}}, 1), 4, 4, 200, 200).empty());
}
