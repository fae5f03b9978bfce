#include "text/LabelFont.h"

#include "text/PdfTextFace.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace
{

constexpr double kPi = 3.14159265358979323846;
// The slant of made-up italics: the sine of 22.5 degrees.
constexpr double kItalicShear = 0.38268343;
// A LOGFONT of height 0 asks for the system's default cell height.
constexpr double kDefaultCellHeight = 16.0;

struct PathBuilder
{
    cairo_t* cr;
    FT_Vector last{};
};

int MoveTo(const FT_Vector* to, void* user)
{
    auto* b = static_cast<PathBuilder*>(user);
    cairo_close_path(b->cr);
    cairo_move_to(b->cr, to->x, to->y);
    b->last = *to;
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    auto* b = static_cast<PathBuilder*>(user);
    cairo_line_to(b->cr, to->x, to->y);
    b->last = *to;
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* b = static_cast<PathBuilder*>(user);
    // A quadratic segment as the cubic with the same curve.
    const double x1 = b->last.x + 2.0 / 3.0 * (control->x - b->last.x);
    const double y1 = b->last.y + 2.0 / 3.0 * (control->y - b->last.y);
    const double x2 = to->x + 2.0 / 3.0 * (control->x - to->x);
    const double y2 = to->y + 2.0 / 3.0 * (control->y - to->y);
    cairo_curve_to(b->cr, x1, y1, x2, y2, to->x, to->y);
    b->last = *to;
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* b = static_cast<PathBuilder*>(user);
    cairo_curve_to(b->cr, c1->x, c1->y, c2->x, c2->y, to->x, to->y);
    b->last = *to;
    return 0;
}

// A scratch context to build glyph paths in font units.
cairo_t* ScratchContext()
{
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    return cr;
}

// Thai typed on the Windows program keeps sara am before a tone mark typed
// after it, where the shaper wants the tone mark first (the order Unicode
// gives), or the mark lands on the vowel's tail. The two change places for
// shaping; each keeps its own cluster.
std::vector<std::pair<char32_t, unsigned>> ShapingOrder(const std::u32string& text)
{
    std::vector<std::pair<char32_t, unsigned>> order;
    order.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        order.emplace_back(text[i], static_cast<unsigned>(i));
    auto isToneMark = [](char32_t c) { return c >= 0x0E48 && c <= 0x0E4C; };
    for (size_t i = 0; i < order.size(); ++i)
    {
        if (order[i].first != 0x0E33)
            continue;
        size_t end = i + 1;
        while (end < order.size() && isToneMark(order[end].first))
            ++end;
        std::rotate(order.begin() + static_cast<std::ptrdiff_t>(i),
                    order.begin() + static_cast<std::ptrdiff_t>(i + 1),
                    order.begin() + static_cast<std::ptrdiff_t>(end));
        i = end - 1;
    }
    return order;
}

} // namespace

