#include "text/LabelFont.h"
#include "text/FontLibrary.h"
#include "text/TextCodes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>

namespace
{
constexpr double kTestPi = 3.14159265358979323846;

LOGFONT Request(const char* face, int height, int weight = 400, bool italic = false,
                BYTE charSet = 0)
{
    LOGFONT font{};
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic ? 255 : 0;
    font.lfCharSet = charSet;
    return font;
}

double Advance(const std::vector<ShapedGlyph>& glyphs)
{
    double sum = 0;
    for (const ShapedGlyph& g : glyphs)
        sum += g.advanceX;
    return sum;
}

struct Extents
{
    double x1, y1, x2, y2;
    double Width() const { return x2 - x1; }
    double Height() const { return y2 - y1; }
};

Extents PathExtents(const CLabelFont& font, const std::u32string& text)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
    cairo_t* cr = cairo_create(surface);
    font.AppendPath(cr, font.Shape(text), 1000, 1000);
    Extents e{};
    cairo_path_extents(cr, &e.x1, &e.y1, &e.x2, &e.y2);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return e;
}

TEST(LabelFontTest, NamedFacesMatchTheirInstalledTwins)
{
    struct Case
    {
        const char* face;
        BYTE charSet;
        const char* family;
    } cases[] = {
        {"Arial", 0, "Liberation Sans"},
        {"Times New Roman", 0, "Liberation Serif"},
        {"OCR-B", 0, "OCR B"},
        {"MS Gothic", 128, "IPAGothic"},
        {"Arial", 128, "IPAGothic"}, // double-byte text needs a Japanese face
        {"@MS Gothic", 128, "IPAGothic"},
        {"Angsana New", 222, "Loma"},
        {"No Such Face", 0, "Liberation Sans"},
    };
    for (const Case& c : cases)
    {
        auto font = CLabelFont::Create(Request(c.face, -100, 400, false, c.charSet));
        ASSERT_TRUE(font) << c.face;
        EXPECT_EQ(font->GetFamily(), c.family) << c.face << " " << int(c.charSet);
    }
}

TEST(LabelFontTest, MetricsFollowTheWindowsValuesOfTheOs2Table)
{
    // Liberation Sans: 2048 units per em, Windows ascent 1854 and descent
    // 434, average width 1208, strike-out 102 thick at 530.
    auto font = CLabelFont::Create(Request("Arial", -2048));
    ASSERT_TRUE(font);
    const LabelFontMetrics& m = font->GetMetrics();
    EXPECT_EQ(m.ascent, 1854);
    EXPECT_EQ(m.descent, 434);
    EXPECT_EQ(m.height, 2288);
    EXPECT_EQ(m.internalLeading, 240);
    EXPECT_EQ(m.aveCharWidth, 1208);
    EXPECT_EQ(m.strikeoutSize, 102);
    EXPECT_EQ(m.strikeoutPosition, 530);

    // A positive height is the cell height; negative is the em.
    auto cell = CLabelFont::Create(Request("Arial", 2288));
    EXPECT_EQ(cell->GetMetrics().height, 2288);
    EXPECT_EQ(cell->GetMetrics().internalLeading, 240);
    auto small = CLabelFont::Create(Request("Arial", -200));
    EXPECT_EQ(small->GetMetrics().ascent, 181);
    EXPECT_EQ(small->GetMetrics().descent, 42);
}

TEST(LabelFontTest, WidthCompressesAndWidensTheGlyphs)
{
    LOGFONT request = Request("Arial", -400);
    auto natural = CLabelFont::Create(request);
    const double naturalAdvance = Advance(natural->Shape(U"MMMM"));
    for (int width : {natural->GetNaturalAveCharWidth() / 2, natural->GetNaturalAveCharWidth() * 2})
    {
        request.lfWidth = width;
        auto font = CLabelFont::Create(request);
        EXPECT_EQ(font->GetMetrics().aveCharWidth, width);
        EXPECT_EQ(font->GetMetrics().height, natural->GetMetrics().height);
        const double ratio = double(width) / natural->GetNaturalAveCharWidth();
        EXPECT_NEAR(Advance(font->Shape(U"MMMM")), naturalAdvance * ratio, naturalAdvance * 0.01);
        EXPECT_NEAR(PathExtents(*font, U"MMMM").Width(),
                    PathExtents(*natural, U"MMMM").Width() * ratio, naturalAdvance * 0.02);
        EXPECT_NEAR(PathExtents(*font, U"MMMM").Height(), PathExtents(*natural, U"MMMM").Height(),
                    0.5);
    }
}

