// Japanese dates drawn for real: the Shift-JIS text of a date object must
// come out as the same glyphs a text object draws for it.
#include "objects/tests/InkBox.h"

#include "gdi/ImageDC.h"
#include "objects/DateTimeFormat.h"
#include "objects/DateTimeObj.h"
#include "objects/TextObj.h"

#include <gtest/gtest.h>

#include <cstring>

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
// one glyph, as wide and as high as a text object prints the same text in
// the same face and size.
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
        EXPECT_NEAR(dateInk.Width(), textInk.Width(), 3) << id;
        EXPECT_NEAR(dateInk.Height(), textInk.Height(), 3) << id;
    }
}
} // namespace datetimedraw
