#pragma once
// Draws a spiral scene with OpenGL 1.1 and GLU into whatever context is
// current: the window's GL canvas or the off-screen EGL surface. One frame
// clears to black (white for paper), sets a 45-degree perspective over the
// viewport with the viewport's own aspect, turns the scene by the scene's
// rotation, draws the two axes and the spiral as one line strip, and
// finishes.

class CSpiralScene;
struct SpiralGeometry;

class CSpiralRenderer
{
public:
    // Depth test and normalisation; once for every new context.
    static void SetupContext();
    // One frame into a viewport of width x height pixels.
    static void Render(const CSpiralScene& scene, const SpiralGeometry& geometry, int width,
                       int height, bool whiteBackground);
};
