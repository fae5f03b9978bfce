#include "text/FontLibrary.h"

#include "text/PdfTextFace.h"

#include "gdi/FontFace.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <hb-ft.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>
#include <tuple>

namespace
{

// Faces labels name and the installed faces that stand in for them. The
// listed ones appear in the face lists under their own names when their
// stand-in is installed, so a label keeps naming Arial (and prints the same
// on the Windows program) while Liberation Sans draws it here. The ones
// without a metric twin in the drawing layer's list (OCR-B, the Japanese
// and Thai faces, the Unicode face) are put before the name itself when
// matching.
struct LabelAlias
{
    const char* windowsFace;
    const char* installed;
    bool listed;
    bool matchedFirst;
};
constexpr LabelAlias kLabelAliases[] = {
    {"Arial", "Liberation Sans", true, false},
    {"Arial Narrow", "Liberation Sans Narrow", true, false},
    {"Times New Roman", "Liberation Serif", true, false},
    {"Courier New", "Liberation Mono", true, false},
    {"Arial Unicode MS", "DejaVu Sans", true, true},
    {"OCR-B", "OCR B", true, true},
    {"OCR-B 10 BT", "OCR B", true, true},
    {"OCRB", "OCR B", false, true},
    // The barcodes' own names for it, turned and upright.
    {"HN-OCRB", "OCR B", false, true},
    {"TL OCR-B", "OCR B", false, true},
    {"MS Gothic", "IPAGothic", true, true},
    {"MS PGothic", "IPAPGothic", true, true},
    {"MS UI Gothic", "IPAPGothic", true, true},
    {"MS Mincho", "IPAGothic", true, true},
    {"MS PMincho", "IPAPGothic", true, true},
    {"Angsana New", "Loma", true, true},
    {"Cordia New", "Loma", true, true},
    {"Browallia New", "Loma", true, true},
};

// Windows character sets by the language fontconfig says a face writes,
// the face's own set being the first of them it covers.
struct LanguageCharSet
{
    const char* language;
    unsigned char charSet;
};
constexpr LanguageCharSet kLanguageCharSets[] = {
    {"ja", 128}, {"ko", 129}, {"zh-cn", 134}, {"zh-tw", 136}, {"th", 222}, {"en", 0},
};

int WeightFromFc(int fcWeight)
{
    return FcWeightToOpenType(fcWeight);
}

} // namespace

FontFile::FontFile() = default;

FontFile::~FontFile()
{
    pdfText.reset();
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
    bool enumerated = false;
    std::vector<InstalledFace> faces;
    // The file (path, index) of each real face, for naming a match.
    std::map<std::pair<std::string, int>, std::size_t> faceOfFile;
};

namespace
{
// The family and style a face goes by in the face lists: the last English
// name fontconfig has for it, which is the older, narrower family the
// Windows program listed ("DejaVu Sans Condensed", not "DejaVu Sans").
int EnglishNameIndex(FcPattern* font)
{
    int chosen = 0;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    {
        FcChar8* language = nullptr;
        if (FcPatternGetString(font, FC_FAMILYLANG, i, &language) != FcResultMatch ||
            std::strcmp(reinterpret_cast<const char*>(language), "en") == 0)
            chosen = i;
    }
    return chosen;
}

std::string StringAt(FcPattern* font, const char* object, int index)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, object, index, &value) != FcResultMatch &&
        FcPatternGetString(font, object, 0, &value) != FcResultMatch)
        return {};
    return reinterpret_cast<const char*>(value);
}

std::string LastString(FcPattern* font, const char* object)
{
    std::string last;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(font, object, i, &value) == FcResultMatch; ++i)
        last = reinterpret_cast<const char*>(value);
    return last;
}

InstalledFace DescribeFace(FcPattern* font)
{
    InstalledFace face;
    const int name = EnglishNameIndex(font);
    face.family = StringAt(font, FC_FAMILY, name);
    face.style = StringAt(font, FC_STYLE, name);
    face.fullName = LastString(font, FC_FULLNAME);
    if (face.fullName.empty())
        face.fullName = face.style.empty() ? face.family : face.family + " " + face.style;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int spacing = FC_PROPORTIONAL;
    FcBool scalable = FcTrue;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
    face.weight = WeightFromFc(weight);
    face.italic = slant != FC_SLANT_ROMAN;
    face.fixedPitch = spacing >= FC_MONO;
    face.scalable = scalable != FcFalse;
    const std::string format = StringAt(font, FC_FONTFORMAT, 0);
    face.trueType = face.scalable && (format == "TrueType" || format == "CFF");
    FcLangSet* languages = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) == FcResultMatch)
        for (const LanguageCharSet& entry : kLanguageCharSets)
            if (FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(entry.language)) ==
                FcLangEqual)
                face.charSets.push_back(entry.charSet);
    if (face.charSets.empty())
        face.charSets.push_back(0);
    return face;
}
} // namespace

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
    for (const LabelAlias& alias : kLabelAliases)
        if (alias.matchedFirst && strcasecmp(face.c_str(), alias.windowsFace) == 0)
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
    std::vector<InstalledFace> faces;
    for (const InstalledFace& face : EnumerateFaces())
        if (face.scalable)
            faces.push_back(face);
    return faces;
}

