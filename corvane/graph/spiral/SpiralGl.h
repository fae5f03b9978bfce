#pragma once
// What the program and the 3D spiral module (libcorvane_spiral.so) share.
// The module is the only part of the program that links OpenGL, EGL, GLU
// and wx's GL canvas; it is loaded when the 3D display is first shown,
// printed or captured, so that loading those libraries does not hold up
// every start. Only plain values, wx and standard types cross between
// program and module.

#include <cstddef>
#include <functional>
#include <string>

class wxPoint;
class wxSize;
class wxWindow;

// One vertex of the spiral's line strip: its place and its colour.
struct SpiralVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

// The camera both renderers look through.
namespace SpiralCamera
{
constexpr float kDistance = 4.5f;
constexpr double kFieldOfView = 45.0; // degrees
constexpr double kNearPlane = 3.0;
constexpr double kFarPlane = 7.0;

// The width / height of a viewport (1.0 for an empty one).
inline double Aspect(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 1.0;
    return static_cast<double>(width) / static_cast<double>(height);
}
} // namespace SpiralCamera

// One frame: the strip, turned by the rotation (degrees about X, then Y),
// on black (the window) or white (paper), seen through a projection of the
// given width / height. The aspect is the view's (CSpiralScene), not that
// of the surface the frame is drawn into, which the picture fills.
struct SpiralFrame
{
    const SpiralVertex* vertices = nullptr;
    std::size_t vertexCount = 0;
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    bool whiteBackground = false;
    double aspect = 1.0;
};

// The module's GL canvas, a child window with its own double-buffered
// context.
class SpiralGlCanvas
{
public:
    virtual ~SpiralGlCanvas() = default;
    // The canvas window; its parent owns it.
    virtual wxWindow* GetWindow() = 0;
    // Draws `frame` into the back buffer now (the viewport is the window's
    // present size, the projection's aspect the frame's) and, with `swap`,
    // shows it. False while the canvas is
    // hidden or has no context.
    virtual bool RenderFrame(const SpiralFrame& frame, bool swap) = 0;
};

// The module's functions.
struct SpiralGlExports
{
    // A new canvas in `parent`; each paint calls `paint`, which draws
    // through RenderFrame.
    SpiralGlCanvas* (*newCanvas)(wxWindow* parent, const wxPoint& position, const wxSize& size,
                                 std::function<void()> paint) = nullptr;
    // Renders `frame` off screen (an EGL pbuffer, no display needed) into
    // width x height pixels of blue, green, red and an unused byte, the
    // bottom row first. False, with the reason in `error`, when no context
    // can be made.
    bool (*renderOffscreen)(const SpiralFrame& frame, int width, int height, unsigned char* pixels,
                            std::string& error) = nullptr;
};

// The module's one export: its functions.
using SpiralGlExportsFunction = const SpiralGlExports* (*)();
constexpr const char* kSpiralGlExportsSymbol = "CorvaneSpiralGlExports";