namespace
{
bool SameRequest(const LOGFONT& a, const LOGFONT& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth &&
           a.lfEscapement == b.lfEscapement && a.lfOrientation == b.lfOrientation &&
           a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
           a.lfCharSet == b.lfCharSet && a.lfOutPrecision == b.lfOutPrecision &&
           a.lfClipPrecision == b.lfClipPrecision && a.lfQuality == b.lfQuality &&
           a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

// The fonts this thread made last. A label draws the same few fonts on
// every page and every copy; keeping them keeps their metrics, shaped
// characters and glyph outlines, which are most of the cost of making
// one. Per thread, since a font's caches are filled as it draws.
struct RecentFont
{
    LOGFONT request;
    std::shared_ptr<FontFile> file;
    std::shared_ptr<CLabelFont> font;
};
constexpr size_t kRecentFonts = 32;
thread_local std::vector<RecentFont> t_recentFonts;
} // namespace

std::shared_ptr<CLabelFont> CLabelFont::Create(const LOGFONT& font)
{
    std::shared_ptr<FontFile> file = CFontLibrary::Get().Match(font);
    if (!file)
        return nullptr;
    // The face is matched every time: a font added since then may answer
    // the same request.
    for (const RecentFont& recent : t_recentFonts)
        if (recent.file == file && SameRequest(recent.request, font))
            return recent.font;
    auto made = std::make_shared<CLabelFont>(file, font);
    if (t_recentFonts.size() >= kRecentFonts)
        t_recentFonts.erase(t_recentFonts.begin());
    t_recentFonts.push_back({font, std::move(file), made});
    return made;
}

CLabelFont::CLabelFont(std::shared_ptr<FontFile> file, const LOGFONT& font)
    : m_file(std::move(file))
{
    m_vertical = font.lfFaceName[0] == '@';
    m_syntheticItalic = font.lfItalic != 0 && !m_file->italic;
    m_syntheticBold = font.lfWeight >= 600 && m_file->weight < 600;
    // A vertical face writes down the line at escapement 270 degrees with
    // upright glyphs: the line itself is turned by what exceeds that.
    // Worked out wide: a damaged label file can hold any escapement.
    const long long escapement = m_vertical ? font.lfEscapement - 2700LL : font.lfEscapement;
    m_angle = static_cast<double>(escapement % 3600) * kPi / 1800.0;
    ComputeMetrics(font);
}

CLabelFont::~CLabelFont()
{
    for (auto& [glyph, path] : m_paths)
        cairo_path_destroy(path);
}

void CLabelFont::ComputeMetrics(const LOGFONT& font)
{
    std::lock_guard lock(CFontLibrary::Get().Lock());
    FT_Face face = m_file->face;
    const double upem = face->units_per_EM ? face->units_per_EM : 1000;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // GDI takes a face's ascent and descent from the OS/2 table's Windows
    // values, which bound every glyph; hhea's only when those are missing.
    double winAscent = os2 ? os2->usWinAscent : 0;
    double winDescent = os2 ? os2->usWinDescent : 0;
    if (winAscent + winDescent <= 0)
    {
        winAscent = face->ascender;
        winDescent = -face->descender;
    }
    if (font.lfHeight < 0)
        m_scale = -font.lfHeight / upem;
    else
        m_scale = (font.lfHeight > 0 ? font.lfHeight : kDefaultCellHeight) /
                  std::max(1.0, winAscent + winDescent);
    m_metrics.ascent = static_cast<int>(std::lround(winAscent * m_scale));
    m_metrics.descent = static_cast<int>(std::lround(winDescent * m_scale));
    m_metrics.height = m_metrics.ascent + m_metrics.descent;
    m_metrics.internalLeading =
        std::max(0, m_metrics.height - static_cast<int>(std::lround(upem * m_scale)));
    const double average = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
    m_naturalAveWidth = std::max(1, static_cast<int>(std::lround(average * m_scale)));
    if (font.lfWidth > 0)
        m_widthScale = font.lfWidth / (average * m_scale);
    m_metrics.aveCharWidth = font.lfWidth > 0 ? font.lfWidth : m_naturalAveWidth;
    m_metrics.maxCharWidth =
        static_cast<int>(std::lround((face->bbox.xMax - face->bbox.xMin) * m_scale * m_widthScale));
    const double strikeSize = os2 && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : upem / 20;
    const double strikePos =
        os2 && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : upem * 0.26;
    m_metrics.strikeoutSize = std::max(1, static_cast<int>(std::lround(strikeSize * m_scale)));
    m_metrics.strikeoutPosition = static_cast<int>(std::lround(strikePos * m_scale));
    const double underSize = face->underline_thickness > 0 ? face->underline_thickness : strikeSize;
    m_metrics.underlineSize = std::max(1, static_cast<int>(std::lround(underSize * m_scale)));
    m_metrics.underlinePosition =
        static_cast<int>(std::lround(-face->underline_position * m_scale));
    // Made-up bold widens every stem by about a thirtieth of the em, as the
    // Windows program's effect unit did.
    if (m_syntheticBold)
        m_boldStrength = upem / 30.0;
}

std::vector<ShapedGlyph> CLabelFont::Shape(const std::u32string& text) const
{
    std::vector<ShapedGlyph> glyphs;
    if (text.empty())
        return glyphs;
    std::lock_guard lock(CFontLibrary::Get().Lock());
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
    for (const auto& [code, cluster] : ShapingOrder(text))
        hb_buffer_add(buffer, code, cluster);
    hb_buffer_guess_segment_properties(buffer);
    // The Windows program placed glyphs one by one: no kerning, no Latin
    // ligatures; the scripts that need shaping (Thai) keep their own rules.
    if (m_vertical)
        hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
    else if (hb_buffer_get_direction(buffer) != HB_DIRECTION_RTL)
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    const hb_feature_t features[] = {
        {HB_TAG('k', 'e', 'r', 'n'), 0, 0, static_cast<unsigned>(-1)},
        {HB_TAG('l', 'i', 'g', 'a'), 0, 0, static_cast<unsigned>(-1)},
    };
    hb_shape(m_file->hbFont, buffer, features, 2);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const double kx = m_scale * m_widthScale;
    const double bold = m_boldStrength * m_scale;
    glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i)
    {
        ShapedGlyph glyph;
        glyph.glyph = infos[i].codepoint;
        glyph.cluster = infos[i].cluster;
        glyph.advanceX = positions[i].x_advance * kx;
        glyph.advanceY = -positions[i].y_advance * m_scale;
        glyph.offsetX = positions[i].x_offset * kx;
        glyph.offsetY = -positions[i].y_offset * m_scale;
        if (bold > 0 && glyph.advanceX > 0)
            glyph.advanceX += bold;
        glyphs.push_back(glyph);
    }
    hb_buffer_destroy(buffer);
    return glyphs;
}