TEST(LabelFontTest, EscapementTurnsTheLineCounterClockwise)
{
    LOGFONT request = Request("Arial", -400);
    const std::u32string text = U"Calibration";
    const Extents flat = PathExtents(*CLabelFont::Create(request), text);
    EXPECT_GT(flat.Width(), 3 * flat.Height());
    EXPECT_LT(flat.y2, 1000 + 200); // above the baseline but for descenders

    request.lfEscapement = 900; // the line runs upwards from its origin
    const Extents up = PathExtents(*CLabelFont::Create(request), text);
    EXPECT_NEAR(up.Height(), flat.Width(), 2);
    EXPECT_NEAR(up.Width(), flat.Height(), 2);
    EXPECT_LT(up.y1, 1000 - flat.Width() + 50);
    EXPECT_LE(up.x2, 1000 + 200);

    request.lfEscapement = 1800; // upside down, to the left
    const Extents down = PathExtents(*CLabelFont::Create(request), text);
    EXPECT_LT(down.x1, 1000 - flat.Width() + 50);
    EXPECT_GT(down.y2, 1000 + 200);
}

TEST(LabelFontTest, ItalicAndBoldAreMadeUpOnlyWhereTheFaceLacksThem)
{
    auto regular = CLabelFont::Create(Request("Arial", -400));
    auto realBoldItalic = CLabelFont::Create(Request("Arial", -400, 700, true));
    EXPECT_FALSE(realBoldItalic->IsSyntheticBold());
    EXPECT_FALSE(realBoldItalic->IsSyntheticItalic());

    // IPA Gothic has one regular face only.
    auto plain = CLabelFont::Create(Request("MS Gothic", -400, 400, false, 128));
    auto bold = CLabelFont::Create(Request("MS Gothic", -400, 700, false, 128));
    auto italic = CLabelFont::Create(Request("MS Gothic", -400, 400, true, 128));
    EXPECT_TRUE(bold->IsSyntheticBold());
    EXPECT_FALSE(bold->IsSyntheticItalic());
    EXPECT_TRUE(italic->IsSyntheticItalic());
    EXPECT_EQ(italic->GetFamily(), "IPAGothic");
    EXPECT_EQ(bold->GetFamily(), "IPAGothic");

    // The capital I of a Gothic face is a plain bar.
    const unsigned l = plain->Shape(U"I")[0].glyph;
    const GlyphBox p = plain->GetGlyphBox(l);
    const GlyphBox b = bold->GetGlyphBox(l);
    const GlyphBox i = italic->GetGlyphBox(l);
    // Bold stems are thicker, and the advance grows with them.
    EXPECT_GT(b.right - b.left, (p.right - p.left) + 10);
    EXPECT_GT(Advance(bold->Shape(U"I")), Advance(plain->Shape(U"I")));
    // The slant leans the top of the bar to the right by about 0.38 of its height.
    EXPECT_NEAR((i.right - i.left) - (p.right - p.left), 0.3827 * (p.bottom - p.top),
                0.05 * (p.bottom - p.top));
    EXPECT_DOUBLE_EQ(i.bottom, p.bottom);
}

TEST(LabelFontTest, ThaiMarksJoinTheirConsonantsCluster)
{
    auto font = CLabelFont::Create(Request("Angsana New", -400, 400, false, 222));
    ASSERT_TRUE(font);
    // TIS-620: KO KAI, SARA II, MAI EK, then KHO KHAI: two clusters.
    const std::u32string text = textcodes::ToUnicode({0xA1, 0xD5, 0xE8, 0xA2}, 222);
    ASSERT_EQ(text, (std::u32string{0x0E01, 0x0E35, 0x0E48, 0x0E02}));
    const auto glyphs = font->Shape(text);
    std::set<unsigned> clusters;
    for (const ShapedGlyph& g : glyphs)
        clusters.insert(g.cluster);
    EXPECT_EQ(clusters, (std::set<unsigned>{0, 3}));
    for (const ShapedGlyph& g : glyphs)
    {
        if (g.cluster == 0 && &g != &glyphs.front())
        {
            EXPECT_EQ(g.advanceX, 0) << "a mark takes no room along the line";
        }
    }
    for (const ShapedGlyph& g : glyphs)
        EXPECT_NE(g.glyph, 0u) << "no missing glyph";
}

TEST(LabelFontTest, AtFacesWriteDownwardsWithVerticalForms)
{
    auto horizontal = CLabelFont::Create(Request("MS Gothic", -400, 400, false, 128));
    LOGFONT request = Request("@MS Gothic", -400, 400, false, 128);
    request.lfEscapement = 2700;
    auto vertical = CLabelFont::Create(request);
    ASSERT_TRUE(vertical->IsVertical());
    // The long-vowel mark and the ideographic full stop take their
    // vertical forms.
    const std::u32string text = U"\u30FC\u3002";
    const auto across = horizontal->Shape(text);
    const auto down = vertical->Shape(text);
    ASSERT_EQ(down.size(), 2u);
    EXPECT_NE(down[0].glyph, across[0].glyph);
    EXPECT_NE(down[1].glyph, across[1].glyph);
    for (const ShapedGlyph& g : down)
    {
        EXPECT_EQ(g.advanceX, 0);
        EXPECT_NEAR(g.advanceY, 400, 1);
    }
    // Two ideographs stack: taller than wide.
    const Extents e = PathExtents(*vertical, U"\u65E5\u672C");
    EXPECT_GT(e.Height(), 1.6 * e.Width());
    EXPECT_GE(e.y1, 1000 - 50);
}

