/*
 * Lays out single lines of Windows-1252 text with Pango and measures or draws them with Cairo,
 * keeping each laid-out line for reuse. Prepare keys a line on its text, font and underline index,
 * and looks it up in a cache picked per thread by the hinting and antialias options. On a miss,
 * LayOut strips line breaks, converts the text to UTF-8 and sets the font and attributes.
 * MeasureWidth and Draw then read the width and baseline from the kept line, each asked of Pango
 * once. A Line reference stays valid until that thread's cache drops its lines.
 */
#include "gdi/TextRenderer.h"

#include "base/Win1252.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace
{

// GDI draws each glyph with its own advance: no kerning, no ligatures.
constexpr const char* kPlainGlyphs = "kern=0,liga=0,clig=0";

// Laid-out lines kept at most; past that the kept ones are dropped.
constexpr std::size_t kMaxLayouts = 1024;

// Everything a laid-out line depends on.
std::string LayoutKey(const CTextRenderer::Font& font, std::string_view text, int underlineIndex)
{
    // Fields go in as raw fixed-size bytes, so doubles compare bitwise: em 12.0 and 12.0000001
    // make two entries. xScale is left out because MeasureWidth and Draw apply it after layout.
    std::string key(text);
    key += '\0';
    key += font.face->GetFamily();
    const auto append = [&key](const auto& value)
    { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    append(font.face->GetWeight());
    append(font.face->GetStyle());
    append(font.em);
    append(font.underline);
    append(font.strikeOut);
    append(underlineIndex);
    return key;
}

void SetOptions(PangoContext* context, bool hintMetrics, bool antialias)
{
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinting on rounds metrics and uses slight hinting; hinting off keeps both exact.
    cairo_font_options_set_hint_metrics(options, hintMetrics ? CAIRO_HINT_METRICS_ON
                                                             : CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, hintMetrics ? CAIRO_HINT_STYLE_SLIGHT
                                                           : CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options,
                                     antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

} // namespace

// The lines laid out on this thread for one set of options, kept for every
// context that draws with them: a window's repaint draws into a new
// off-screen context each time, with the same labels as the last.
struct CTextRenderer::Cache
{
    Cache(bool hintMetrics, bool antialias)
        : context(pango_font_map_create_context(pango_cairo_font_map_get_default()))
    {
        SetOptions(context, hintMetrics, antialias);
    }
    ~Cache()
    {
        lines.clear();
        g_object_unref(context);
    }
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    PangoContext* context;
    std::unordered_map<std::string, Line> lines;
};

CTextRenderer::Cache& CTextRenderer::SharedCache(bool hintMetrics, bool antialias)
{
    thread_local std::array<std::unique_ptr<Cache>, 4> caches;
    // The index is 2 for hinting plus 1 for antialias, so hinting without antialias is slot 2.
    // Being thread_local, a context is never used by two threads.
    std::unique_ptr<Cache>& cache = caches[(hintMetrics ? 2 : 0) + (antialias ? 1 : 0)];
    if (!cache)
        cache = std::make_unique<Cache>(hintMetrics, antialias);
    return *cache;
}

CTextRenderer::CTextRenderer(bool hintMetrics) : m_hintMetrics(hintMetrics) {}

CTextRenderer::~CTextRenderer() = default;

void CTextRenderer::SetAntialias(bool antialias)
{
    m_antialias = antialias;
}

CTextRenderer::Line& CTextRenderer::Prepare(const Font& font, std::string_view text,
                                            int underlineIndex)
{
    std::string key = LayoutKey(font, text, underlineIndex);
    // The cache of the thread that draws, whichever made the context.
    Cache& cache = SharedCache(m_hintMetrics, m_antialias);
    auto& lines = cache.lines;
    if (const auto kept = lines.find(key); kept != lines.end())
        return kept->second;
    // At the limit every kept line is dropped at once, which also invalidates each Line reference
    // handed out from this cache.
    if (lines.size() >= kMaxLayouts)
        lines.clear();
    Line line;
    line.layout.reset(pango_layout_new(cache.context));
    pango_layout_set_single_paragraph_mode(line.layout.get(), TRUE);
    LayOut(line.layout.get(), font, text, underlineIndex);
    return lines.emplace(std::move(key), std::move(line)).first->second;
}

void CTextRenderer::LayOut(PangoLayout* layout, const Font& font, std::string_view text,
                           int underlineIndex) const
{
    // Line breaks take no room in one line of GDI text.
    std::string kept;
    kept.reserve(text.size());
    // underlineIndex counts bytes of the given text and is moved to the matching byte of kept:
    // "a\nb" with index 2 gives 1. An index on a removed byte leaves -1.
    int underline = -1;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\r' || c == '\n' || c == '\0')
            continue;
        if (static_cast<int>(i) == underlineIndex)
            underline = static_cast<int>(kept.size());
        kept += c;
    }
    // One Windows-1252 byte can become several UTF-8 bytes, so the underline's offsets are worked
    // out again below.
    const std::string utf8 = Win1252ToUtf8(kept);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    PangoFontDescription* description = font.face->NewDescription(font.em);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);

    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_features_new(kPlainGlyphs));
    if (font.underline)
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strikeOut)
        pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    // An underlined font already covers the prefix.
    if (underline >= 0 && !font.underline)
    {
        const std::string before = Win1252ToUtf8(std::string_view(kept).substr(0, underline));
        const std::string one = Win1252ToUtf8(std::string_view(kept).substr(underline, 1));
        PangoAttribute* prefix = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        // Pango indices are UTF-8 byte offsets: a prefix of one accented letter taking two bytes
        // gives start 2 and end 3 for a plain letter after it.
        prefix->start_index = static_cast<guint>(before.size());
        prefix->end_index = static_cast<guint>(before.size() + one.size());
        pango_attr_list_insert(attributes, prefix);
    }
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
}