const std::vector<ShapedGlyph>& CLabelFont::ShapeCharacter(char32_t code) const
{
    if (auto found = m_characters.find(code); found != m_characters.end())
        return found->second;
    return m_characters.emplace(code, Shape(std::u32string(1, code))).first->second;
}

cairo_path_t* CLabelFont::GlyphPath(unsigned glyph) const
{
    if (auto found = m_paths.find(glyph); found != m_paths.end())
        return found->second;
    std::lock_guard lock(CFontLibrary::Get().Lock());
    cairo_t* cr = ScratchContext();
    cairo_new_path(cr);
    FT_Face face = m_file->face;
    // Cairo draws with the same face and leaves its own turn and scale set
    // on it, which FreeType would apply to the outline: the outline is
    // wanted in plain font units.
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ==
            0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        FT_Outline& outline = face->glyph->outline;
        if (m_boldStrength > 0)
            FT_Outline_Embolden(&outline, static_cast<FT_Pos>(m_boldStrength));
        const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
        PathBuilder builder{cr, {}};
        FT_Outline_Decompose(&outline, &funcs, &builder);
        cairo_close_path(cr);
    }
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    m_paths.emplace(glyph, path);
    return path;
}

GlyphBox CLabelFont::GetGlyphBox(unsigned glyph) const
{
    const cairo_path_t* path = GlyphPath(glyph);
    const double shear = m_syntheticItalic ? kItalicShear : 0.0;
    GlyphBox box{1e300, 1e300, -1e300, -1e300};
    bool any = false;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length)
    {
        for (int j = 1; j < path->data[i].header.length; ++j)
        {
            const double fx = path->data[i + j].point.x;
            const double fy = path->data[i + j].point.y;
            const double x = (fx + shear * fy) * m_scale * m_widthScale;
            const double y = -fy * m_scale;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
            any = true;
        }
    }
    return any ? box : GlyphBox{};
}

cairo_matrix_t CLabelFont::GlyphToDevice(cairo_t* cr, const ShapedGlyph& glyph, double x, double y,
                                         double penX, double penY) const
{
    const double shear = m_syntheticItalic ? kItalicShear : 0.0;
    const double kx = m_scale * m_widthScale;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -m_angle);
    cairo_translate(cr, penX + glyph.offsetX, penY + glyph.offsetY);
    cairo_matrix_t toLogical;
    cairo_matrix_init(&toLogical, kx, 0, shear * kx, -m_scale, 0, 0);
    cairo_transform(cr, &toLogical);
    cairo_matrix_t toDevice;
    cairo_get_matrix(cr, &toDevice);
    cairo_restore(cr);
    return toDevice;
}

void CLabelFont::AppendPath(cairo_t* cr, const std::vector<ShapedGlyph>& glyphs, double x,
                            double y) const
{
    const double shear = m_syntheticItalic ? kItalicShear : 0.0;
    const double kx = m_scale * m_widthScale;
    double penX = 0;
    double penY = 0;
    for (const ShapedGlyph& glyph : glyphs)
    {
        cairo_path_t* path = GlyphPath(glyph.glyph);
        if (path->num_data > 0)
        {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, -m_angle);
            cairo_translate(cr, penX + glyph.offsetX, penY + glyph.offsetY);
            cairo_matrix_t toLogical;
            cairo_matrix_init(&toLogical, kx, 0, shear * kx, -m_scale, 0, 0);
            cairo_transform(cr, &toLogical);
            cairo_append_path(cr, path);
            cairo_restore(cr);
        }
        penX += glyph.advanceX;
        penY += glyph.advanceY;
    }
}

