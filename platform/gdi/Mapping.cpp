/*
 * Keeps the mode, origins and extents of a mapping, and converts points between logical and device
 * space with them. SetMode resets the extents for the mode. The extent setters change them only in
 * the two scalable modes, and Isotropize re-evens MM_ISOTROPIC after each change. Extents never
 * become zero, so ToLogicalX and ToLogicalY never divide by zero.
 */
#include "gdi/Mapping.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{

// Logical units a mode counts in one inch.
int UnitsPerInch(int mode)
{
    switch (mode)
    {
    case MM_LOMETRIC:
    case MM_ISOTROPIC:
        return 254;
    case MM_HIMETRIC:
        return 2540;
    case MM_LOENGLISH:
        return 100;
    case MM_HIENGLISH:
        return 1000;
    case MM_TWIPS:
        return 1440;
    default:
        return 1;
    }
}

LONG Round(double value)
{
    // Written as negated comparisons so that NaN also fails and maps to INT_MIN; values beyond int
    // are clamped rather than overflowing.
    if (!(value > INT_MIN))
        return INT_MIN;
    if (!(value < INT_MAX))
        return INT_MAX;
    return static_cast<LONG>(std::lround(value));
}

int Sign(int value)
{
    // Zero counts as positive, so a rebuilt extent is never multiplied by zero.
    return value < 0 ? -1 : 1;
}

} // namespace

bool CMapping::IsFixed() const
{
    return m_mode != MM_ISOTROPIC && m_mode != MM_ANISOTROPIC;
}

int CMapping::SetMode(int mode, int dpiX, int dpiY)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    const int previous = m_mode;
    m_mode = mode;
    if (mode == MM_TEXT)
    {
        m_windowExt = {1, 1};
        m_viewportExt = {1, 1};
    }
    else if (mode != MM_ANISOTROPIC)
    {
        const int units = UnitsPerInch(mode);
        m_windowExt = {units, units};
        // The negative y extent makes logical y grow upward. For example, MM_LOENGLISH at 96 dpi
        // gives window 100 by 100 and viewport 96 by -96, so logical (100, 100) maps to device
        // (96, -96).
        m_viewportExt = {dpiX > 0 ? dpiX : 96, -(dpiY > 0 ? dpiY : 96)};
    }
    return previous;
}

bool CMapping::SetWindowExt(int cx, int cy, int dpiX, int dpiY)
{
    if (cx == 0 || cy == 0)
        return false;
    if (IsFixed())
        return true;
    m_windowExt = {cx, cy};
    if (m_mode == MM_ISOTROPIC)
        Isotropize(dpiX, dpiY);
    return true;
}

bool CMapping::SetViewportExt(int cx, int cy, int dpiX, int dpiY)
{
    if (cx == 0 || cy == 0)
        return false;
    if (IsFixed())
        return true;
    m_viewportExt = {cx, cy};
    if (m_mode == MM_ISOTROPIC)
        Isotropize(dpiX, dpiY);
    return true;
}

// Example at 96 dpi: window 100 by 100 and viewport 200 by -100 give rx 2/96 and ry 1/96. The x
// unit is longer, so cx becomes 1/96 x 100 x 96 = 100, and the viewport ends at 100 by -100.
void CMapping::Isotropize(int dpiX, int dpiY)
{
    // Physical length of one logical unit along each axis, in inches.
    const double rx = std::abs(double(m_viewportExt.cx) / m_windowExt.cx) / (dpiX > 0 ? dpiX : 96);
    const double ry = std::abs(double(m_viewportExt.cy) / m_windowExt.cy) / (dpiY > 0 ? dpiY : 96);
    if (rx < ry)
    {
        const double cy = rx * std::abs(m_windowExt.cy) * (dpiY > 0 ? dpiY : 96);
        // Keeps the sign, so a y axis pointing up still points up, and never drops below one
        // pixel.
        m_viewportExt.cy = Sign(m_viewportExt.cy) * std::max<LONG>(1, Round(cy));
    }
    else if (ry < rx)
    {
        const double cx = ry * std::abs(m_windowExt.cx) * (dpiX > 0 ? dpiX : 96);
        m_viewportExt.cx = Sign(m_viewportExt.cx) * std::max<LONG>(1, Round(cx));
    }
}

double CMapping::ToDeviceX(double x) const
{
    return (x - m_windowOrg.x) * ScaleX() + m_viewportOrg.x;
}
double CMapping::ToDeviceY(double y) const
{
    return (y - m_windowOrg.y) * ScaleY() + m_viewportOrg.y;
}
double CMapping::ToLogicalX(double x) const
{
    return (x - m_viewportOrg.x) / ScaleX() + m_windowOrg.x;
}
double CMapping::ToLogicalY(double y) const
{
    return (y - m_viewportOrg.y) / ScaleY() + m_windowOrg.y;
}

// In MM_TEXT the extents are 1 by 1, so with equal origins the formula would return the point
// unchanged; the shortcut returns it directly.
POINT CMapping::LPtoDP(POINT point) const
{
    // Windows and images draw in MM_TEXT with no offset all the time.
    if (m_mode == MM_TEXT && m_windowOrg.x == m_viewportOrg.x && m_windowOrg.y == m_viewportOrg.y)
        return point;
    return {Round(ToDeviceX(point.x)), Round(ToDeviceY(point.y))};
}

POINT CMapping::DPtoLP(POINT point) const
{
    return {Round(ToLogicalX(point.x)), Round(ToLogicalY(point.y))};
}

RECT CMapping::ToDeviceRect(int left, int top, int right, int bottom) const
{
    const POINT a = LPtoDP({left, top});
    const POINT b = LPtoDP({right, bottom});
    // Sorting matters in the fixed modes: logical top 0 and bottom 100 in MM_LOENGLISH at 96 dpi
    // become device y 0 and -96, so the sorted top is -96.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool CMapping::IsIdentity() const
{
    // Equal extents mean a scale of 1 on each axis, even when they are not 1 by 1.
    return m_windowOrg.x == 0 && m_windowOrg.y == 0 && m_viewportOrg.x == 0 &&
           m_viewportOrg.y == 0 && m_windowExt.cx == m_viewportExt.cx &&
           m_windowExt.cy == m_viewportExt.cy;
}

bool CMapping::operator==(const CMapping& other) const
{
    return m_mode == other.m_mode && m_windowOrg.x == other.m_windowOrg.x &&
           m_windowOrg.y == other.m_windowOrg.y && m_viewportOrg.x == other.m_viewportOrg.x &&
           m_viewportOrg.y == other.m_viewportOrg.y && m_windowExt.cx == other.m_windowExt.cx &&
           m_windowExt.cy == other.m_windowExt.cy && m_viewportExt.cx == other.m_viewportExt.cx &&
           m_viewportExt.cy == other.m_viewportExt.cy;
}
