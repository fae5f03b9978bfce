// A clip-art symbol drawn in the object's colours, in black and white, and
// turned with the object.

#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/ClipartObj.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdlib>
#include <string>

// Named, not anonymous: the tests are built in unity batches.
namespace clipartdraw
{
namespace
{
constexpr COLORREF kGround = RGB(0, 160, 0);
constexpr COLORREF kBrush = RGB(200, 0, 0);
constexpr COLORREF kBack = RGB(0, 0, 220);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A symbol over (10, 10)-(210, 210) on a green ground, one unit a pixel:
// it fills (11, 11)-(209, 209), centred on (110, 110).
struct SymbolOnGround
{
    CImageDC dc{220, 220, kGround};
    CClipartObj clipart;

    explicit SymbolOnGround(const char* entry, int rotation = 0)
    {
        clipart.m_rect = CRect(10, 10, 210, 210);
        clipart.m_strFileName = entry;
        clipart.m_nRotation = rotation;
        clipart.m_logbrush.lbColor = kBrush;
        clipart.m_crBack = kBack;
    }
    void Draw(UINT flags, const char* keep)
    {
        clipart.Draw(&dc, flags);
        dc.Flush();
        if (const char* folder = std::getenv("CORVANE_KEEP_LABEL_PNG"))
            cairo_surface_write_to_png(dc.GetSurface(), (std::string(folder) + "/" + keep).c_str());
    }
    COLORREF At(int x, int y) { return dc.GetDevicePixel(x, y); }
};

struct Spot
{
    int x;
    int y;
    COLORREF colour;
};
} // namespace

TEST(ClipartDraw, ASymbolTakesTheBrushAndBackgroundColoursAndLeavesTheGroundBetween)
{
    const struct
    {
        const char* entry;
        int setId;
        Spot spots[4];
    } cases[] = {
        // A cross on a square: the square fills the symbol's box.
        {"Clip,HOSPITAL,4",
         209,
         {{20, 20, kBrush}, {110, 110, kBack}, {110, 60, kBack}, {5, 5, kGround}}},
        // A disc with a smaller disc on it; the name with "MONOCHROME" is the
        // same set.
        {"Clip,ANIMALMONOCHROME,3",
         216,
         {{110, 200, kBrush}, {79, 79, kBack}, {16, 16, kGround}, {204, 204, kGround}}},
    };
    for (const auto& c : cases)
    {
        SymbolOnGround symbol(c.entry);
        symbol.dc.SetBkMode(OPAQUE);
        symbol.dc.SetBkColor(RGB(1, 2, 3));
        symbol.Draw(0, (std::string("clipart-") + std::to_string(c.setId) + ".png").c_str());
        EXPECT_EQ(symbol.clipart.m_nSetId, c.setId) << c.entry;
        for (const Spot& s : c.spots)
            EXPECT_EQ(symbol.At(s.x, s.y), s.colour) << c.entry << " at " << s.x << "," << s.y;
        // The one unit the symbol leaves free keeps the ground.
        EXPECT_EQ(symbol.At(10, 110), kGround) << c.entry;
        // The device's background mode and colour are its own again.
        EXPECT_EQ(symbol.dc.GetBkMode(), OPAQUE) << c.entry;
        EXPECT_EQ(symbol.dc.GetBkColor(), RGB(1, 2, 3)) << c.entry;
    }
}

TEST(ClipartDraw, ForABlackAndWhiteLabelTheSymbolIsBlackWithItsDetailWhite)
{
    SymbolOnGround cross("Clip,HOSPITAL,4");
    cross.Draw(0x40, "clipart-mono.png");
    EXPECT_EQ(cross.At(20, 20), kBlack);
    EXPECT_EQ(cross.At(110, 110), kWhite);
    EXPECT_EQ(cross.At(5, 5), kGround);

    SymbolOnGround disc("Clip,ANIMAL,3");
    disc.Draw(0x40, "clipart-mono-disc.png");
    EXPECT_EQ(disc.At(110, 200), kBlack);
    EXPECT_EQ(disc.At(79, 79), kWhite);
    EXPECT_EQ(disc.At(16, 16), kGround); // nothing painted between its shapes
}

TEST(ClipartDraw, TheSymbolTurnsClockwiseWithTheObject)
{
    // The arrow points right when upright: its tip, its tail, the detail in
    // its head, and the ground beside the tip, each turned about the centre.
    const Spot upright[] = {
        {205, 110, kBrush}, {15, 110, kBrush}, {160, 110, kBack}, {205, 40, kGround}};
    for (int rotation : {0, 90, 180, 270})
    {
        SymbolOnGround arrow("Clip,DIRECTION,1", rotation);
        arrow.Draw(0, ("clipart-arrow-" + std::to_string(rotation) + ".png").c_str());
        for (const Spot& s : upright)
        {
            int dx = s.x - 110;
            int dy = s.y - 110;
            for (int turn = 0; turn < rotation; turn += 90)
            {
                const int x = -dy;
                dy = dx;
                dx = x;
            }
            EXPECT_EQ(arrow.At(110 + dx, 110 + dy), s.colour)
                << rotation << ": " << s.x << "," << s.y << " turned to " << 110 + dx << ","
                << 110 + dy;
        }
    }
}
} // namespace clipartdraw
