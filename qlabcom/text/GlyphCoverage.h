#pragma once
// The coverage of glyph outlines on pixels, kept per glyph and placement.
// A label job draws the same characters at the same places label after
// label (a barcode's readable characters, a serial's digits), and filling
// their curves again each time is most of drawing them on a picture. The
// first fill of an outline at a placement (the device transform and the
// fraction of a pixel its origin falls on) goes onto an alpha mask made by
// Cairo's own scan converter; later ones composite that mask, which stands
// at the same fractions of a pixel, so nothing moves or changes size.

#include <cairo.h>

#include <cstddef>
#include <map>
#include <tuple>
#include <vector>

class CGlyphCoverage
{
public:
    CGlyphCoverage() = default;
    ~CGlyphCoverage();
    CGlyphCoverage(const CGlyphCoverage&) = delete;
    CGlyphCoverage& operator=(const CGlyphCoverage&) = delete;

    // Whether a context draws in a way a kept mask repeats a fill of the
    // same outline alone (the same places and sizes; an edge pixel's shade
    // may round a level or so apart): onto pixels of colour, over what is
    // there, clipped (if at all) to whole pixels, the device at whole-pixel
    // offsets.
    static bool Suits(cairo_t* cr);

    // Composites the outline of `glyph` (`path`, in font units) through
    // the context's source, placed by `toDevice` (font units to device
    // pixels), or keeps it back for Flush. False, having drawn nothing
    // (and flushed), when the outline is not one to keep (see Keeps): the
    // caller fills it itself.
    bool Fill(cairo_t* cr, unsigned glyph, const cairo_path_t* path,
              const cairo_matrix_t& toDevice);
    // Composites the glyphs kept back, in the order they came. Glyphs
    // whose masks share no pixel go through one mask of them all, the same
    // pixels as one composite each at a fraction of the cost.
    void Flush(cairo_t* cr);

private:
    // The glyph, the device transform's linear part, the fraction of a
    // pixel its origin falls on, and the context's fill settings.
    using Key = std::tuple<unsigned, double, double, double, double, double, double, int, int,
                           double>;
    struct Mask
    {
        cairo_surface_t* surface = nullptr; // null: nothing to draw
        int left = 0;                       // relative to the origin's whole pixel
        int top = 0;
    };

    // A kept mask waiting to be composited at a device pixel.
    struct Placed
    {
        cairo_surface_t* surface; // a reference of its own
        int x;
        int y;
    };

    // Whether an outline placed so is one to keep a mask of: not too
    // large, placed on a picture, drawn by an invertible transform.
    static bool Keeps(const cairo_path_t* path, const cairo_matrix_t& placed, double originX,
                      double originY);
    static Mask Make(cairo_t* cr, const cairo_path_t* path, const cairo_matrix_t& placed);
    static bool Disjoint(const std::vector<Placed>& masks);
    void Clear();

    std::map<Key, Mask> m_masks;
    std::vector<Placed> m_pending;
    size_t m_bytes = 0; // of the kept masks' pixels
};
