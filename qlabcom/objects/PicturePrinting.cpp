#include "objects/PicturePrinting.h"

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
} // namespace pictureprinting
