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
    ~FontFile();
};

// An installed face as the face lists show it.
struct InstalledFace
{
    std::string family;
    std::string style;
    int weight = 400;
    bool italic = false;
    bool scalable = true;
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
