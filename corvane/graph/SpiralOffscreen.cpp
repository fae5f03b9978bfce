/*
 * Renders the 3D spiral into a 32-bit picture through the module loaded on first use, and places
 * that picture on a device context. DrawDocument builds the geometry from the document and goes
 * through the single shared renderer. Draw caps the render size at kMaxSide while keeping the
 * shape, calls Render, then stretches the picture over the target. Render checks the size,
 * allocates the picture, loads the module and has it fill the pixels. Every failure returns null
 * or false and puts a reason into the optional error string.
 */
#include "graph/SpiralOffscreen.h"

#include "gdi/DC.h"
#include "gdi/Dib.h"
#include "graph/SpiralGlModule.h"
#include "graph/SpiralScene.h"

#include <algorithm>
#include <string>
#include <vector>

CSpiralOffscreen& CSpiralOffscreen::Shared()
{
    static CSpiralOffscreen renderer;
    return renderer;
}

std::unique_ptr<CDib> CSpiralOffscreen::Render(const CSpiralScene& scene,
                                               const SpiralGeometry& geometry, int width,
                                               int height, bool whiteBackground, CString* error)
{
    auto fail = [&](const CString& reason) -> std::unique_ptr<CDib>
    {
        if (error != nullptr)
            *error = reason;
        return nullptr;
    };
    // The upper bound keeps requests within the surface the module is asked to make.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return fail("The off-screen picture has no valid size");
    auto picture = std::make_unique<CDib>();
    if (!picture->Create(width, height, 32))
        return fail("The off-screen picture is too large");
    std::string reason;
    const SpiralGlExports* module = SpiralGlModule::Load(reason);
    if (module == nullptr)
        return fail(CString::FromUtf8(reason));
    // A 32-bit picture's rows are stored bottom-up without padding, as the
    // module writes them.
    if (!module->renderOffscreen(scene.FrameOf(geometry, whiteBackground), width, height,
                                 picture->GetBits(), reason))
        return fail(CString::FromUtf8(reason));
    return picture;
}

bool CSpiralOffscreen::Draw(CDC& dc, const CRect& target, const CSpiralScene& scene,
                            const SpiralGeometry& geometry, bool whiteBackground, CString* error)
{
    const int width = target.Width();
    const int height = target.Height();
    if (width <= 0 || height <= 0)
    {
        if (error != nullptr)
            *error = "the picture has no area";
        return false;
    }
    // A page at printer resolution is rendered smaller, keeping its shape.
    const double scale =
        std::min(1.0, static_cast<double>(kMaxSide) / static_cast<double>(std::max(width, height)));
    // A very thin target still gets at least one pixel: 10000 by 1 scales to a height of 0, which
    // becomes 1.
    const int renderWidth = std::max(1, static_cast<int>(width * scale));
    const int renderHeight = std::max(1, static_cast<int>(height * scale));
    const auto picture = Render(scene, geometry, renderWidth, renderHeight, whiteBackground, error);
    if (!picture)
        return false;
    std::vector<BYTE> info;
    // StretchDIBits returns the number of scan lines it copied, so a result of zero or less means
    // nothing was placed.
    if (dc.StretchDIBits(target.left, target.top, width, height, 0, 0, renderWidth, renderHeight,
                         picture->GetBits(), picture->Info(info), DIB_RGB_COLORS, SRCCOPY) > 0)
        return true;
    if (error != nullptr)
        *error = "the rendered picture could not be placed on the page";
    return false;
}

bool CSpiralOffscreen::DrawDocument(CDC& dc, const CRect& target, const CCorvaneDoc& document,
                                    const CSpiralScene& scene, bool whiteBackground, CString* error)
{
    const SpiralGeometry geometry = CSpiralScene::BuildGeometry(document);
    return Shared().Draw(dc, target, scene, geometry, whiteBackground, error);
}
