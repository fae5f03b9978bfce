#pragma once
// The object behind an HDC: a drawing target on Cairo and the state of the
// context (DCState). A memory context draws on the bitmap selected into it;
// a wrapped context draws on a Cairo context it was given (a window's paint
// context); a paged context draws on a PDF or PostScript surface, one page
// after another. Coordinates reaching Cairo are device pixels; the base
// matrix turns them into the target's own units (points on a page).
//
// All drawing is done by CDC through this object. Consecutive lines of a
// geometric pen, or of any pen where pixels cannot be addressed, are
// collected and stroked as one path at the next other call (FlushPending).

#include "gdi/DCState.h"
#include "gdi/DeviceCaps.h"
#include "gdi/GdiPath.h"
#include "gdi/TextRenderer.h"

#include <cairo.h>

#include <memory>
#include <vector>

class CDeviceContext : public std::enable_shared_from_this<CDeviceContext>
{
public:
    enum class Kind
    {
        Memory,
        Cairo,
        Paged
    };

    static std::shared_ptr<CDeviceContext> CreateMemory(const CDeviceCaps& caps);
    // Draws through `cr` (a reference is taken) in device pixels of `caps`;
    // the context's matrix and clip at this time are kept as its base.
    static std::shared_ptr<CDeviceContext> CreateForCairo(cairo_t* cr, const CDeviceCaps& caps);
    // Draws pages on a PDF or PostScript surface measured in points.
    static std::shared_ptr<CDeviceContext> CreatePaged(cairo_surface_t* surface,
                                                       const CDeviceCaps& caps);
    ~CDeviceContext();
    CDeviceContext(const CDeviceContext&) = delete;
    // The context of a live handle, or null (a deleted or unknown one).
    static std::shared_ptr<CDeviceContext> Lookup(HDC hdc);
    HDC GetHandle() const { return m_handle; }

    CDeviceContext& operator=(const CDeviceContext&) = delete;

    Kind GetKind() const { return m_kind; }
    const CDeviceCaps& GetCaps() const { return m_caps; }
    DCState& State() { return m_state; }
    const DCState& State() const { return m_state; }

    cairo_t* Cairo() { return m_cr; }
    // The image surface whose pixels may be addressed directly (device pixel
    // (x, y) is pixel (x, y)), or null for a page or a window.
    cairo_surface_t* PixelSurface();
    // The target's area in device pixels.
    RECT GetBounds() const;
    // The target holds only black and white: colours snap to one of them.
    bool IsMonochrome() const;
    // The target holds few colours: shapes and text are not antialiased.
    bool IsAliased() const;
    COLORREF MapColor(COLORREF color) const;

    // Before drawing: strokes pending lines and marks the bitmap as drawn.
    void BeginDraw();
    void FlushPending();
    // Adds a line in device pixels to the pending path.
    void QueueLine(double x0, double y0, double x1, double y1);

    // Shapes follow the binary raster operation of SetROP2 while a scope
    // lives: Cairo's blend modes give GDI's bitwise results for pure
    // colours (XOR as difference, AND as multiply, OR as lighten, with the
    // pen's colour inverted or forced where the operation asks). The
    // operations that invert what is underneath after combining draw as
    // copies. Copy-pen drawing is unchanged.
    class Rop2Scope
    {
    public:
        explicit Rop2Scope(CDeviceContext& device);
        ~Rop2Scope();
        Rop2Scope(const Rop2Scope&) = delete;
        Rop2Scope& operator=(const Rop2Scope&) = delete;
        // False for R2_NOP, which leaves everything as it is.
        bool Draws() const { return m_draws; }

    private:
        CDeviceContext& m_device;
        bool m_draws = true;
    };

    // Stroke settings of the selected pen for Cairo: false for a null pen.
    bool SetPenSource();
    // Strokes the current Cairo path with the selected pen (background
    // colour first in the gaps of a styled pen in OPAQUE mode).
    void StrokeWithPen(bool preserve);
    // The selected brush as Cairo's source: false for a hollow brush.
    bool SetBrushSource();
    // Pen width in device pixels (1 for cosmetic pens).
    double PenDeviceWidth() const;
    // Dash lengths in device pixels of a styled pen, or empty.
    std::vector<double> PenDashes() const;

    // Selects a bitmap into a memory context; answers the previous one, or
    // null (ok false) when this is no memory context or the bitmap is
    // selected into another one.
    std::shared_ptr<CBitmapHandle> SelectBitmap(const std::shared_ptr<CBitmapHandle>& bitmap,
                                                bool& ok);
    // Sets Cairo's clip from the state's clip region.
    void ApplyClip();
    int Save();
    bool Restore(int level);

    CTextRenderer& Text();
    CGdiPath& Path() { return m_path; }
    bool IsPathOpen() const { return m_pathOpen; }
    void SetPathOpen(bool open) { m_pathOpen = open; }

    int StartDoc();
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    // Where a styled one-pixel line's dash pattern stands.
    int m_styleOffset = 0;

private:
    CDeviceContext(Kind kind, const CDeviceCaps& caps);
    static std::shared_ptr<CDeviceContext> Register(std::shared_ptr<CDeviceContext> device);
    void SetTarget(cairo_t* cr);

    Kind m_kind;
    HDC m_handle = nullptr;
    CDeviceCaps m_caps;
    DCState m_state;
    std::vector<DCState> m_saved;
    cairo_t* m_cr = nullptr;
    cairo_surface_t* m_pagedSurface = nullptr;
    cairo_matrix_t m_base;
    std::unique_ptr<CTextRenderer> m_text;
    CGdiPath m_path;
    bool m_pathOpen = false;
    std::vector<std::vector<std::pair<double, double>>> m_pending;
    bool m_pageDirty = false;
    // The raster operation's effect on source colours inside a Rop2Scope.
    enum class RopColour
    {
        Own,
        Inverted,
        Black,
        White
    };
    RopColour m_ropColour = RopColour::Own;
    COLORREF RopSourceColor(COLORREF color) const;
};
