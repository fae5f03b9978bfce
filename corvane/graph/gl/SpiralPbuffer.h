#pragma once
// The 3D spiral rendered off screen, for printing and capture: an OpenGL
// context on an EGL pbuffer of Mesa's surfaceless platform (no display
// needed), rendered by CSpiralRenderer and read back into the caller's
// pixels. OSMesa is not used: it draws nothing in a process that also links
// libGL.
//
// The context is made current only while a frame renders and released
// afterwards, and a context that was current before (a window's GL canvas)
// is made current again. Main thread only.

#include <memory>
#include <string>

struct SpiralFrame;

class CSpiralPbuffer
{
public:
    CSpiralPbuffer();
    ~CSpiralPbuffer();
    CSpiralPbuffer(const CSpiralPbuffer&) = delete;
    CSpiralPbuffer& operator=(const CSpiralPbuffer&) = delete;

    // One frame of width x height pixels of blue, green, red and an unused
    // byte, the bottom row first, into `pixels`; false, with the reason in
    // `error`, when no EGL context can be made.
    bool Render(const SpiralFrame& frame, int width, int height, unsigned char* pixels,
                std::string& error);

    // One renderer for the program: the EGL display and context are made on
    // first use and kept.
    static CSpiralPbuffer& Shared();

private:
    struct Egl;
    std::unique_ptr<Egl> m_egl;
};
