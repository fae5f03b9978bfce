#pragma once
// A wave line across its rectangle: one period of a sine wave or a circular
// arc, drawn with the object's pen and arrow heads.

#include "objects/TlObj.h"

#include <vector>

class CSineObj : public CTlObj
{
    DECLARE_SERIAL(CSineObj)

public:
    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x3E; }
    void Draw(CDC* dc, UINT flags) override;
    // The rectangle grown by the pen must meet the band the wave sweeps.
    BOOL Intersects(const RECT& rect) const override;
    void DrawShape(CDC* dc, const RECT& rect) override;

    static constexpr int kPointCount = 100;
    // The wave's points across a rectangle (normalised first).
    std::vector<POINT> WavePoints(const RECT& rect) const;

    int m_nStyle = 0;
    int m_nLevel1 = 50;
    int m_nLevel2 = 0;
};
