/*
 * Renders a spiral frame off screen into caller memory through an EGL pbuffer on Mesa's
 * surfaceless platform. Render checks the size and asks the nested Egl state to create the display
 * and context, which happens once; a failure is latched. It then sets aside whatever GLX or EGL
 * context the thread had with a CCurrentContextKeeper, makes or reuses a pbuffer of the asked size
 * and makes it current. It sets the context up once, draws through CSpiralRenderer and reads the
 * pixels back. The keeper's destructor restores the earlier contexts on every return after it is
 * built.
 */
#include "graph/gl/SpiralPbuffer.h"

#include "graph/gl/SpiralRenderer.h"
#include "graph/spiral/SpiralGl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdio>
#include <cstring>

namespace
{

// A GLX context current on this thread (a window's GL canvas) must be
// released before an EGL one can be made current, and is made current
// again afterwards, as is an EGL context that was current.
class CCurrentContextKeeper
{
public:
    CCurrentContextKeeper()
    {
        m_glxContext = glXGetCurrentContext();
        if (m_glxContext != nullptr)
        {
            m_glxDisplay = glXGetCurrentDisplay();
            m_glxDraw = glXGetCurrentDrawable();
            m_glxRead = glXGetCurrentReadDrawable();
            // Only GLX is released here; the earlier EGL context is just recorded, since making
            // the pbuffer current replaces it anyway.
            glXMakeCurrent(m_glxDisplay, None, nullptr);
        }
        m_eglContext = eglGetCurrentContext();
        if (m_eglContext != EGL_NO_CONTEXT)
        {
            m_eglDisplay = eglGetCurrentDisplay();
            m_eglDraw = eglGetCurrentSurface(EGL_DRAW);
            m_eglRead = eglGetCurrentSurface(EGL_READ);
        }
    }

    // EGL is restored first and GLX last, so a window's GLX canvas that was current ends up
    // current again.
    ~CCurrentContextKeeper()
    {
        if (m_eglContext != EGL_NO_CONTEXT)
            eglMakeCurrent(m_eglDisplay, m_eglDraw, m_eglRead, m_eglContext);
        if (m_glxContext != nullptr)
            glXMakeContextCurrent(m_glxDisplay, m_glxDraw, m_glxRead, m_glxContext);
    }

    CCurrentContextKeeper(const CCurrentContextKeeper&) = delete;
    CCurrentContextKeeper& operator=(const CCurrentContextKeeper&) = delete;

private:
    GLXContext m_glxContext = nullptr;
    Display* m_glxDisplay = nullptr;
    GLXDrawable m_glxDraw = 0;
    GLXDrawable m_glxRead = 0;
    EGLContext m_eglContext = EGL_NO_CONTEXT;
    EGLDisplay m_eglDisplay = EGL_NO_DISPLAY;
    EGLSurface m_eglDraw = EGL_NO_SURFACE;
    EGLSurface m_eglRead = EGL_NO_SURFACE;
};

// Whole-name match in a space-separated list: "EGL_A" is not found in "EGL_AB EGL_C", since the
// character after the hit is 'B'. Each further search starts past the last hit. A null list gives
// false.
bool HasExtension(const char* extensions, const char* name)
{
    if (extensions == nullptr)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = std::strstr(extensions, name); p != nullptr;
         p = std::strstr(p + length, name))
    {
        // p[-1] is read only when p is past the start of the list.
        const bool starts = p == extensions || p[-1] == ' ';
        const bool ends = p[length] == '\0' || p[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

// An EGL error code as the EGL headers write it ("0x3009").
std::string Hex(EGLint code)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(code));
    return text;
}

} // namespace

