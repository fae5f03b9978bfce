#pragma once
// The object behind a pen handle: a cosmetic pen (CreatePen; width 0 or 1 is
// one device pixel whatever the mapping) or a geometric one (wider pens and
// ExtCreatePen with PS_GEOMETRIC; width in logical units, with end caps and
// joins).

#include "gdi/GdiHandle.h"

class CPenHandle : public CGdiHandle
{
public:
    explicit CPenHandle(const LOGPEN& pen);
    // ExtCreatePen: style with its type, cap and join bits, width, and the
    // brush whose colour the pen takes (solid brushes only).
    CPenHandle(DWORD style, DWORD width, COLORREF color);

    int GetStyle() const { return m_style & PS_STYLE_MASK; }
    int GetWidth() const { return m_width; }
    COLORREF GetColor() const { return m_color; }
    bool IsNull() const { return GetStyle() == PS_NULL; }
    // A pen wider than one logical unit or created geometric is stroked
    // as an outline of its width; a cosmetic pen is one device pixel wide.
    bool IsGeometric() const { return m_geometric || m_width > 1; }
    // PS_ENDCAP_* and PS_JOIN_*: pens from CreatePen have round caps and
    // joins, like Win32's.
    int GetEndCap() const { return m_style & PS_ENDCAP_MASK; }
    int GetJoin() const { return m_style & PS_JOIN_MASK; }
    // Dashes and dots are drawn only by one-pixel pens; wider ones draw solid.
    bool IsStyled() const;

    int GetObjectData(int size, void* buffer) const override;

private:
    DWORD m_style;
    int m_width;
    COLORREF m_color;
    bool m_geometric;
    bool m_extended;
};