TEST(LabelFontTest, AnyStoredEscapementTurnsTheLineByItsRemainder)
{
    // A damaged file's escapement at the end of the range, less the
    // vertical face's 270 degrees, still turns the line by what is left
    // over a full turn (it once ran over and turned the other way).
    LOGFONT request = Request("@MS Gothic", -400, 400, false, 128);
    request.lfEscapement = INT_MIN;
    const auto vertical = CLabelFont::Create(request);
    ASSERT_TRUE(vertical->IsVertical());
    EXPECT_NEAR(vertical->GetAngle(), -3548 * kTestPi / 1800.0, 1e-9);
}

TEST(LabelFontTest, FaceListHoldsTheInstalledScalableFaces)
{
    const auto faces = CFontLibrary::Get().ListFaces();
    auto has = [&](const char* family, const char* style)
    {
        for (const InstalledFace& face : faces)
            if (face.family == family && face.style == style)
                return true;
        return false;
    };
    EXPECT_TRUE(has("Liberation Sans", "Regular"));
    EXPECT_TRUE(has("Liberation Sans", "Bold Italic"));
    EXPECT_TRUE(has("IPAGothic", "Regular"));
    EXPECT_TRUE(has("Loma", "Regular"));
    EXPECT_FALSE(has("IPAGothic", "Bold"));
}

} // namespace

TEST(LabelFontTest, ARequestMadeAgainAnswersTheFontMadeForItAndNoOther)
{
    const LOGFONT base = Request("Arial", -400);
    const auto font = CLabelFont::Create(base);
    ASSERT_TRUE(font);
    EXPECT_EQ(CLabelFont::Create(base), font);
    struct Variant
    {
        const char* name;
        void (*change)(LOGFONT&);
    } variants[] = {
        {"height", [](LOGFONT& f) { f.lfHeight = -401; }},
        {"width", [](LOGFONT& f) { f.lfWidth = 100; }},
        {"escapement", [](LOGFONT& f) { f.lfEscapement = 900; }},
        {"weight", [](LOGFONT& f) { f.lfWeight = 700; }},
        {"italic", [](LOGFONT& f) { f.lfItalic = 1; }},
        {"face", [](LOGFONT& f) { std::strncpy(f.lfFaceName, "@Arial", LF_FACESIZE - 1); }},
    };
    for (const Variant& v : variants)
    {
        SCOPED_TRACE(v.name);
        LOGFONT changed = base;
        v.change(changed);
        const auto other = CLabelFont::Create(changed);
        ASSERT_TRUE(other);
        EXPECT_NE(other, font);
    }
    // A character shaped alone, kept, is the character's own shape.
    const std::vector<ShapedGlyph> shaped = font->Shape(U"0");
    const std::vector<ShapedGlyph>& kept = font->ShapeCharacter(U'0');
    ASSERT_EQ(kept.size(), shaped.size());
    EXPECT_EQ(kept[0].glyph, shaped[0].glyph);
    EXPECT_EQ(kept[0].advanceX, shaped[0].advanceX);
    EXPECT_EQ(&font->ShapeCharacter(U'0'), &kept);
}

// Text shown turned through Cairo leaves the face turned; an outline taken
// after that is still the upright one, for every face and glyph, so that a
// character measures alike whatever was drawn before it.
TEST(LabelFontTest, AnOutlineIsTheSameAfterTurnedTextWasShown)
{
    for (const char* face : {"Arial", "Courier New"})
    {
        const std::u32string text = U"W";
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 400);
        cairo_t* cr = cairo_create(surface);
        for (int escapement : {2700, 900, 1800, 450})
        {
            LOGFONT shown = Request(face, -120);
            shown.lfEscapement = escapement;
            auto turned = CLabelFont::Create(shown);
            ASSERT_TRUE(turned);
            turned->ShowGlyphs(cr, turned->Shape(text), 200, 200, "W", true);
            cairo_surface_flush(surface);

            // A font not yet asked for its outline, at another size.
            LOGFONT measured = Request(face, -(300 + escapement / 45));
            auto upright = CLabelFont::Create(measured);
            ASSERT_TRUE(upright);
            const std::vector<ShapedGlyph> glyphs = upright->Shape(text);
            ASSERT_FALSE(glyphs.empty());
            const GlyphBox box = upright->GetGlyphBox(glyphs[0].glyph);
            // Upright: from near the origin to near the advance, above the
            // baseline.
            EXPECT_GT(box.left, -0.05 * glyphs[0].advanceX) << face << " " << escapement;
            EXPECT_LT(box.right, 1.05 * glyphs[0].advanceX) << face << " " << escapement;
            EXPECT_GT(box.right - box.left, 0.5 * glyphs[0].advanceX) << face << " " << escapement;
            EXPECT_LT(box.top, 0) << face << " " << escapement;
            EXPECT_NEAR(box.bottom, 0, 2) << face << " " << escapement;
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
}