// EGL objects kept between frames; `failed` latches any failure of Initialise so later frames do
// not retry it.
struct CSpiralPbuffer::Egl
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    int width = 0;
    int height = 0;
    bool contextSetUp = false;
    bool failed = false;
    std::string error;

    // Runs only when a display was initialised; Initialise resets `display` when eglInitialize
    // fails, so an uninitialised display is never terminated.
    ~Egl()
    {
        if (display == EGL_NO_DISPLAY)
            return;
        if (surface != EGL_NO_SURFACE)
            eglDestroySurface(display, surface);
        if (context != EGL_NO_CONTEXT)
            eglDestroyContext(display, context);
        eglTerminate(display);
    }

    // Reads eglGetError, so it must directly follow the failing EGL call.
    bool Fail(const char* what)
    {
        error = std::string(what) + " (EGL error " + Hex(eglGetError()) + ")";
        failed = true;
        return false;
    }

    // Idempotent: true once a context exists, false for good after any earlier failure.
    bool Initialise()
    {
        if (context != EGL_NO_CONTEXT)
            return true;
        if (failed)
            return false;
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        // The query returns null where client extensions are unsupported, which HasExtension
        // treats as absent.
        if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
        {
            // No EGL call failed here, so the message carries no EGL error code.
            error = "EGL offers no surfaceless platform";
            failed = true;
            return false;
        }
        const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
            return Fail("eglGetPlatformDisplayEXT is missing");
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
        {
            display = EGL_NO_DISPLAY;
            return Fail("No EGL display");
        }
        if (!eglBindAPI(EGL_OPENGL_API))
            return Fail("EGL offers no desktop OpenGL");
        // Pbuffer-capable, desktop OpenGL, 8 bits per colour channel and a 24-bit depth buffer for
        // the renderer's depth test; only the first matching config is taken.
        const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_DEPTH_SIZE,
                                     24,
                                     EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
            return Fail("No EGL configuration for an OpenGL pbuffer");
        // No shared context and default attributes.
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
        if (context == EGL_NO_CONTEXT)
            return Fail("No EGL context");
        return true;
    }

    // Same size reuses the surface; a new size destroys it first. A failed creation leaves no
    // surface and does not set `failed`, so the next call retries, possibly at another size.
    bool MakeSurface(int w, int h)
    {
        if (surface != EGL_NO_SURFACE && w == width && h == height)
            return true;
        if (surface != EGL_NO_SURFACE)
        {
            eglDestroySurface(display, surface);
            surface = EGL_NO_SURFACE;
        }
        const EGLint attributes[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, attributes);
        if (surface == EGL_NO_SURFACE)
        {
            error = "No " + std::to_string(w) + " x " + std::to_string(h) +
                    " EGL pbuffer (EGL error " + Hex(eglGetError()) + ")";
            return false;
        }
        width = w;
        height = h;
        return true;
    }
};

CSpiralPbuffer::CSpiralPbuffer() : m_egl(std::make_unique<Egl>()) {}

CSpiralPbuffer::~CSpiralPbuffer() = default;

// One instance for the program, built on first call; its EGL objects live until static destruction
// at exit.
CSpiralPbuffer& CSpiralPbuffer::Shared()
{
    static CSpiralPbuffer renderer;
    return renderer;
}

bool CSpiralPbuffer::Render(const SpiralFrame& frame, int width, int height, unsigned char* pixels,
                            std::string& error)
{
    if (width <= 0 || height <= 0 || pixels == nullptr)
    {
        error = "The off-screen picture has no valid size";
        return false;
    }
    // Initialised before the keeper exists, so a failure here leaves the thread's current contexts
    // untouched.
    if (!m_egl->Initialise())
    {
        error = m_egl->error;
        return false;
    }

    CCurrentContextKeeper keeper;
    if (!m_egl->MakeSurface(width, height))
    {
        error = m_egl->error;
        return false;
    }
    if (!eglMakeCurrent(m_egl->display, m_egl->surface, m_egl->surface, m_egl->context))
    {
        error = "The EGL context cannot be made current (EGL error " + Hex(eglGetError()) + ")";
        return false;
    }
    // The context is kept across frames, so its fixed state needs setting only once.
    if (!m_egl->contextSetUp)
    {
        CSpiralRenderer::SetupContext();
        m_egl->contextSetUp = true;
    }
    CSpiralRenderer::Render(frame, width, height);

    // OpenGL's rows run bottom-up like a picture's stored rows, and a
    // 32-bit row has no padding: the frame is read straight into the
    // pixels, blue, green, red and an unused byte a pixel.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // `pixels` must hold width × height × 4 bytes; 640 × 480 needs 1,228,800.
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    // The pbuffer context is released before the keeper restores whatever was current before.
    eglMakeCurrent(m_egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    return true;
}
