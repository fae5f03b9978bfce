#include "text/GlyphCoverage.h"
#include "text/LabelFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
LOGFONT Request(const char* face, int height, int escapement, int width, bool italic)
{
    LOGFONT font{};
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = escapement;
    font.lfWeight = 400;
    font.lfItalic = italic ? 255 : 0;
    return font;
}

struct Picture
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 480, 240);
    cairo_t* cr = cairo_create(surface);
    explicit Picture(double scale)
    {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, scale, scale);
        cairo_set_source_rgb(cr, 0, 0, 0);
    }
    ~Picture()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // How this picture's pixels differ from the other's: how many, by how
    // much at most, and how many carry ink in either.
    struct Difference
    {
        int pixels = 0;
        int largest = 0;
        int ink = 0;
    };
    Difference Compare(Picture& other)
    {
        cairo_surface_flush(surface);
        cairo_surface_flush(other.surface);
        Difference d;
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* a = cairo_image_surface_get_data(surface);
        const unsigned char* b = cairo_image_surface_get_data(other.surface);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 480; ++x)
            {
                const int at = y * stride + 4 * x;
                int most = 0;
                for (int k = 0; k < 3; ++k)
                    most = std::max(most, std::abs(a[at + k] - b[at + k]));
                d.pixels += most != 0;
                d.largest = std::max(d.largest, most);
                d.ink += a[at] != 255 || b[at] != 255;
            }
        return d;
    }
};
} // namespace

// Characters drawn from the kept coverage stand where their outlines filled
// one by one stand, at any fraction of a pixel, turned, narrowed, slanted,
// scaled and sharing pixels with each other; and so again when drawn from
// what was kept the first time.
TEST(GlyphCoverage, KeptCoverageDrawsTheOutlinesFilledOneByOne)
{
    const struct
    {
        const char* face;
        int height;
        int escapement;
        int width;
        bool italic;
        double scale; // device pixels per logical unit
        double x;
        double y;
        double pitch;
    } cases[] = {
        {"Arial", -50, 0, 0, false, 1.0, 10.3, 80.7, 31.1},
        {"Courier New", -88, 0, 0, false, 300.0 / 720.0, 41, 250, 44},
        {"Arial", -50, 450, 0, false, 1.0, 40.25, 200.5, 29.6},
        {"Arial", -50, 0, 12, true, 1.0, 12.6, 90.1, 17.3},
        {"Courier New", -60, 0, 0, false, 1.0, 20.5, 100.5, 6.5}, // overlapping
    };
    const std::u32string text = U"R0-8g5";
    for (const auto& c : cases)
    {
        auto font = CLabelFont::Create(Request(c.face, c.height, c.escapement, c.width, c.italic));
        ASSERT_TRUE(font);
        const double angle = font->GetAngle();
        const auto place = [&](size_t i, double& x, double& y)
        {
            x = c.x + i * c.pitch * std::cos(angle);
            y = c.y - i * c.pitch * std::sin(angle);
        };
        Picture filled(c.scale);
        for (size_t i = 0; i < text.size(); ++i)
        {
            double x = 0;
            double y = 0;
            place(i, x, y);
            font->AppendPath(filled.cr, font->ShapeCharacter(text[i]), x, y);
            cairo_fill(filled.cr);
        }
        for (int round = 0; round < 2; ++round)
        {
            Picture kept(c.scale);
            ASSERT_TRUE(CGlyphCoverage::Suits(kept.cr));
            for (size_t i = 0; i < text.size(); ++i)
            {
                double x = 0;
                double y = 0;
                place(i, x, y);
                font->FillGlyphs(kept.cr, font->ShapeCharacter(text[i]), x, y);
            }
            font->FlushGlyphs(kept.cr);
            // The same places and sizes: what differs is the shade of a
            // few edge pixels, where Cairo's fill of an outline alone on
            // a mask and on the picture round apart.
            const Picture::Difference d = kept.Compare(filled);
            ASSERT_GT(d.ink, 500) << c.face;
            EXPECT_LE(d.pixels, d.ink / 100) << c.face << " " << c.escapement << " round " << round;
            EXPECT_LE(d.largest, 16) << c.face << " " << c.escapement << " round " << round;
        }
    }
}

// A mask repeats a fill only over pixels of colour, composited over them,
// cut by whole pixels: anything else is left to the outlines.
TEST(GlyphCoverage, OnlyContextsAMaskRepeatsExactlyTakeKeptCoverage)
{
    const auto on = [](cairo_surface_t* surface, void (*set)(cairo_t*))
    {
        cairo_t* cr = cairo_create(surface);
        set(cr);
        const bool suits = CGlyphCoverage::Suits(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return suits;
    };
    const auto nothing = [](cairo_t*) {};
    const auto image = [] { return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64); };
    EXPECT_TRUE(on(image(), nothing));
    EXPECT_TRUE(on(image(),
                   [](cairo_t* cr)
                   {
                       cairo_scale(cr, 0.3, 0.3);
                       cairo_rectangle(cr, 10, 10, 100, 100); // 3 to 33 pixels
                       cairo_clip(cr);
                   }));
    EXPECT_FALSE(on(image(),
                    [](cairo_t* cr)
                    {
                        cairo_rectangle(cr, 1.5, 1, 20, 20);
                        cairo_clip(cr);
                    }));
    EXPECT_FALSE(on(image(),
                    [](cairo_t* cr)
                    {
                        cairo_arc(cr, 32, 32, 20, 0, 6.3);
                        cairo_clip(cr);
                    }));
    EXPECT_FALSE(
        on(image(), [](cairo_t* cr) { cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE); }));
    EXPECT_FALSE(on(cairo_image_surface_create(CAIRO_FORMAT_A8, 64, 64), nothing));
    EXPECT_FALSE(on(cairo_image_surface_create(CAIRO_FORMAT_A1, 64, 64), nothing));
    EXPECT_FALSE(on(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr), nothing));
    cairo_surface_t* moved = image();
    cairo_surface_set_device_offset(moved, 0.5, 0);
    EXPECT_FALSE(on(moved, nothing));
}
