#pragma once
// Measures and draws one line of text for a device context through Pango.
// Text arrives in Windows-1252 and leaves for Pango as UTF-8. As with GDI,
// glyphs are not kerned and joined, line breaks inside the text are not
// breaks (they take no room), and the reference point of a line is the
// left end of its baseline.

#include "gdi/FontFace.h"
#include "gdi/GdiTypes.h"

#include <cairo.h>
#include <pango/pango.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class CTextRenderer
{
public:
    // hintMetrics: advance widths rounded to whole device pixels (displays
    // and images; a page keeps them exact).
    explicit CTextRenderer(bool hintMetrics);
    ~CTextRenderer();
    CTextRenderer(const CTextRenderer&) = delete;
    CTextRenderer& operator=(const CTextRenderer&) = delete;

    // Glyphs on a two-colour target are drawn without antialiasing.
    void SetAntialias(bool antialias);

    // A font at a size in device pixels, as the context selected it.
    struct Font
    {
        const CFontFace* face = nullptr;
        double em = 12;
        double xScale = 1.0; // a LOGFONT width stretches or narrows the glyphs
        bool underline = false;
        bool strikeOut = false;
    };

    // Text metrics in device pixels (GetTextMetrics' meaning).
    struct Metrics
    {
        int height = 0;
        int ascent = 0;
        int descent = 0;
        int internalLeading = 0;
        int externalLeading = 0;
        int averageCharWidth = 0;
        int maxCharWidth = 0;
    };
    // `cellHeight`: the LOGFONT height in device pixels when it was positive
    // (the cell height is then exactly that), else 0.
    Metrics GetMetrics(const Font& font, double cellHeight) const;

    // The advance width of the text in device pixels.
    double MeasureWidth(const Font& font, std::string_view text);

    // Draws the text with the left end of its baseline at (x, y), turned
    // counter-clockwise by `angle` radians about that point. An underline
    // index >= 0 underlines that byte of the text (a menu prefix).
    void Draw(cairo_t* cr, const Font& font, std::string_view text, double x, double y,
              double angle, COLORREF color, int underlineIndex = -1);

private:
    struct LayoutUnref
    {
        void operator()(PangoLayout* layout) const { g_object_unref(layout); }
    };
    using LayoutPtr = std::unique_ptr<PangoLayout, LayoutUnref>;

    // A laid-out line with its measures, each asked of Pango once: Pango
    // works them out again from the glyphs on every call.
    struct Line
    {
        LayoutPtr layout;
        double width = -1;    // Pango units, -1 until measured
        double baseline = -1; // likewise
    };

    // The laid-out line for the font and text. A display draws the same few
    // labels hundreds of times a repaint, so each distinct one is laid out
    // once and kept.
    Line& Prepare(const Font& font, std::string_view text, int underlineIndex);
    void LayOut(PangoLayout* layout, const Font& font, std::string_view text,
                int underlineIndex) const;

    struct Cache;
    static Cache& SharedCache(bool hintMetrics, bool antialias);

    bool m_hintMetrics;
    bool m_antialias = true;
};
