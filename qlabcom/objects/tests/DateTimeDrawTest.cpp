// Japanese dates drawn for real: the Shift-JIS text of a date object must
// come out as the same glyphs a text object draws for it.
#include "objects/tests/InkBox.h"

#include "gdi/ImageDC.h"
#include "objects/DateTimeFormat.h"
#include "objects/DateTimeObj.h"
#include "objects/TextObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace datetimedraw
{
namespace
{
FontRecord Gothic(int size)
{
    FontRecord font;
    std::strcpy(font.lf.lfFaceName, "IPAGothic");
    font.lf.lfCharSet = 128;
    font.lf.lfWeight = 400;
    font.SetSize(size);
    return font;
}

void Prepare(CDateTimeObj& object, int formatId)
{
    object.m_font = Gothic(240);
    object.m_logpen.lopnStyle = 5;
    object.m_logbrush.lbStyle = 1;
    object.m_settings.formatId = formatId;
    object.m_settings.year = 2021;
    object.m_settings.month = 3;
    object.m_settings.day = 4;
    object.m_rect = CRect(100, 100, 4900, 340);
}

// The text and font the date object hands to its text drawing.
DateTimeText Handed(CDateTimeObj& object)
{
    DateTimeText handed;
    CDateTimeFormat::SetTextDrawer([&](CDC*, const DateTimeText& t) { handed = t; });
    CImageDC dc(50, 50);
    object.Draw(&dc, 0);
    CDateTimeFormat::SetTextDrawer(nullptr);
    handed.font = nullptr;
    return handed;
}

void ToLabelUnits(CImageDC& dc)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(144, 144);
}
} // namespace

// An era date and a kanji date are double-byte characters: each prints as
// one glyph, as high as a text object prints the same text in the same face
// and size, stretched so that the date fills its box's length.
TEST(DateTimeDraw, ShiftJisDatesPrintAsTheTextObjectPrintsThem)
{
    for (int id : {13005, 13002, 13000})
    {
        CDateTimeObj date;
        Prepare(date, id);
        const DateTimeText handed = Handed(date);
        ASSERT_FALSE(handed.text.IsEmpty()) << id;

        CImageDC drawn(1000, 200, RGB(255, 255, 255), 144);
        ToLabelUnits(drawn);
        date.Draw(&drawn, 0);
        drawn.Flush();
        const CRect dateInk = InkBox(drawn);

        CTextObj text;
        text.m_rect = CRect(100, 100, 4900, 700);
        text.m_logpen.lopnStyle = 5;
        text.m_logbrush.lbStyle = 1;
        text.m_font = Gothic(handed.size);
        text.SetTextControlMode(0);
        ASSERT_TRUE(text.SetPlainText(handed.text)) << id;
        text.LayOut();
        CImageDC expected(1000, 200, RGB(255, 255, 255), 144);
        ToLabelUnits(expected);
        text.Draw(&expected, 0);
        expected.Flush();
        const CRect textInk = InkBox(expected);

        ASSERT_GT(textInk.Width(), 20) << id;
        CRect box = date.GetNormalRect();
        drawn.LPtoDP(&box);
        EXPECT_NEAR(dateInk.Width(), box.Width(), 6) << id;
        EXPECT_GT(dateInk.Width(), textInk.Width()) << id;
        EXPECT_NEAR(dateInk.Height(), textInk.Height(), 4) << id;
    }
}
} // namespace datetimedraw

