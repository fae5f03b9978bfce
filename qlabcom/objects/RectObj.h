#pragma once
// A rectangle, rounded rectangle or ellipse filled with the object's brush
// and outlined with its pen.

#include "objects/TlObj.h"

class CRectObj : public CTlObj
{
    DECLARE_SERIAL(CRectObj)

public:
    CRectObj() = default;
    explicit CRectObj(const RECT& rect);

    void Serialize(CArchive& ar) override;
    CString GetTypeName() const override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x3F; }
    int GetHandleCount(int mode) const override { return m_nShape == 1 ? 9 : 8; }
    POINT GetHandlePoint(int handle, int mode) const override;
    BOOL MoveHandleTo(int handle, int x, int y) override;
    // The base's tracking, with what the handle moves put back exactly.
    void TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out) override;
    BOOL SetRect(const RECT& rect) override;
    BOOL SetRotation(int degrees) override;
    int ImportRecord(CFile* file, int version, const BYTE* header) override;
    void Draw(CDC* dc, UINT flags) override;
    // A rounded rectangle or ellipse hits only inside its own shape.
    BOOL Intersects(const RECT& rect) const override;
    void DrawShape(CDC* dc, const RECT& rect) override;

    int m_nShape = 0;
    int m_nCornerX = 0;
    int m_nCornerY = 0;

private:
    void ClampCorners();
    // Pattern cells beyond the first two and their region.
    void FillMultiPattern(CDC* dc, const CRect& rect) const;
};