CTextRenderer::Metrics CTextRenderer::GetMetrics(const Font& font, double cellHeight) const
{
    const CFontFace& face = *font.face;
    Metrics m;
    const double em = font.em;
    if (cellHeight > 0)
    {
        // A positive cell height fixes the height, and the descent is what is left under the
        // ascent.
        m.height = static_cast<int>(std::lround(cellHeight));
        m.ascent = static_cast<int>(std::lround(em * face.GetAscent()));
        m.descent = m.height - m.ascent;
    }
    else
    {
        m.ascent = static_cast<int>(std::lround(em * face.GetAscent()));
        m.descent = static_cast<int>(std::lround(em * face.GetDescent()));
        m.height = m.ascent + m.descent;
    }
    // Leading is the height beyond the em, never below 0: em 12 with height 15 gives 3.
    m.internalLeading = std::max(0, m.height - static_cast<int>(std::lround(em)));
    m.externalLeading = static_cast<int>(std::lround(em * face.GetLineGap()));
    m.averageCharWidth =
        std::max(1, static_cast<int>(std::lround(em * face.GetAverageCharWidth() * font.xScale)));
    m.maxCharWidth =
        std::max(1, static_cast<int>(std::lround(em * face.GetMaxCharWidth() * font.xScale)));
    return m;
}

double CTextRenderer::MeasureWidth(const Font& font, std::string_view text)
{
    if (text.empty())
        return 0;
    Line& line = Prepare(font, text, -1);
    if (line.width < 0)
    {
        PangoRectangle logical;
        // The logical rectangle's width is the advance, asked of Pango once per kept line.
        pango_layout_get_extents(line.layout.get(), nullptr, &logical);
        line.width = logical.width;
    }
    // For example, 40960 units at PANGO_SCALE 1024 with xScale 0.5 give 20 pixels.
    return line.width / double(PANGO_SCALE) * font.xScale;
}

void CTextRenderer::Draw(cairo_t* cr, const Font& font, std::string_view text, double x, double y,
                         double angle, COLORREF color, int underlineIndex)
{
    if (text.empty())
        return;
    Line& line = Prepare(font, text, underlineIndex);
    if (line.baseline < 0)
        line.baseline = pango_layout_get_baseline(line.layout.get());
    PangoLayout* layout = line.layout.get();
    const double baseline = line.baseline / double(PANGO_SCALE);
    cairo_save(cr);
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                         GetBValue(color) / 255.0);
    // Translating first makes the rotation and stretch act about (x, y). The angle is negated
    // because Cairo's y axis points down, so a positive angle turns counter-clockwise on screen.
    cairo_translate(cr, x, y);
    if (angle != 0)
        cairo_rotate(cr, -angle);
    if (font.xScale != 1.0)
        cairo_scale(cr, font.xScale, 1.0);
    // The layout is drawn from its top, so starting one baseline above y puts the baseline at y.
    cairo_move_to(cr, 0, -baseline);
    pango_cairo_show_layout(cr, layout);
    // Restoring undoes the colour and transform, leaving the caller's state as it was.
    cairo_restore(cr);
}
