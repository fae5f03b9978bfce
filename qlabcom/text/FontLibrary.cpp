#include "text/FontLibrary.h"

#include "gdi/FontFace.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <hb-ft.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace
{

// Faces the labels name that have no metric twin in the drawing layer's
// list: OCR-B for the machine-readable lines, the Japanese Gothic and
// Mincho faces of double-byte text, and the Thai faces.
struct LabelAlias
{
    const char* windowsFace;
    const char* installed;
};
constexpr LabelAlias kLabelAliases[] = {
    {"ocr-b", "OCR B"},         {"ocr-b 10 bt", "OCR B"},     {"ocrb", "OCR B"},
    {"ms gothic", "IPAGothic"}, {"ms pgothic", "IPAPGothic"}, {"ms ui gothic", "IPAPGothic"},
    {"ms mincho", "IPAGothic"}, {"ms pmincho", "IPAPGothic"}, {"arial unicode ms", "DejaVu Sans"},
    {"angsana new", "Loma"},    {"cordia new", "Loma"},       {"browallia new", "Loma"},
};

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int WeightFromFc(int fcWeight)
{
    return FcWeightToOpenType(fcWeight);
}

} // namespace

FontFile::~FontFile()
{
    if (cairoFace)
        cairo_font_face_destroy(cairoFace);
    if (hbFont)
        hb_font_destroy(hbFont);
    if (hbFace)
        hb_face_destroy(hbFace);
    if (face)
        FT_Done_Face(face);
}

struct CFontLibrary::Impl
{
    FcConfig* config = nullptr;
    std::map<std::pair<std::string, int>, std::shared_ptr<FontFile>> files;
    std::map<std::string, std::shared_ptr<FontFile>> matches;
};

CFontLibrary& CFontLibrary::Get()
{
    static CFontLibrary library;
    return library;
}

CFontLibrary::CFontLibrary() : m_impl(std::make_unique<Impl>())
{
    FT_Init_FreeType(&m_library);
    // The configuration fontconfig would use anyway (FONTCONFIG_FILE pins
    // it in the tests), kept apart from the drawing layer's.
    m_impl->config = FcInitLoadConfigAndFonts();
}

CFontLibrary::~CFontLibrary()
{
    m_impl->matches.clear();
    m_impl->files.clear();
    if (m_impl->config)
        FcConfigDestroy(m_impl->config);
    if (m_library)
        FT_Done_FreeType(m_library);
}

std::shared_ptr<FontFile> CFontLibrary::Open(const std::string& path, int index)
{
    auto& slot = m_impl->files[{path, index}];
    if (slot)
        return slot;
    auto file = std::make_shared<FontFile>();
    if (FT_New_Face(m_library, path.c_str(), index, &file->face) != 0)
    {
        file->face = nullptr;
        return nullptr;
    }
    file->path = path;
    file->index = index;
    file->family = file->face->family_name ? file->face->family_name : "";
    // HarfBuzz reads the tables itself; positions come back in font units
    // and callers scale them.
    file->hbFace = hb_ft_face_create_referenced(file->face);
    file->hbFont = hb_font_create(file->hbFace);
    hb_font_set_scale(file->hbFont, file->face->units_per_EM, file->face->units_per_EM);
    FT_Reference_Face(file->face);
    file->cairoFace = cairo_ft_font_face_create_for_ft_face(file->face, FT_LOAD_NO_HINTING);
    static cairo_user_data_key_t key;
    if (cairo_font_face_set_user_data(
            file->cairoFace, &key, file->face,
            [](void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }) != CAIRO_STATUS_SUCCESS)
        FT_Done_Face(file->face);
    file->italic = (file->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    file->weight = (file->face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    slot = file;
    return slot;
}

std::shared_ptr<FontFile> CFontLibrary::Match(const LOGFONT& font)
{
    std::lock_guard lock(m_mutex);
    std::string face(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    if (!face.empty() && face[0] == '@')
        face.erase(0, 1);
    std::vector<std::string> families;
    auto add = [&](const std::string& family)
    {
        if (!family.empty() &&
            std::find(families.begin(), families.end(), family) == families.end())
            families.push_back(family);
    };
    const std::string lower = Lower(face);
    for (const LabelAlias& alias : kLabelAliases)
        if (lower == alias.windowsFace)
            add(alias.installed);
    // Double-byte and Thai text needs a face with those characters: one the
    // label names when it is known to have them, else the system's own,
    // ahead of the Latin twins fontconfig would put after a Latin name.
    const bool cjk = font.lfCharSet == 128 || font.lfCharSet == 129 || font.lfCharSet == 134 ||
                     font.lfCharSet == 136;
    if (families.empty() && cjk)
        add("IPAGothic");
    if (families.empty() && font.lfCharSet == 222)
        add("Loma");
    const std::string list = CFontFace::FamilyList(face.c_str(), font.lfPitchAndFamily);
    std::size_t start = 0;
    while (start <= list.size())
    {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        add(list.substr(start, comma - start));
        start = comma + 1;
    }
    const int weight = font.lfWeight <= 0 ? 400 : font.lfWeight;
    const bool italic = font.lfItalic != 0;
    std::string key;
    for (const std::string& family : families)
        key += family + ",";
    key += std::to_string(weight) + (italic ? "i" : "r");
    if (auto found = m_impl->matches.find(key); found != m_impl->matches.end())
        return found->second;

    FcPattern* pattern = FcPatternCreate();
    for (const std::string& family : families)
        if (!family.empty())
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(m_impl->config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(m_impl->config, pattern, &result);
    FcPatternDestroy(pattern);
    std::shared_ptr<FontFile> file;
    if (match)
    {
        FcChar8* path = nullptr;
        int index = 0;
        int fcWeight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_WEIGHT, 0, &fcWeight);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            file = Open(reinterpret_cast<const char*>(path), index);
            if (file)
            {
                file->weight = WeightFromFc(fcWeight);
                file->italic = slant != FC_SLANT_ROMAN;
            }
        }
        FcPatternDestroy(match);
    }
    m_impl->matches[key] = file;
    return file;
}

std::vector<InstalledFace> CFontLibrary::ListFaces()
{
    std::lock_guard lock(m_mutex);
    std::vector<InstalledFace> faces;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_SCALABLE, nullptr);
    FcFontSet* set = FcFontList(m_impl->config, pattern, objects);
    if (set)
    {
        for (int i = 0; i < set->nfont; ++i)
        {
            FcPattern* font = set->fonts[i];
            FcChar8* family = nullptr;
            FcChar8* style = nullptr;
            int weight = FC_WEIGHT_REGULAR;
            int slant = FC_SLANT_ROMAN;
            FcBool scalable = FcTrue;
            if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch)
                continue;
            FcPatternGetString(font, FC_STYLE, 0, &style);
            FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(font, FC_SLANT, 0, &slant);
            FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
            InstalledFace face;
            face.family = reinterpret_cast<const char*>(family);
            face.style = style ? reinterpret_cast<const char*>(style) : "";
            face.weight = WeightFromFc(weight);
            face.italic = slant != FC_SLANT_ROMAN;
            face.scalable = scalable != FcFalse;
            if (face.scalable)
                faces.push_back(face);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::sort(faces.begin(), faces.end(),
              [](const InstalledFace& a, const InstalledFace& b)
              { return std::tie(a.family, a.style) < std::tie(b.family, b.style); });
    faces.erase(std::unique(faces.begin(), faces.end(),
                            [](const InstalledFace& a, const InstalledFace& b)
                            { return a.family == b.family && a.style == b.style; }),
                faces.end());
    return faces;
}
