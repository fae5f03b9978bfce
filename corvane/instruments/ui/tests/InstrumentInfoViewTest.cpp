#include "instruments/ui/InstrumentInfoView.h"
#include "gdi/ImageDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

using InstrumentPane = CInstrumentInfoView;

constexpr COLORREF kGreen = RGB(0, 240, 0);
constexpr COLORREF kRed = RGB(240, 0, 0);

TEST(InstrumentInfoViewTest, AllowedMaximumByProbeAndUnit)
{
    EXPECT_EQ(InstrumentPane::GetMaxAllowedSpeed(1, 999), 70);
    EXPECT_EQ(InstrumentPane::GetMaxAllowedSpeed(2, 999), 70);
    EXPECT_EQ(InstrumentPane::GetMaxAllowedSpeed(1, 1000), 100);
    EXPECT_EQ(InstrumentPane::GetMaxAllowedSpeed(2, 1500), 150);
    EXPECT_EQ(InstrumentPane::GetMaxAllowedSpeed(3, 1500), 150);
    EXPECT_EQ(InstrumentPane::GetMaxAllowedSpeed(4, 1500), 100);
}

TEST(InstrumentInfoViewTest, ColourRampUsesItsOwnLimitNotTheMaximumShown)
{
    struct Case
    {
        int speed;
        int probeType;
        COLORREF colour;
    };
    // The ramp runs from L / 2 to L, L = 150 for probe types 2 and 3 and 70
    // for the others, whatever the unit's serial number: a probe of type 1
    // on unit 1500 shows a maximum of 100, yet 50 turns are orange.
    const Case cases[] = {
        {0, 1, kGreen},
        {34, 1, kGreen},
        {35, 1, kGreen},
        {50, 1, RGB(102, 138, 0)},
        {70, 1, kRed},
        {71, 1, kRed},
        {50, 4, RGB(102, 138, 0)},
        {74, 2, kGreen},
        {113, 2, RGB(121, 119, 0)},
        {113, 3, RGB(121, 119, 0)},
        {150, 3, kRed},
        {151, 2, kRed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstrumentPane::GetSpeedColour(c.speed, c.probeType), c.colour)
            << c.speed << " on probe type " << c.probeType;
}

// The gauge drawn off screen; the tests probe its pixels.
class PanelPicture
{
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 320;

    explicit PanelPicture(const InstrumentPane::PanelValues& values) : m_image(kWidth, kHeight)
    {
        InstrumentPane::DrawPanel(m_image, values, CRect(0, 0, kWidth, kHeight), true);
    }
    int Diameter() const { return kWidth - 10; }
    CPoint Centre() const { return CPoint(5 + Diameter() / 2, Diameter() / 2); }
    COLORREF At(int x, int y) { return m_image.GetDevicePixel(x, y); }
    // Pixels of exactly that colour in a band of rows.
    int Count(COLORREF colour, int top, int bottom)
    {
        int count = 0;
        for (int y = std::max(0, top); y < std::min(kHeight, bottom); ++y)
            for (int x = 0; x < kWidth; ++x)
                count += At(x, y) == colour ? 1 : 0;
        return count;
    }
    // At the radius along the direction of a speed.
    COLORREF AlongSpeed(int speed, int radius)
    {
        const double angle = (180.0 - speed * 0.9) * 3.14159265358979 / 180.0;
        return At(Centre().x + static_cast<int>(radius * std::cos(angle)),
                  Centre().y - static_cast<int>(radius * std::sin(angle)));
    }
    CImageDC& Image() { return m_image; }

private:
    CImageDC m_image;
};

// The 2-pixel mark on the blue dial: red, blended at its edges.
bool IsRed(COLORREF colour)
{
    return GetRValue(colour) > 150 && GetGValue(colour) < 40 && GetBValue(colour) < 90;
}

InstrumentPane::PanelValues Values(int speed, int peak, int probeType, int unitSerial)
{
    InstrumentPane::PanelValues values;
    values.m_nSpeed = speed;
    values.m_nPeakSpeed = peak;
    values.m_nProbeType = probeType;
    values.m_nUnitSerialNumber = unitSerial;
    values.m_strInstrumentNumber = "A001500";
    values.m_strFirmwareVersion = "2.0.1.0";
    values.m_strSoftwareVersion = "4.0.0.0";
    return values;
}

TEST(InstrumentInfoViewTest, PaintedTextTakesTheColourOfItsSpeed)
{
    // Text rows: "RPM" from 2 lines below the centre, "Peak" from 3, the
    // warning from 4 (a line is at most 20 pixels of a 16-pixel font).
    constexpr int kLine = 20;
    PanelPicture slow(Values(50, 50, 1, 1500));
    const int cy = slow.Centre().y;
    const int rpmTop = cy + 2 * 16;
    // Type 1 on unit 1500: the maximum shown is 100, the ramp's limit 70.
    EXPECT_GT(slow.Count(RGB(102, 138, 0), rpmTop, rpmTop + kLine), 0);
    EXPECT_EQ(slow.Count(kGreen, rpmTop, rpmTop + kLine), 0);
    EXPECT_EQ(slow.Count(kRed, cy + 4 * 16, cy + 4 * 16 + kLine), 0) << "no warning";

    // At the limit: red text, still no warning; one more turn warns.
    PanelPicture atLimit(Values(100, 100, 1, 1500));
    EXPECT_GT(atLimit.Count(kRed, rpmTop, rpmTop + kLine), 0);
    EXPECT_EQ(atLimit.Count(kRed, cy + 4 * 16, cy + 4 * 16 + kLine), 0);
    PanelPicture tooFast(Values(60, 101, 1, 1500));
    EXPECT_GT(tooFast.Count(kRed, cy + 4 * 16, cy + 4 * 16 + kLine), 0);
    // The allowed maximum in yellow above the centre.
    EXPECT_GT(slow.Count(RGB(240, 240, 0), cy - 2 * 16, cy - 16 + 4), 0);
}

TEST(InstrumentInfoViewTest, NeedleAndLimitMarkPointAtTheirSpeeds)
{
    PanelPicture picture(Values(0, 0, 2, 1500));
    const int h = picture.Diameter() / 2;
    // Speed 0: the white needle lies horizontally to the left.
    EXPECT_EQ(picture.AlongSpeed(0, h / 2), RGB(255, 255, 255));
    EXPECT_EQ(picture.AlongSpeed(100, h / 2), RGB(0, 0, 200)) << "dial where no needle is";
    // The red mark of 150 turns a minute, between h - 40 and h - 10.
    EXPECT_TRUE(IsRed(picture.AlongSpeed(150, h - 25)));
    PanelPicture up(Values(100, 0, 1, 500));
    EXPECT_EQ(up.At(up.Centre().x, up.Centre().y - h / 2), RGB(255, 255, 255));
    // The mark of 70 turns (an old unit).
    EXPECT_TRUE(IsRed(up.AlongSpeed(70, h - 25)));
    // Speeds over 200 point below the horizontal on the right.
    PanelPicture over(Values(220, 0, 1, 1500));
    EXPECT_EQ(over.AlongSpeed(220, h / 2), RGB(255, 255, 255));
}

TEST(InstrumentInfoViewTest, TooSmallAPanelIsOnlyWhite)
{
    CImageDC image(20, 20, RGB(1, 2, 3));
    InstrumentPane::DrawPanel(image, Values(10, 10, 1, 1), CRect(0, 0, 20, 20), true);
    EXPECT_EQ(image.GetDevicePixel(10, 10), RGB(255, 255, 255));
}

// The panel drawn into the top left of a larger white image, so that
// anything drawn past its rectangle shows.
struct Overflow
{
    int outside = 0; // pixels drawn beyond the rectangle
    int text = 0;    // black pixels: the instrument's lines
    int speed = 0;   // green pixels: the speed lines on the dial (small
                     // fonts blend every pixel of a letter)
    CRect textBox;   // where the black and the green pixels lie
    CRect speedBox;
};

void Include(CRect& box, int x, int y)
{
    const CRect pixel(x, y, x + 1, y + 1);
    if (box.IsRectEmpty())
        box = pixel;
    else
        box.UnionRect(&box, &pixel);
}

Overflow DrawAndLookAround(const CRect& rect)
{
    constexpr int kMargin = 120;
    CImageDC image(rect.Width() + kMargin, rect.Height() + kMargin);
    InstrumentPane::DrawPanel(image, Values(20, 20, 1, 1500), rect, true);
    Overflow found;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const COLORREF colour = image.GetDevicePixel(x, y);
            if (!rect.PtInRect(CPoint(x, y)))
                found.outside += colour != RGB(255, 255, 255) ? 1 : 0;
            else if (GetRValue(colour) < 60 && GetGValue(colour) < 60 && GetBValue(colour) < 60)
            {
                ++found.text;
                Include(found.textBox, x, y);
            }
            else if (GetGValue(colour) > 150 && GetRValue(colour) < 80 && GetBValue(colour) < 80)
            {
                ++found.speed;
                Include(found.speedBox, x, y);
            }
        }
    return found;
}

