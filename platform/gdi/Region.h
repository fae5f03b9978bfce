#pragma once
// A set of device pixels made of rectangles (Cairo's region), with value
// semantics: the clip region of a device context and the contents of a
// region object. Elliptic and polygonal regions are rasterised to rows of
// rectangles, sampling pixel centres, as the device itself draws them.

#include "gdi/GdiTypes.h"

#include <cairo.h>

#include <functional>

class CRegion
{
public:
    CRegion();
    explicit CRegion(const RECT& rect);
    CRegion(const CRegion& other);
    CRegion(CRegion&& other) noexcept;
    CRegion& operator=(const CRegion& other);
    CRegion& operator=(CRegion&& other) noexcept;
    ~CRegion();

    // Rectangle corners in any order; the right and bottom edges lie outside.
    static CRegion FromRect(int left, int top, int right, int bottom);
    static CRegion FromEllipse(const RECT& box);
    static CRegion FromRoundRect(const RECT& box, int cornerWidth, int cornerHeight);
    // Several polygons filled together with ALTERNATE or WINDING.
    static CRegion FromPolygons(const POINT* points, const int* counts, int polygons, int fillMode);
    // The pixels whose centres lie inside the path that `build` adds to a
    // Cairo context in device coordinates, within `bounds`.
    static CRegion FromPath(const std::function<void(cairo_t*)>& build, int fillMode,
                            const RECT& bounds);

    bool IsEmpty() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int GetType() const;
    RECT GetBounds() const;
    int GetRectCount() const;
    RECT GetRect(int index) const;
    bool Contains(int x, int y) const;
    bool Intersects(const RECT& rect) const;
    bool operator==(const CRegion& other) const;

    void Offset(int dx, int dy);
    void Intersect(const CRegion& other);
    void Unite(const CRegion& other);
    void Subtract(const CRegion& other);
    void Xor(const CRegion& other);
    // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY of a and b; answers the
    // type of the result (ERROR for an unknown mode, leaving this unchanged).
    int Combine(const CRegion& a, const CRegion& b, int mode);

    const cairo_region_t* Get() const { return m_region; }

private:
    explicit CRegion(cairo_region_t* adopted) : m_region(adopted) {}
    cairo_region_t* m_region;
};
