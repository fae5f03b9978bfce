/*
 * Keeps 31 system colours in one table guarded by a mutex. The table is filled with defaults on
 * first use and changed by SetSysColorValue.
 */
#include "gdi/SysColors.h"

#include "gdi/GdiConstants.h"

#include <array>
#include <mutex>

namespace
{

constexpr int kColorCount = 31;

std::mutex g_mutex;

std::array<COLORREF, kColorCount>& Colors()
{
    // Built once by the lambda on the first call; any index not set below keeps RGB(240, 240,
    // 240). Callers hold g_mutex, since the array is shared.
    static std::array<COLORREF, kColorCount> colors = []
    {
        std::array<COLORREF, kColorCount> c{};
        c.fill(RGB(240, 240, 240));
        c[COLOR_SCROLLBAR] = RGB(200, 200, 200);
        c[COLOR_BACKGROUND] = RGB(0, 0, 0);
        c[COLOR_ACTIVECAPTION] = RGB(153, 180, 209);
        c[COLOR_WINDOW] = RGB(255, 255, 255);
        c[COLOR_WINDOWFRAME] = RGB(100, 100, 100);
        c[COLOR_WINDOWTEXT] = RGB(0, 0, 0);
        c[COLOR_HIGHLIGHT] = RGB(0, 120, 215);
        c[COLOR_HIGHLIGHTTEXT] = RGB(255, 255, 255);
        c[COLOR_BTNFACE] = RGB(240, 240, 240);
        c[COLOR_BTNSHADOW] = RGB(160, 160, 160);
        c[COLOR_GRAYTEXT] = RGB(109, 109, 109);
        c[COLOR_BTNTEXT] = RGB(0, 0, 0);
        c[COLOR_BTNHIGHLIGHT] = RGB(255, 255, 255);
        c[COLOR_3DDKSHADOW] = RGB(105, 105, 105);
        c[COLOR_3DLIGHT] = RGB(227, 227, 227);
        c[COLOR_INFOTEXT] = RGB(0, 0, 0);
        c[COLOR_INFOBK] = RGB(255, 255, 225);
        return c;
    }();
    return colors;
}

} // namespace

COLORREF GetSysColor(int index)
{
    // The lock also covers the first call's fill of the table.
    std::lock_guard lock(g_mutex);
    // Out-of-range indices answer 0.
    return index >= 0 && index < kColorCount ? Colors()[index] : 0;
}

void SetSysColorValue(int index, COLORREF color)
{
    std::lock_guard lock(g_mutex);
    // Out-of-range indices are ignored.
    if (index >= 0 && index < kColorCount)
        Colors()[index] = color;
}
