// The module's one export: the canvas and the off-screen renderer behind
// the plain functions the program calls (graph/spiral/SpiralGl.h).

#include "graph/gl/SpiralGlWindow.h"
#include "graph/gl/SpiralPbuffer.h"
#include "graph/spiral/SpiralGl.h"

#include <utility>

namespace
{

SpiralGlCanvas* NewCanvas(wxWindow* parent, const wxPoint& position, const wxSize& size,
                          std::function<void()> paint)
{
    return new CSpiralGlWindow(parent, position, size, std::move(paint));
}

bool RenderOffscreen(const SpiralFrame& frame, int width, int height, unsigned char* pixels,
                     std::string& error)
{
    return CSpiralPbuffer::Shared().Render(frame, width, height, pixels, error);
}

} // namespace

extern "C" __attribute__((visibility("default"))) const SpiralGlExports* CorvaneSpiralGlExports()
{
    static const SpiralGlExports exports{NewCanvas, RenderOffscreen};
    return &exports;
}
