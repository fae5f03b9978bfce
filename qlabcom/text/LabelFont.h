#pragma once
// One font of a label as the Windows program measured and drew it: a
// LOGFONT (sizes in the caller's logical units) matched to an installed
// face, with GDI's metrics, lfWidth compressing or widening the glyphs,
// escapement turning them, italic and bold made up where the face has
// neither, HarfBuzz shaping (Thai clusters, vertical forms for "@" faces)
// and glyph outlines drawn into Cairo.

#include "gdi/GdiTypes.h"
#include "text/FontLibrary.h"
#include "text/GlyphCoverage.h"

#include <cairo.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// GDI's text metrics, in logical units.
struct LabelFontMetrics
{
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int strikeoutSize = 0;
    int strikeoutPosition = 0;
    int underlineSize = 0;
    int underlinePosition = 0;
};

// One shaped glyph; advances and offsets in logical units along the
// writing direction before any rotation (x along the line, y downwards).
struct ShapedGlyph
{
    unsigned glyph = 0;
    unsigned cluster = 0; // index of the first code of its cluster
    double advanceX = 0;
    double advanceY = 0;
    double offsetX = 0;
    double offsetY = 0;
};

// A glyph's ink box relative to its origin (x right, y down), logical units.
struct GlyphBox
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
};

class CLabelFont
{
public:
    // Null when no face at all can be found. The same request on the same
    // thread, while its face still answers it, gets the same font again.
    static std::shared_ptr<CLabelFont> Create(const LOGFONT& font);

    const LabelFontMetrics& GetMetrics() const { return m_metrics; }
    // The average width the face has at this size with lfWidth 0.
    int GetNaturalAveCharWidth() const { return m_naturalAveWidth; }
    const std::string& GetFamily() const { return m_file->family; }
    bool IsSyntheticItalic() const { return m_syntheticItalic; }
    bool IsSyntheticBold() const { return m_syntheticBold; }
    bool IsVertical() const { return m_vertical; }
    // Horizontal stretch of the glyphs that lfWidth asks for (1 for none).
    double GetWidthScale() const { return m_widthScale; }
    // Escapement in radians, counter-clockwise as seen on the page.
    double GetAngle() const { return m_angle; }

    // Shapes Unicode text: ligatures off, kerning off (as GDI), clusters
    // numbered by character position; top to bottom for "@" faces.
    std::vector<ShapedGlyph> Shape(const std::u32string& text) const;
    // Shape of one character alone, kept once made.
    const std::vector<ShapedGlyph>& ShapeCharacter(char32_t code) const;

    // The ink box of a glyph with the synthetic styles applied, unrotated.
    GlyphBox GetGlyphBox(unsigned glyph) const;

    // Adds the outlines of the glyphs to the path, the first glyph's origin
    // at (x, y) in the context's user space (logical units, y down), the
    // line turned by the escapement.
    void AppendPath(cairo_t* cr, const std::vector<ShapedGlyph>& glyphs, double x, double y) const;

    // Fills the glyphs' outlines, placed as AppendPath places them, in the
    // current source, each from the coverage this font keeps for its
    // placement (only where CGlyphCoverage::Suits the context). The
    // context's path is left empty. What is kept back is drawn by
    // FlushGlyphs, which must follow before anything else is drawn.
    void FillGlyphs(cairo_t* cr, const std::vector<ShapedGlyph>& glyphs, double x, double y) const;
    void FlushGlyphs(cairo_t* cr) const { m_coverage.Flush(cr); }

    // Draws the glyphs as text of the target (a PDF page keeps them as
    // text standing for `utf8`), placed as AppendPath places them, in the
    // current source. Only for faces drawn as they are (no made-up style).
    void ShowGlyphs(cairo_t* cr, const std::vector<ShapedGlyph>& glyphs, double x, double y,
                    const std::string& utf8, bool antialias) const;

    CLabelFont(std::shared_ptr<FontFile> file, const LOGFONT& font);

private:
    void ComputeMetrics(const LOGFONT& font);
    cairo_path_t* GlyphPath(unsigned glyph) const;
    cairo_font_face_t* VectorFace(const std::vector<ShapedGlyph>& glyphs) const;
    // The context's matrix from a glyph's font units to the device, the
    // glyph's origin at (penX, penY) of a line started at (x, y).
    cairo_matrix_t GlyphToDevice(cairo_t* cr, const ShapedGlyph& glyph, double x, double y,
                                 double penX, double penY) const;

    std::shared_ptr<FontFile> m_file;
    LabelFontMetrics m_metrics;
    int m_naturalAveWidth = 0;
    double m_scale = 1;      // logical units per font unit
    double m_widthScale = 1; // lfWidth stretch
    double m_angle = 0;
    double m_boldStrength = 0; // font units added around each outline
    bool m_syntheticItalic = false;
    bool m_syntheticBold = false;
    bool m_vertical = false;
    mutable std::unordered_map<unsigned, cairo_path_t*> m_paths;
    mutable std::unordered_map<char32_t, std::vector<ShapedGlyph>> m_characters;
    mutable CGlyphCoverage m_coverage;

public:
    ~CLabelFont();
    CLabelFont(const CLabelFont&) = delete;
    CLabelFont& operator=(const CLabelFont&) = delete;
};
