/*
 * Returns function-local statics by reference, so callers can overwrite the sizes.
 */
#include "grid/GridSystemMetrics.h"

int& GridSystemMetrics::VScrollWidth()
{
    static int width = 16;
    return width;
}

int& GridSystemMetrics::HScrollHeight()
{
    static int height = 16;
    return height;
}
