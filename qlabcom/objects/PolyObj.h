#pragma once
// A closed polygon, an open polyline or a straight line. The points live in
// a frame of their own and are mapped into the object's rectangle.

#include "objects/TlObj.h"

class CTlObjList;

#include <vector>

class CPolyObj : public CTlObj
{
    DECLARE_SERIAL(CPolyObj)

public:
    static constexpr WORD kRecordVersion = 1;

    void Serialize(CArchive& ar) override;
    CString GetTypeName() const override;
    // A line or polyline record of an older flat label file.
    int ImportRecord(CFile* file, int version, const BYTE* header) override;
    // An older point-list record: one polyline per run of points (runs are
    // cut at the pair 0x7FFF, 0x7FFF), appended to `list`. The answer is
    // the number of bytes consumed, 0 when the record cannot be read (then
    // nothing is appended).
    static int ImportPolygonShapes(CFile* file, int version, const BYTE* header, CTlObjList& list);
    // Appends a point given in label units and grows the frame and the
    // rectangle to hold every point with the pen.
    void AddPointAndRecalc(POINT point);
    UINT SupportsAttributes(UINT mask) const override
    {
        return m_nPolyType == 0 ? (mask & 0x3F) : (mask & 0x7A);
    }

    // Appends a point given in the object's coordinates; with `merge`, a
    // point carrying the last stretch straight on replaces its end. The
    // shape is redrawn in `view` (in the document's views without one).
    void AddPoint(POINT point, ILabelView* view, bool merge);
    // With a view, the arrow heads' reach is redrawn too.
    void Invalidate(ILabelView* view = nullptr) override;
    // The frame from the points; with `resize` the points first follow a
    // rectangle that changed, and the rectangle becomes the new frame.
    void RecalcBounds(bool resize);

    // A line, or any shape in point editing, has one handle per point.
    int GetHandleCount(int mode) const override;
    POINT GetHandlePoint(int handle, int mode) const override;
    HandleCursor GetHandleCursor(int handle) const override;
    BOOL MoveHandleTo(int handle, int x, int y) override;
    // The base's tracking, with what the handle moves put back exactly.
    void TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out) override;
    POINT ConstrainHandlePoint(int handle, POINT point, int mode, const RECT& start) override;
    BOOL SetRect(const RECT& rect) override;
    BOOL SetRotation(int degrees) override;
    BOOL Intersects(const RECT& rect) const override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;

    void Draw(CDC* dc, UINT flags) override;
    void DrawShape(CDC* dc, const RECT& rect) override;
    // The points mapped from one rectangle to another.
    std::vector<POINT> MapPoints(const RECT& from, const RECT& to) const;
    // A point of rectangle `from` at the same place in `to`, each axis in
    // proportion (the middle of `to` where `from` has no extent).
    static POINT MapPoint(POINT p, const CRect& from, const CRect& to);

private:
    bool EditsPoints(int mode) const;
    // A full array grows by 10 points before the next one is added.
    void GrowCapacity();
    // How far a hit may lie from the shape: the pen, or the arrow heads.
    int HitMargin() const;

public:
    int m_nPolyType = 0;
    // The size the array was grown to; kept for the record.
    int m_nCapacity = 0;
    std::vector<POINT> m_points;
    CRect m_rcPoints;
};
