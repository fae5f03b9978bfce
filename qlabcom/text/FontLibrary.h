#pragma once
// The installed faces as the label objects see them: fontconfig's
// configuration (with the aliases that turn the faces labels name into
// installed ones), one FreeType library, and each font file opened once.

#include "gdi/GdiTypes.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cairo.h>
#include <hb.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CPdfTextFace;

// One opened font file (face index within it), shared by every size.
struct FontFile
{
    std::string path;
    int index = 0;
    std::string family;
    FT_Face face = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr; // scaled to font units
    // Cairo's face for drawing real text (PDF pages keep it as text); it
    // holds a reference of its own on the FreeType face.
    cairo_font_face_t* cairoFace = nullptr;
    int weight = 400; // as a LOGFONT weight
    bool italic = false;
    // The face vector pages write its text in, made when first asked.
    std::unique_ptr<CPdfTextFace> pdfText;
    FontFile();
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
};

// An installed face as the face lists show it: one family and style.
struct InstalledFace
{
    std::string family;
    std::string style;
    std::string fullName;
    int weight = 400;
    bool italic = false;
    bool scalable = true;
    // TrueType or OpenType outlines; Type 1 and bitmap faces are neither.
    bool trueType = true;
    bool fixedPitch = false;
    // The Windows character sets the face writes, its own first (128 for a
    // Japanese face, 222 for a Thai one, else 0).
    std::vector<unsigned char> charSets;
    // For a face name labels use that no installed face has (Arial), the
    // installed family that stands in for it; empty for a real family.
    std::string standsFor;
};

class CFontLibrary
{
public:
    static CFontLibrary& Get();

    // The face for a LOGFONT request: the family list of its face name
    // (aliases applied; a Japanese Gothic for character set 128, a Thai face
    // for 222), its weight and slant. Null when nothing at all matches.
    std::shared_ptr<FontFile> Match(const LOGFONT& font);

    // Every scalable face, one entry per family and style.
    std::vector<InstalledFace> ListFaces();

    // Every face, scalable or not, one entry per family and style, in
    // fontconfig's order, followed by the faces labels name that are drawn
    // by an installed stand-in (Arial by Liberation Sans, MS Gothic by
    // IPAGothic), each carrying its own name. Read once.
    const std::vector<InstalledFace>& EnumerateFaces();

    // The name of the listed face that draws a request: the listed name
    // when the request names one (any case), else the family of the face
    // fontconfig picks for it. Empty when nothing at all matches.
    std::string FaceNameFor(const LOGFONT& font);

    // Makes the font file at `path` available to this process (the label
    // text and the drawing layer's); false when fontconfig cannot read it.
    bool AddApplicationFont(const std::string& path);

    // FreeType faces are not thread-safe: hold this while using one.
    std::mutex& Lock() { return m_mutex; }

private:
    CFontLibrary();
    ~CFontLibrary();
    std::shared_ptr<FontFile> Open(const std::string& path, int index);

    std::mutex m_mutex;
    FT_Library m_library = nullptr;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
