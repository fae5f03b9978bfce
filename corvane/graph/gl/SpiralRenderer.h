#pragma once
// Draws a spiral frame with OpenGL 1.1 and GLU into whatever context is
// current: the window's GL canvas or the off-screen EGL surface. One frame
// clears to black (white for paper), sets a 45-degree perspective over the
// viewport with the viewport's own aspect, turns the picture by the frame's
// rotation, draws the two axes and the spiral as one line strip, and
// finishes.

struct SpiralFrame;

class CSpiralRenderer
{
public:
    // Depth test and normalisation; once for every new context.
    static void SetupContext();
    // One frame into a viewport of width x height pixels.
    static void Render(const SpiralFrame& frame, int width, int height);
};
