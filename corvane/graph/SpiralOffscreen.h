#pragma once
// The 3D spiral rendered off screen, for printing and capture, and placed
// into any CDC: the 3D display module renders it on an EGL pbuffer (no
// display needed), loaded on the first rendering. A window's GL canvas
// keeps its own context current across a rendering. Main thread only.

#include "base/Rect.h"
#include "base/String.h"

#include <memory>

class CCorvaneDoc;
class CDC;
class CDib;
class CSpiralScene;
struct SpiralGeometry;

class CSpiralOffscreen
{
public:
    // The largest side of the off-screen surface; a larger target is drawn
    // at this resolution and stretched.
    static constexpr int kMaxSide = 4096;

    CSpiralOffscreen() = default;
    CSpiralOffscreen(const CSpiralOffscreen&) = delete;
    CSpiralOffscreen& operator=(const CSpiralOffscreen&) = delete;

    // One frame of width x height pixels as a 32-bit picture (no alpha);
    // null, with the reason in `error`, when the module is missing or no
    // EGL context can be made.
    std::unique_ptr<CDib> Render(const CSpiralScene& scene, const SpiralGeometry& geometry,
                                 int width, int height, bool whiteBackground, CString* error);

    // Renders a frame of the target's size and stretches it onto `dc` at
    // `target`. False when nothing could be rendered (the target is left
    // as it was), with the reason in `error` when given.
    bool Draw(CDC& dc, const CRect& target, const CSpiralScene& scene,
              const SpiralGeometry& geometry, bool whiteBackground, CString* error = nullptr);

    // The spiral of the document's shown trace, turned as `scene` is, onto
    // `dc` at `target` through the shared renderer: the drawing of display
    // type 4 for printing and capture.
    static bool DrawDocument(CDC& dc, const CRect& target, const CCorvaneDoc& document,
                             const CSpiralScene& scene, bool whiteBackground,
                             CString* error = nullptr);

    // One renderer for the program: the module's EGL display and context
    // are made on first use and kept.
    static CSpiralOffscreen& Shared();
};
