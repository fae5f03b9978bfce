/*
 * Keeps the printer mode and the resampling permission as function-local statics;
 * PrinterPermission swaps a fixed answer in and puts the previous one back, so nested instances
 * unwind in reverse order.
 */
#include "objects/PicturePrinting.h"

#include <utility>

namespace pictureprinting
{
int& PrinterMode()
{
    static int mode = 0;
    return mode;
}

std::function<bool()>& ResamplingPermission()
{
    static std::function<bool()> permission;
    return permission;
}

bool PrinterPermitsResampling()
{
    const std::function<bool()>& permission = ResamplingPermission();
    return !permission || permission();
}

PrinterPermission::PrinterPermission(bool permits) : m_previous(ResamplingPermission())
{
    ResamplingPermission() = [permits] { return permits; };
}

PrinterPermission::~PrinterPermission()
{
    ResamplingPermission() = std::move(m_previous);
}
} // namespace pictureprinting
