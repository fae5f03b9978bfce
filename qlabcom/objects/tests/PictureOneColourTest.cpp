// A picture drawn for a one-colour printer (draw flag 0x10000): stretched
// bilinearly to the device size, then dithered by error diffusion with the
// grey weights 30, 59, 11 on a pixel's blue, green and red bytes, rows in
// stored order (the bottom one first), threshold 128. The expected rows
// were worked out by hand from those numbers; a nearest-pixel stretch or
// a plain threshold gives other rows.

#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "image/ImageFilters.h"
#include "objects/BitmapObj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr COLORREF B = RGB(0, 0, 0);
constexpr COLORREF W = RGB(255, 255, 255);

// The picture of `rows` of colours, drawn with flag 0x10000 over
// (0, 0, width, height) device pixels; each row of the result spelt with
// 'B' and 'W' ('?' for any other colour).
std::vector<std::string> OneColour(const std::vector<std::vector<COLORREF>>& rows, int width,
                                   int height, int effect = imagefilter::kNormal)
{
    CDib dib;
    dib.Create(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 24);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            dib.SetPixel(static_cast<int>(x), static_cast<int>(y), rows[y][x]);
    CBitmapObj bitmap;
    bitmap.m_rect = CRect(0, 0, width, height);
    bitmap.m_pictureRect = bitmap.m_rect;
    bitmap.SetPicture(dib::FromDib(dib));
    bitmap.m_nEffect = effect;

    CImageDC dc(width, height, RGB(0, 128, 0));
    bitmap.Draw(&dc, 0x10000);
    dc.Flush();
    std::vector<std::string> shown;
    for (int y = 0; y < height; ++y)
    {
        std::string row;
        for (int x = 0; x < width; ++x)
        {
            const COLORREF c = dc.GetDevicePixel(x, y);
            row += c == B ? 'B' : c == W ? 'W' : '?';
        }
        shown.push_back(row);
    }
    return shown;
}
} // namespace

TEST(PictureOneColour, StretchedBilinearlyThenDithered)
{
    const COLORREF orange = RGB(255, 128, 0); // grey 103
    const COLORREF azure = RGB(0, 128, 255);  // grey 152
    const struct
    {
        const char* what;
        std::vector<std::vector<COLORREF>> picture;
        int width, height;
        std::vector<std::string> expected;
    } cases[] = {
        // Columns sample x = 0, 0.25, 0.5, ...: greys 0, 64, 128, 191, then
        // the last column (fraction 1 on the pair before it). The 64 stays
        // black, its error lifts the 128 to white. Nearest pixels would
        // give four black columns.
        {"four times as wide", {{B, W}}, 8, 1, {"BBWWWWWW"}},
        // The same down a column, dithered from the bottom: 191 leaves -32
        // to the row above, which takes the 128 down to 120 (black).
        {"four times as high", {{B}, {W}}, 1, 8, {"B", "B", "B", "W", "W", "W", "W", "W"}},
        // Halved: the pixel at (1, 1) lands on whole source pixels away
        // from the first row and column, so it is the plain average of
        // 255, 0, 0, 0 (63: black), not the pixel at (2, 2) (white).
        {"halved", {{W, W, W, W}, {W, W, W, W}, {W, W, W, B}, {W, W, B, B}}, 2, 2, {"WW", "WB"}},
        // Grey weights: blue 30, green 59, red 11.
        {"orange", {{orange}}, 1, 1, {"B"}},
        {"azure", {{azure}}, 1, 1, {"W"}},
        // Red (28) is black and leaves 14 to its right; green (150 + 2)
        // white, blue (76 + 0.3) black.
        {"primaries at their size",
         {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}},
         3,
         1,
         {"BWB"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OneColour(c.picture, c.width, c.height), c.expected) << c.what;
}

TEST(PictureOneColour, TheEffectStillApplies)
{
    // A negative picture prints negative on a one-colour printer too.
    EXPECT_EQ(OneColour({{W, B}}, 2, 1, imagefilter::kNegative), std::vector<std::string>{"BW"});
}
