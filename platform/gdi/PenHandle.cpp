/*
 * Builds and describes the object behind a pen handle. The LOGPEN constructor makes an OBJ_PEN,
 * and the style, width and colour constructor makes an OBJ_EXTPEN. m_extended then decides whether
 * GetObjectData hands back an EXTLOGPEN or a LOGPEN.
 */
#include "gdi/PenHandle.h"

#include "gdi/GdiColor.h"

#include <algorithm>
#include <cstring>

CPenHandle::CPenHandle(const LOGPEN& pen)
    : CGdiHandle(OBJ_PEN), m_style(pen.lopnStyle & PS_STYLE_MASK),
      m_width(std::max<LONG>(0, pen.lopnWidth.x)), m_color(gdicolor::Plain(pen.lopnColor)),
      m_geometric(false), m_extended(false)
{
    // A style number above PS_INSIDEFRAME falls back to PS_SOLID.
    if (GetStyle() > PS_INSIDEFRAME)
        m_style = PS_SOLID;
}

CPenHandle::CPenHandle(DWORD style, DWORD width, COLORREF color)
    : CGdiHandle(OBJ_EXTPEN), m_style(style),
      m_width(static_cast<int>(std::min<DWORD>(width, 0x7FFFFFFF))),
      m_color(gdicolor::Plain(color)), m_geometric((style & PS_TYPE_MASK) == PS_GEOMETRIC),
      m_extended(true)
{
    // A cosmetic extended pen is always one pixel wide, whatever width was asked for.
    if (!m_geometric)
        m_width = 1;
}

bool CPenHandle::IsStyled() const
{
    const int style = GetStyle();
    // A dash style counts for one-pixel pens and for any pen from ExtCreatePen. A pen from
    // CreatePen wider than 1 draws solid.
    return style >= PS_DASH && style <= PS_DASHDOTDOT && (!IsGeometric() || m_extended);
}

int CPenHandle::GetObjectData(int size, void* buffer) const
{
    if (m_extended)
    {
        EXTLOGPEN pen{};
        pen.elpPenStyle = m_style;
        pen.elpWidth = static_cast<DWORD>(m_width);
        pen.elpBrushStyle = BS_SOLID;
        pen.elpColor = m_color;
        // A null buffer asks only for the size needed. Otherwise at most size bytes are copied and
        // their count returned.
        if (buffer == nullptr)
            return sizeof pen;
        const int n = std::min<int>(size, sizeof pen);
        std::memcpy(buffer, &pen, n);
        return n;
    }
    LOGPEN pen{m_style, POINT{m_width, 0}, m_color};
    if (buffer == nullptr)
        return sizeof pen;
    const int n = std::min<int>(size, sizeof pen);
    std::memcpy(buffer, &pen, n);
    return n;
}
