#include "base/AnsiCodePage.h"
#include "gdi/ImageDC.h"
#include "objects/DateTimeFormat.h"
#include "objects/DateTimeObj.h"
#include "objects/FontObj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace datetimefont
{
namespace
{
struct Drawn
{
    std::string text;
    FontRecord font;
};

// Draws a fixed date of one format in a font and keeps what the text layer
// was asked to draw.
Drawn DrawDate(int formatId, const FontRecord& font, int kind = 0)
{
    std::vector<Drawn> drawn;
    CDateTimeFormat::SetTextDrawer(
        [&](CDC*, const DateTimeText& t) {
            drawn.push_back({std::string(t.text), *t.font});
        });
    CImageDC dc(50, 50);
    CDateTimeFormat::Settings s;
    s.kind = kind;
    s.formatId = formatId;
    s.year = 2021;
    s.month = 3;
    s.day = 4;
    s.hour = 9;
    s.minute = 5;
    if (kind == 0)
        CDateTimeFormat::FormatDate(s, &dc, font, CRect(0, 0, 400, 100), 0);
    else
        CDateTimeFormat::FormatTime(s, &dc, font, CRect(0, 0, 400, 100), 0);
    CDateTimeFormat::SetTextDrawer(nullptr);
    return drawn.size() == 1 ? drawn.front() : Drawn{};
}

FontRecord Named(const char* face, BYTE charSet)
{
    FontRecord font;
    std::strncpy(font.lf.lfFaceName, face, sizeof font.lf.lfFaceName - 1);
    font.lf.lfCharSet = charSet;
    font.SetSize(240);
    font.textColor = RGB(0, 0, 200);
    return font;
}
} // namespace

// Kanji and era dates are Shift-JIS text: a Latin font gives way to the
// Unicode face, read as Shift-JIS so the kanji do not turn into Latin
// letters; size and colour stay.
TEST(DateTimeFont, ShiftJisTextTakesTheUnicodeFace)
{
    for (int id : {13002, 13003, 13004, 13005})
    {
        const Drawn d = DrawDate(id, Named("Liberation Serif", 0));
        EXPECT_STREQ(d.font.lf.lfFaceName, "Arial Unicode MS") << id;
        EXPECT_EQ(d.font.lf.lfCharSet, 128) << id;
        EXPECT_EQ(d.font.Size, 240) << id;
        EXPECT_EQ(d.font.textColor, RGB(0, 0, 200)) << id;
    }
    // The kanji numerals carry no ASCII digit; the era year's digits become
    // double-byte in the Shift-JIS font.
    const Drawn kanji = DrawDate(13002, Named("Liberation Serif", 0));
    EXPECT_EQ(kanji.text.find_first_of("0123456789"), std::string::npos);
    const Drawn era = DrawDate(13005, Named("Liberation Serif", 0));
    EXPECT_EQ(era.text.find_first_of("0123456789"), std::string::npos);
}

// Texts in the ANSI code page keep the object's font, even with bytes that
// would be Shift-JIS lead bytes; a Shift-JIS font writes double-byte digits,
// another multi-byte set does not (the digits are code page 932 forms).
TEST(DateTimeFont, OtherTextsKeepTheirFontAndDigits)
{
    struct Case
    {
        int id;
        int kind;
        BYTE charSet;
        const char* text;
    };
    const Case cases[] = {
        {13000, 0, 0, "2021/03/04"},
        {13121, 1, 0, "09:05"},
        {13000, 0, 129, "2021/03/04"},
        {13000, 0, 128, "\x82\x51\x82\x4f\x82\x51\x82\x50/\x82\x4f\x82\x52/\x82\x4f\x82\x53"},
        {13121, 1, 128, "\x82\x4f\x82\x58:\x82\x4f\x82\x54"},
    };
    for (const Case& c : cases)
    {
        const Drawn d = DrawDate(c.id, Named("Liberation Serif", c.charSet), c.kind);
        EXPECT_STREQ(d.font.lf.lfFaceName, "Liberation Serif") << c.id;
        EXPECT_EQ(d.font.lf.lfCharSet, c.charSet) << c.id;
        EXPECT_EQ(d.text, c.text) << c.id << " charset " << int(c.charSet);
    }
    CDateTimeFormat::Settings s;
    s.formatId = 13008;
    EXPECT_FALSE(CDateTimeFormat::HoldsDoubleByteText(s, "\x88\xEA\x93\xF1"));
    s.formatId = 13002;
    EXPECT_TRUE(CDateTimeFormat::HoldsDoubleByteText(s, "x\x88\xEA"));
    EXPECT_FALSE(CDateTimeFormat::HoldsDoubleByteText(s, "\x88"));
}

// On code page 932 every format's text is in the code page: a locale's time
// with its hour and minute marks holds double-byte characters and is drawn
// in a font that shows them; on Windows-1252 the same bytes are Latin
// letters (an umlaut before a letter looks like a Shift-JIS pair).
TEST(DateTimeFont, OnADoubleByteCodePageAnyFormatsTextMayHoldItsCharacters)
{
    const struct
    {
        int codePage;
        int id;
        int kind;
        const char* text;
        bool doubleByte;
    } cases[] = {
        {AnsiCodePage::kJapanese, 13119, 1,
         "21\x8E\x9E"
         "05\x95\xAA",
         true},
        {AnsiCodePage::kJapanese, 13072, 0, "2021\x94N 3\x8C\x8E", true},
        {AnsiCodePage::kJapanese, 13071, 0, "03/04/21", false},
        {AnsiCodePage::kJapanese, 13072, 0, "x\x88", false}, // a lead byte at the end
        {AnsiCodePage::kWestern, 13119, 1,
         "21\x8E\x9E"
         "05\x95\xAA",
         false},
        {AnsiCodePage::kWestern, 13072, 0, "M\xE4rz", false},
        {AnsiCodePage::kWestern, 13002, 0, "x\x88\xEA", true},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(AnsiCodePage::Set(c.codePage));
        CDateTimeFormat::Settings s;
        s.kind = c.kind;
        s.formatId = c.id;
        FontRecord arial;
        std::strcpy(arial.lf.lfFaceName, "Arial");
        arial.lf.lfCharSet = 0;
        const FontRecord drawn = CDateTimeFormat::FontForText(s, arial, c.text);
        EXPECT_EQ(CDateTimeFormat::HoldsDoubleByteText(s, c.text), c.doubleByte)
            << c.codePage << " " << c.id << " " << c.text;
        EXPECT_EQ(drawn.IsMultiByte(), c.doubleByte) << c.codePage << " " << c.id << " " << c.text;
        // On 932 the code page's multi-byte face, which has the kanji.
        if (c.doubleByte && c.codePage == AnsiCodePage::kJapanese)
        {
            EXPECT_STREQ(drawn.lf.lfFaceName, CFontObj::GetMultiByteDefault().lf.lfFaceName);
        }
    }
    AnsiCodePage::Set(AnsiCodePage::kWestern);
}

// On Windows-1252 a date object of a Japanese format keeps its own face.
TEST(DateTimeFont, TheObjectKeepsItsFaceOnASingleByteCodePage)
{
    std::vector<std::string> faces;
    CDateTimeFormat::SetTextDrawer([&](CDC*, const DateTimeText& t)
                                   { faces.emplace_back(t.font->lf.lfFaceName); });
    CDateTimeObj object;
    std::strcpy(object.m_font.lf.lfFaceName, "Liberation Serif");
    object.m_font.lf.lfCharSet = 0;
    object.m_settings.formatId = 13000;
    object.m_rect = CRect(0, 0, 400, 100);
    CImageDC dc(50, 50);
    object.Draw(&dc, 0);
    CDateTimeFormat::SetTextDrawer(nullptr);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0], "Liberation Serif");
}
} // namespace datetimefont
