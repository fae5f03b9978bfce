#pragma once
// The mapping of a device context from logical to device coordinates:
//   device x = (logical x - window origin x) x viewport extent x / window extent x
//              + viewport origin x
// and the same for y. The fixed modes set the extents from the device's
// resolution (MM_LOMETRIC: 0.1 mm, MM_HIMETRIC: 0.01 mm, MM_LOENGLISH:
// 0.01 inch, MM_HIENGLISH: 0.001 inch, MM_TWIPS: 1/1440 inch, each with the
// y axis pointing up) and ignore new extents. MM_ISOTROPIC starts from the
// MM_LOMETRIC extents and keeps one unit the same physical length on both
// axes: whenever an extent is set, the viewport extent of the axis with the
// larger scale shrinks to the other's. MM_ANISOTROPIC keeps the extents it
// finds and takes any.

#include "gdi/GdiTypes.h"

class CMapping
{
public:
    int GetMode() const { return m_mode; }
    // Answers the previous mode, or 0 for an unknown mode (left unchanged).
    int SetMode(int mode, int dpiX, int dpiY);

    POINT GetWindowOrg() const { return m_windowOrg; }
    POINT GetViewportOrg() const { return m_viewportOrg; }
    SIZE GetWindowExt() const { return m_windowExt; }
    SIZE GetViewportExt() const { return m_viewportExt; }

    void SetWindowOrg(int x, int y) { m_windowOrg = {x, y}; }
    void SetViewportOrg(int x, int y) { m_viewportOrg = {x, y}; }
    // False for a zero extent; extents in fixed modes are ignored (true).
    bool SetWindowExt(int cx, int cy, int dpiX, int dpiY);
    bool SetViewportExt(int cx, int cy, int dpiX, int dpiY);

    double ToDeviceX(double x) const;
    double ToDeviceY(double y) const;
    double ToLogicalX(double x) const;
    double ToLogicalY(double y) const;
    // Device pixels per logical unit (signed).
    double ScaleX() const { return double(m_viewportExt.cx) / m_windowExt.cx; }
    double ScaleY() const { return double(m_viewportExt.cy) / m_windowExt.cy; }

    POINT LPtoDP(POINT point) const;
    POINT DPtoLP(POINT point) const;
    // A logical rectangle in device pixels, corners sorted (left <= right,
    // top <= bottom), so that its right and bottom edges are the outside
    // ones on the device whichever way the axes point.
    RECT ToDeviceRect(int left, int top, int right, int bottom) const;

    bool IsIdentity() const;
    bool operator==(const CMapping& other) const;

private:
    bool IsFixed() const;
    void Isotropize(int dpiX, int dpiY);

    int m_mode = MM_TEXT;
    POINT m_windowOrg{0, 0};
    POINT m_viewportOrg{0, 0};
    SIZE m_windowExt{1, 1};
    SIZE m_viewportExt{1, 1};
};
