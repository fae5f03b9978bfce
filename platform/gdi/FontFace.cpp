/*
 * Turns a LOGFONT's face name, weight, italic flag and pitch and family into a Pango family list,
 * weight and style. It measures the result once at a large em so the metrics scale to any size.
 * Resolve builds the key and looks it up in a process-wide cache under a mutex, constructing a
 * face on a miss; the constructor measures at once, so every cached face carries its metrics.
 * Callers convert a LOGFONT height with EmForHeight and draw with a description from
 * NewDescription.
 */
#include "gdi/FontFace.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace
{

// Cell height of a font created with height 0: the size of the Windows
// system font.
constexpr double kDefaultCellHeight = 16.0;
// The size at which the em-relative metrics are measured: large enough that
// hinting does not round them.
constexpr int kMeasureEm = 1024;
// The largest em, in device pixels, handed to Pango. FreeType counts pixels
// per em in 16 bits and Pango keeps sizes in a 32-bit count of 1/1024ths;
// a bigger font (from a damaged or absurd rectangle) is drawn at this size
// instead of making the font layers fail and warn.
constexpr double kLargestEm = 32768.0;

struct FaceAlias
{
    const char* windowsFace;
    const char* compatible;
};

// Windows faces and the installed faces with their metrics.
constexpr FaceAlias kAliases[] = {
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"},
    {"microsoft sans serif", "Liberation Sans"},
    {"ms shell dlg", "Liberation Sans"},
    {"ms shell dlg 2", "Liberation Sans"},
    {"tahoma", "Liberation Sans"},
    {"verdana", "DejaVu Sans"},
    {"segoe ui", "Liberation Sans"},
    {"system", "Liberation Sans"},
    {"arial narrow", "Liberation Sans Narrow"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"ms serif", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"lucida console", "Liberation Mono"},
    {"consolas", "Liberation Mono"},
    {"fixedsys", "Liberation Mono"},
    {"terminal", "Liberation Mono"},
};

// A null pointer yields an empty string; the unsigned char cast keeps tolower defined for bytes
// above 127.
std::string Lower(const char* text)
{
    std::string s(text ? text : "");
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The low two bits are the pitch and the high nibble the family: 0x31 and 0x30 both pick the
// monospaced list, 0x12 the serif list, and anything else the sans list.
const char* GenericFamily(BYTE pitchAndFamily)
{
    const BYTE family = pitchAndFamily & 0xF0;
    if ((pitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN)
        return "Liberation Mono,DejaVu Sans Mono,monospace";
    if (family == FF_ROMAN)
        return "Liberation Serif,DejaVu Serif,serif";
    return "Liberation Sans,DejaVu Sans,sans-serif";
}

// 0 (FW_DONTCARE) and negatives mean normal. Other values are clamped to 100..1000, so 50 becomes
// 100 and 1200 becomes 1000, and are then used directly as a Pango weight.
PangoWeight WeightOf(LONG weight)
{
    if (weight <= 0)
        return PANGO_WEIGHT_NORMAL;
    return static_cast<PangoWeight>(std::clamp<LONG>(weight, 100, 1000));
}

using FaceKey = std::tuple<std::string, int, int>;

} // namespace

std::string CFontFace::FamilyList(const char* faceName, BYTE pitchAndFamily)
{
    // A face name is at most 31 characters; a record without its
    // terminator is read no further.
    std::string face;
    if (faceName != nullptr)
        face.assign(faceName, strnlen(faceName, LF_FACESIZE - 1));
    // Pango separates families with commas.
    face.erase(std::remove(face.begin(), face.end(), ','), face.end());
    std::vector<std::string> families;
    // Adds a family only once and skips empty names, so the face, its alias and the generic list
    // never repeat: "Courier New" with 0x31 gives "Courier New,Liberation Mono,DejaVu Sans
    // Mono,monospace".
    auto add = [&](const std::string& family)
    {
        if (!family.empty() &&
            std::find(families.begin(), families.end(), family) == families.end())
            families.push_back(family);
    };
    add(face);
    const std::string lower = Lower(face.c_str());
    for (const FaceAlias& alias : kAliases)
        if (lower == alias.windowsFace)
            add(alias.compatible);
    std::string generic = GenericFamily(pitchAndFamily);
    std::size_t start = 0;
    // start <= size lets the segment after the last comma be read; find returns npos there, which
    // min turns into the string's end.
    while (start <= generic.size())
    {
        const std::size_t comma = std::min(generic.find(',', start), generic.size());
        add(generic.substr(start, comma - start));
        start = comma + 1;
    }
    std::string list;
    for (const std::string& family : families)
        list += (list.empty() ? "" : ",") + family;
    return list;
}

std::shared_ptr<const CFontFace> CFontFace::Resolve(const LOGFONT& font)
{
    static std::mutex mutex;
    static std::map<FaceKey, std::shared_ptr<const CFontFace>> cache;
    const std::string family = FamilyList(font.lfFaceName, font.lfPitchAndFamily);
    const PangoWeight weight = WeightOf(font.lfWeight);
    const PangoStyle style = font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL;
    const FaceKey key{family, weight, style};
    // The lock also covers construction, so two threads asking for one key get one face, measured
    // once; entries are never removed.
    std::lock_guard lock(mutex);
    auto& slot = cache[key];
    if (!slot)
        slot = std::make_shared<CFontFace>(family, weight, style);
    return slot;
}

CFontFace::CFontFace(std::string family, PangoWeight weight, PangoStyle style)
    : m_family(std::move(family)), m_weight(weight), m_style(style)
{
    Measure();
}

PangoFontDescription* CFontFace::NewDescription(double em) const
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, m_family.c_str());
    pango_font_description_set_weight(description, m_weight);
    pango_font_description_set_style(description, m_style);
    // Clamped to [1, kLargestEm] device pixels before scaling: an em of 0.3 is set as 1, one of
    // 40000 as 32768.
    pango_font_description_set_absolute_size(description,
                                             std::min(std::max(1.0, em), kLargestEm) * PANGO_SCALE);
    return description;
}