namespace datetimedraw
{
namespace
{
FontRecord Arial(int size, int effect = 14610)
{
    FontRecord font;
    std::strcpy(font.lf.lfFaceName, "Arial");
    font.lf.lfWeight = 400;
    font.SetSize(size);
    font.Effect = effect;
    return font;
}

CRect DrawnInk(CDateTimeObj& object, CRect* box = nullptr)
{
    CImageDC dc(800, 800, RGB(255, 255, 255), 144);
    ToLabelUnits(dc);
    object.Draw(&dc, 0);
    dc.Flush();
    if (box != nullptr)
    {
        *box = object.GetNormalRect();
        dc.LPtoDP(box);
    }
    return InkBox(dc);
}

std::unique_ptr<CDateTimeObj> FixedDate(const CRect& rect, int rotation = 0)
{
    auto date = std::make_unique<CDateTimeObj>();
    date->m_font = Arial(200);
    date->m_logpen.lopnStyle = 5;
    date->m_logbrush.lbStyle = 1;
    date->m_settings.formatId = 13020;
    date->m_settings.year = 2026;
    date->m_settings.month = 12;
    date->m_settings.day = 14;
    date->m_rect = rect;
    if (rotation != 0)
        date->SetRotation(rotation);
    return date;
}
} // namespace

// A date fills its box: its ink runs the box's length whether the text is
// shorter or longer than the box, and its height stays within the box.
TEST(DateTimeDraw, ADateIsFittedToItsBoxInBothDirections)
{
    for (const CRect rect : {CRect(200, 1850, 3800, 2150), CRect(1650, 1850, 2350, 2150)})
        for (int rotation : {0, 90})
        {
            auto date = FixedDate(rect, rotation);
            CRect box;
            const CRect ink = DrawnInk(*date, &box);
            const bool across = rotation == 90;
            EXPECT_NEAR(across ? ink.Height() : ink.Width(), across ? box.Height() : box.Width(), 6)
                << rect.Width() << " at " << rotation;
            EXPECT_LE(across ? ink.Width() : ink.Height(),
                      (across ? box.Width() : box.Height()) + 2)
                << rect.Width() << " at " << rotation;
            EXPECT_GT(across ? ink.Width() : ink.Height(),
                      (across ? box.Width() : box.Height()) / 2)
                << rect.Width() << " at " << rotation;
        }
}

// Vertical writing stands the characters one under the other down the box,
// its height filled; turned a quarter, the column lies across the label.
TEST(DateTimeDraw, AVerticalDateIsWrittenDownItsBox)
{
    for (int rotation : {0, 90})
    {
        auto date = FixedDate(CRect(1800, 200, 2200, 3800), rotation);
        date->m_settings.vertical = 1;
        CRect box;
        const CRect ink = DrawnInk(*date, &box);
        const bool across = rotation == 90;
        const int length = across ? ink.Width() : ink.Height();
        const int thickness = across ? ink.Height() : ink.Width();
        EXPECT_GT(length, (across ? box.Width() : box.Height()) * 9 / 10) << rotation;
        EXPECT_LE(length, (across ? box.Width() : box.Height()) + 2) << rotation;
        // The column stands in the middle of the box.
        EXPECT_NEAR(across ? ink.CenterPoint().y : ink.CenterPoint().x,
                    across ? box.CenterPoint().y : box.CenterPoint().x, 4)
            << rotation;
        EXPECT_LE(thickness, (across ? box.Height() : box.Width()) + 2) << rotation;
        EXPECT_GT(length, 4 * thickness) << rotation;
    }
}

// A calendar draws its texts with the font's effect, except the engraved
// one (14615), which it draws plain.
TEST(DateTimeDraw, CalendarsKeepTheirEffectsButEngraving)
{
    const auto ink = [](int effect)
    {
        CDateTimeObj calendar;
        calendar.m_font = Arial(120, effect);
        calendar.m_logpen.lopnStyle = 5;
        calendar.m_logbrush.lbStyle = 1;
        calendar.m_settings.kind = 2;
        calendar.m_settings.year = 2026;
        calendar.m_settings.month = 12;
        calendar.m_rect = CRect(100, 100, 3000, 3000);
        CImageDC dc(800, 800, RGB(255, 255, 255), 144);
        ToLabelUnits(dc);
        calendar.Draw(&dc, 0);
        dc.Flush();
        std::vector<COLORREF> pixels;
        for (int y = 0; y < dc.GetHeight(); ++y)
            for (int x = 0; x < dc.GetWidth(); ++x)
                pixels.push_back(dc.GetDevicePixel(x, y));
        return pixels;
    };
    const std::vector<COLORREF> plain = ink(14610);
    EXPECT_FALSE(ink(14616) == plain);
    EXPECT_FALSE(ink(14612) == plain);
    EXPECT_TRUE(ink(14615) == plain);
}
} // namespace datetimedraw