TEST(InstrumentInfoViewTest, EverythingStaysInsideThePanelItIsGiven)
{
    // The lower right pane of the main window on 1280x1024 and 1920x1080
    // screens (200 wide, the lower 15 % of the frame high), a wider pane,
    // the wizard's gauge, and square panes, where the instrument's lines
    // under a dial as wide as the panel would run off the bottom.
    // The low panes are the lower row of a 1024x700 and 1024x768 window,
    // where no font puts the speed lines on so small a dial.
    const CRect rects[] = {
        CRect(0, 0, 200, 128), CRect(0, 0, 200, 140), CRect(0, 0, 200, 150),
        CRect(0, 0, 420, 140), CRect(0, 0, 230, 300), CRect(0, 0, 300, 300),
        CRect(0, 0, 160, 160), CRect(0, 0, 193, 80),  CRect(0, 0, 193, 92),
    };
    for (const CRect& rect : rects)
    {
        const Overflow found = DrawAndLookAround(rect);
        const std::string size = std::to_string(rect.Width()) + "x" + std::to_string(rect.Height());
        EXPECT_EQ(found.outside, 0) << size;
        EXPECT_GT(found.text, 0) << size << ": the instrument's lines are shown";
        EXPECT_GT(found.speed, 0) << size << ": the speed lines are shown";
        // The speed lines and the instrument's lines never run over each
        // other.
        CRect both;
        EXPECT_FALSE(both.IntersectRect(&found.textBox, &found.speedBox))
            << size << ": speed lines at " << found.speedBox.left << "," << found.speedBox.top
            << "-" << found.speedBox.right << "," << found.speedBox.bottom
            << ", instrument lines at " << found.textBox.left << "," << found.textBox.top << "-"
            << found.textBox.right << "," << found.textBox.bottom;
    }
}

} // namespace
