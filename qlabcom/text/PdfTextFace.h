#pragma once
// The face a vector page writes a font file's text in. Cairo embeds most
// faces as they are; a few it cannot: the OCR B files' CFF outlines hold
// an empty BlueValues array in their private dictionary, on which Cairo's
// subsetter fails without trying its other ways, and the page is left
// naming a font object it never wrote.
// Such a face is drawn through a face of our own instead, whose glyphs are
// the file's outlines: the page then holds a Type 3 font, still text with
// its characters, that every reader draws.

#include <cairo.h>

#include <map>
#include <mutex>

struct FontFile;

class CPdfTextFace
{
public:
    explicit CPdfTextFace(FontFile& file);
    ~CPdfTextFace();
    CPdfTextFace(const CPdfTextFace&) = delete;
    CPdfTextFace& operator=(const CPdfTextFace&) = delete;

    // Whether Cairo writes the file's own face into a PDF page whole. Asked
    // once, with the font library's lock held (it reads the FreeType face).
    bool EmbedsItself();

    // The outline face. Its glyphs are drawn from outlines handed to it
    // first (font units, y up, no made-up style): Cairo asks for a glyph
    // while the font library's lock is held, and again when the page is
    // finished, when it is not, so the face must not touch FreeType.
    cairo_font_face_t* OutlineFace() const { return m_outlineFace; }
    void Provide(unsigned glyph, const cairo_path_t* outline, double advance);

private:
    struct Glyph
    {
        cairo_path_t* outline = nullptr;
        double advance = 0; // font units
    };
    static cairo_status_t Render(cairo_scaled_font_t* font, unsigned long glyph, cairo_t* cr,
                                 cairo_text_extents_t* extents);
    static cairo_status_t Init(cairo_scaled_font_t* font, cairo_t* cr,
                               cairo_font_extents_t* extents);

    FontFile& m_file;
    int m_embeds = -1; // unknown until asked
    double m_unitsPerEm = 1000;
    double m_ascender = 0;
    double m_descender = 0;
    cairo_font_face_t* m_outlineFace = nullptr;
    std::mutex m_mutex; // the glyphs, filled and read from any thread
    std::map<unsigned, Glyph> m_glyphs;
};