double CFontFace::EmForHeight(double deviceHeight) const
{
    // A negative height is the em itself: -12 gives 12.
    if (deviceHeight < 0)
        return -deviceHeight;
    const double cell = deviceHeight > 0 ? deviceHeight : kDefaultCellHeight;
    // A positive height is the cell, ascent plus descent in em units: 20 with the default metrics
    // gives 20 / 1.117, about 17.9, and 0 uses the 16-pixel cell, about 14.3. The 0.1 floor keeps
    // zero metrics from dividing by zero.
    return cell / std::max(0.1, m_ascent + m_descent);
}

void CFontFace::Measure()
{
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    // With hinting off, measured sizes stay proportional to the em, so dividing by kMeasureEm
    // gives fractions valid at any em.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);

    PangoFontDescription* description = NewDescription(kMeasureEm);
    PangoFontMetrics* metrics =
        pango_context_get_metrics(context, description, pango_language_from_string("en"));
    // From Pango units at a 1024-pixel em to em fractions: an ascent of 927 pixels, which is 927 *
    // 1024 units, becomes about 0.905.
    const double scale = 1.0 / (PANGO_SCALE * double(kMeasureEm));
    if (metrics != nullptr)
    {
        m_ascent = pango_font_metrics_get_ascent(metrics) * scale;
        m_descent = pango_font_metrics_get_descent(metrics) * scale;
        const double height = pango_font_metrics_get_height(metrics) * scale;
        // A height below ascent plus descent gives a gap of 0, never a negative one.
        m_lineGap = std::max(0.0, height - m_ascent - m_descent);
        m_averageCharWidth = pango_font_metrics_get_approximate_char_width(metrics) * scale;
        pango_font_metrics_unref(metrics);
    }
    // The widest of a few wide glyphs stands for the widest of all.
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    double widest = 0;
    for (const char* sample : {"W", "M", "@", "\xE2\x80\x94"})
    {
        pango_layout_set_text(layout, sample, -1);
        int width = 0;
        pango_layout_get_size(layout, &width, nullptr);
        widest = std::max(widest, width * scale);
    }
    // If every sample measured zero width, the default of one em stays; without metrics the other
    // defaults stay too.
    if (widest > 0)
        m_maxCharWidth = widest;
    g_object_unref(layout);
    pango_font_description_free(description);
    g_object_unref(context);
}