void CLabelFont::FillGlyphs(cairo_t* cr, const std::vector<ShapedGlyph>& glyphs, double x,
                            double y) const
{
    cairo_new_path(cr);
    double penX = 0;
    double penY = 0;
    for (const ShapedGlyph& glyph : glyphs)
    {
        cairo_path_t* path = GlyphPath(glyph.glyph);
        if (path->num_data > 0)
        {
            const cairo_matrix_t toDevice = GlyphToDevice(cr, glyph, x, y, penX, penY);
            if (!m_coverage.Fill(cr, glyph.glyph, path, toDevice))
            {
                cairo_save(cr);
                cairo_set_matrix(cr, &toDevice);
                cairo_append_path(cr, path);
                cairo_restore(cr);
                cairo_fill(cr);
            }
        }
        penX += glyph.advanceX;
        penY += glyph.advanceY;
    }
}

cairo_font_face_t* CLabelFont::VectorFace(const std::vector<ShapedGlyph>& glyphs) const
{
    CPdfTextFace* text = nullptr;
    {
        std::lock_guard lock(CFontLibrary::Get().Lock());
        if (!m_file->pdfText)
            m_file->pdfText = std::make_unique<CPdfTextFace>(*m_file);
        if (m_file->pdfText->EmbedsItself())
            return m_file->cairoFace;
        text = m_file->pdfText.get();
    }
    // The outline face draws only what it was given: every glyph of the
    // run, with its advance, before Cairo asks for it.
    for (const ShapedGlyph& glyph : glyphs)
    {
        const cairo_path_t* outline = GlyphPath(glyph.glyph);
        hb_position_t advance = 0;
        {
            std::lock_guard lock(CFontLibrary::Get().Lock());
            advance = hb_font_get_glyph_h_advance(m_file->hbFont, glyph.glyph);
        }
        text->Provide(glyph.glyph, outline, advance);
    }
    return text->OutlineFace();
}

void CLabelFont::ShowGlyphs(cairo_t* cr, const std::vector<ShapedGlyph>& glyphs, double x, double y,
                            const std::string& utf8, bool antialias) const
{
    if (glyphs.empty() || !m_file->cairoFace)
        return;
    // A size the face cannot be set to on the device would fail the face
    // itself, for good, and every later text in it would vanish: such
    // glyphs (from a damaged label) are filled as outlines instead.
    const double em = m_scale * m_file->face->units_per_EM;
    double wx = em * m_widthScale;
    double wy = 0;
    double hx = 0;
    double hy = em;
    cairo_user_to_device_distance(cr, &wx, &wy);
    cairo_user_to_device_distance(cr, &hx, &hy);
    const double deviceWidth = std::hypot(wx, wy);
    const double deviceHeight = std::hypot(hx, hy);
    constexpr double kLargestDeviceEm = 16000;
    constexpr double kSmallestDeviceEm = 1e-3;
    if (!std::isfinite(deviceWidth) || !std::isfinite(deviceHeight) ||
        deviceWidth > kLargestDeviceEm || deviceHeight > kLargestDeviceEm ||
        deviceWidth < kSmallestDeviceEm || deviceHeight < kSmallestDeviceEm)
    {
        cairo_new_path(cr);
        AppendPath(cr, glyphs, x, y);
        cairo_fill(cr);
        return;
    }
    // Pixels take the face itself; a vector page the face it can hold.
    cairo_font_face_t* face = cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE
                                  ? m_file->cairoFace
                                  : VectorFace(glyphs);
    std::lock_guard lock(CFontLibrary::Get().Lock());
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -m_angle);
    cairo_set_font_face(cr, face);
    cairo_matrix_t size;
    cairo_matrix_init(&size, em * m_widthScale, 0, 0, em, 0, 0);
    cairo_set_font_matrix(cr, &size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options,
                                     antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    std::vector<cairo_glyph_t> placed;
    placed.reserve(glyphs.size());
    double penX = 0;
    double penY = 0;
    for (const ShapedGlyph& glyph : glyphs)
    {
        placed.push_back({glyph.glyph, penX + glyph.offsetX, penY + glyph.offsetY});
        penX += glyph.advanceX;
        penY += glyph.advanceY;
    }
    // One cluster: the whole text stands for all the glyphs.
    cairo_text_cluster_t cluster{static_cast<int>(utf8.size()), static_cast<int>(placed.size())};
    cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), placed.data(),
                           static_cast<int>(placed.size()), &cluster, 1,
                           static_cast<cairo_text_cluster_flags_t>(0));
    cairo_restore(cr);
}