namespace datetimedraw
{
// A vertical text's characters stand in the middle of its column, whole:
// each was drawn half a character to the right of it, and cut by the frame.
TEST(DateTimeDraw, AVerticalTextStandsInTheMiddleOfItsColumn)
{
    CTextObj text;
    text.m_rect = CRect(1800, 200, 2200, 3800);
    text.m_logpen.lopnStyle = 5;
    text.m_logbrush.lbStyle = 1;
    text.m_font = Arial(300);
    text.m_bVertical = 1;
    text.SetTextControlMode(0);
    ASSERT_TRUE(text.SetPlainText("2026/12/14"));
    text.LayOut();
    CImageDC dc(800, 800, RGB(255, 255, 255), 144);
    ToLabelUnits(dc);
    text.Draw(&dc, 0);
    dc.Flush();
    const CRect ink = InkBox(dc);
    CRect column = text.GetNormalRect();
    dc.LPtoDP(&column);
    EXPECT_NEAR(ink.CenterPoint().x, column.CenterPoint().x, 4);
    // A whole digit is about half as wide as it is high (about 30 pixels).
    EXPECT_GT(ink.Width(), 20);
    EXPECT_GT(ink.Height(), 8 * ink.Width());
}
} // namespace datetimedraw

namespace datetimedraw
{
// The effects that fill a face fill it with the colour the label is drawn
// on, the drawing context's background colour.
TEST(DateTimeDraw, AnOutlinedDateIsFilledWithTheBackgroundColour)
{
    auto date = FixedDate(CRect(200, 1850, 3800, 2350));
    date->m_font.Effect = 14614;
    CImageDC dc(800, 800, RGB(255, 255, 255), 144);
    ToLabelUnits(dc);
    dc.SetBkColor(RGB(0, 160, 0));
    date->Draw(&dc, 0);
    dc.Flush();
    int filled = 0;
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x)
            filled += dc.GetDevicePixel(x, y) == RGB(0, 160, 0) ? 1 : 0;
    EXPECT_GT(filled, 500);
}

// A calendar's texts are not fitted: each stands centred on its cell with
// its baseline a fifth of the cell above the cell's bottom.
TEST(DateTimeDraw, CalendarDaysStandOnABaselineAFifthAboveTheirCellsBottom)
{
    CDateTimeObj::Settings s;
    s.kind = 2;
    s.formatId = 13140;
    s.year = 2026;
    s.month = 3; // the first week: Sunday 1 to Saturday 7
    s.secondCalendarWord = 0;
    // Eight rows of 1 000 label units, 200 pixels each.
    CImageDC dc(1400, 1600, RGB(255, 255, 255), 144);
    ToLabelUnits(dc);
    CDateTimeFormat::DrawCalendar(s, &dc, Arial(120), CRect(0, 0, 7000, 8000), 0, 0);
    dc.Flush();
    // The first week's row runs from 400 to 600 pixels; its digits end on
    // the baseline at 560, the round ones a hair below it.
    int top = 600;
    int bottom = 400;
    for (int y = 400; y < 600; ++y)
        for (int x = 0; x < 1400; ++x)
            if (dc.GetDevicePixel(x, y) != RGB(255, 255, 255))
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
    ASSERT_LT(top, bottom);
    EXPECT_GE(bottom, 560);
    EXPECT_LE(bottom, 562);
    // The digits are eight tenths of the cell high, less the font's
    // leading: about 115 pixels.
    EXPECT_NEAR(bottom - top, 115, 6);
}
} // namespace datetimedraw