bool CFontLibrary::AddApplicationFont(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    const FcChar8* file = reinterpret_cast<const FcChar8*>(path.c_str());
    if (!FcConfigAppFontAddFile(m_impl->config, file))
        return false;
    // The default configuration draws the plain texts.
    FcConfigAppFontAddFile(nullptr, file);
    m_impl->matches.clear();
    m_impl->enumerated = false;
    m_impl->faces.clear();
    return true;
}

const std::vector<InstalledFace>& CFontLibrary::EnumerateFaces()
{
    std::lock_guard lock(m_mutex);
    if (m_impl->enumerated)
        return m_impl->faces;
    m_impl->enumerated = true;
    std::vector<InstalledFace>& faces = m_impl->faces;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_FULLNAME,
                                            FC_WEIGHT, FC_SLANT, FC_SPACING, FC_SCALABLE,
                                            FC_FONTFORMAT, FC_LANG, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = FcFontList(m_impl->config, pattern, objects);
    // One entry per family and style: a face installed twice (as Type 1
    // and as OpenType) counts as TrueType when either copy is.
    std::map<std::pair<std::string, std::string>, std::size_t> seen;
    for (int i = 0; set && i < set->nfont; ++i)
    {
        InstalledFace face = DescribeFace(set->fonts[i]);
        if (face.family.empty())
            continue;
        std::size_t at = faces.size();
        if (auto found = seen.find({face.family, face.style}); found != seen.end())
        {
            at = found->second;
            if (face.trueType && !faces[at].trueType)
                faces[at] = face;
        }
        else
        {
            seen[{face.family, face.style}] = at;
            faces.push_back(face);
        }
        FcChar8* path = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &path) == FcResultMatch)
        {
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            m_impl->faceOfFile[{reinterpret_cast<const char*>(path), index}] = at;
        }
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // fontconfig's order differs between machines; the lists keep one:
    // by family, and within a family upright before italic, lighter before
    // bolder, so that a family's first face is its regular one.
    std::vector<std::size_t> order(faces.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b)
                     {
                         const InstalledFace& x = faces[a];
                         const InstalledFace& y = faces[b];
                         return std::tie(x.family, x.italic, x.weight, x.style) <
                                std::tie(y.family, y.italic, y.weight, y.style);
                     });
    std::vector<InstalledFace> sorted;
    std::vector<std::size_t> newIndex(faces.size());
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        newIndex[order[i]] = i;
        sorted.push_back(faces[order[i]]);
    }
    faces = std::move(sorted);
    for (auto& entry : m_impl->faceOfFile)
        entry.second = newIndex[entry.second];
    const std::size_t real = faces.size();
    for (const LabelAlias& standIn : kLabelAliases)
    {
        if (!standIn.listed)
            continue;
        bool named = false;
        for (std::size_t i = 0; i < real; ++i)
            named = named || strcasecmp(faces[i].family.c_str(), standIn.windowsFace) == 0;
        if (named)
            continue;
        for (std::size_t i = 0; i < real; ++i)
        {
            if (faces[i].family != standIn.installed || !faces[i].trueType)
                continue;
            InstalledFace face = faces[i];
            face.standsFor = face.family;
            face.family = standIn.windowsFace;
            const bool regular = face.style == "Regular" || face.style == "Book" ||
                                 face.style == "Roman" || face.style == "Normal";
            face.fullName = regular ? face.family : face.family + " " + face.style;
            faces.push_back(face);
        }
    }
    return faces;
}

std::string CFontLibrary::FaceNameFor(const LOGFONT& font)
{
    const std::vector<InstalledFace>& faces = EnumerateFaces();
    const std::string asked(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    for (const InstalledFace& face : faces)
        if (face.trueType && !asked.empty() && strcasecmp(face.family.c_str(), asked.c_str()) == 0)
            return face.family;
    const auto listed = [&](const LOGFONT& request) -> const InstalledFace*
    {
        const std::shared_ptr<FontFile> file = Match(request);
        if (!file)
            return nullptr;
        std::lock_guard lock(m_mutex);
        const auto found = m_impl->faceOfFile.find({file->path, file->index});
        return found == m_impl->faceOfFile.end() ? nullptr : &faces[found->second];
    };
    const InstalledFace* face = listed(font);
    if (face == nullptr || !face->trueType)
    {
        // Labels ask for TrueType faces only: a Type 1 or bitmap match
        // gives way to what fontconfig picks without a name.
        LOGFONT unnamed = font;
        unnamed.lfFaceName[0] = '\0';
        face = listed(unnamed);
    }
    return face != nullptr && face->trueType ? face->family : std::string();
}
