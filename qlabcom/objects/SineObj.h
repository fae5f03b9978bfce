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

    // In point editing (mode 2, or state byte 2 where no mode is given) the
    // wave has its two level handles instead of the eight.
    int GetHandleCount(int mode) const override { return mode == 2 ? 2 : 8; }
    POINT GetHandlePoint(int handle, int mode) const override;
    HandleCursor GetHandleCursor(int handle) const override;
    BOOL MoveHandleTo(int handle, int x, int y) override;
    // The base's tracking, with what the handle moves put back exactly.
    void TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out) override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    // Level handle 1 (the base line) or 2 (the crest): on the measuring
    // axis, the crest's a quarter (wave) or half (arc) along.
    POINT GetLevelHandle(int which) const;
    // The level of the handle from a point, 0-100; an arc keeps its levels
    // at least ten apart. FALSE when nothing changed.
    BOOL MoveLevelHandle(int which, int x, int y);

    static constexpr int kPointCount = 100;
    // The wave's points across a rectangle (normalised first).
    std::vector<POINT> WavePoints(const RECT& rect) const;

    int m_nStyle = 0;
    int m_nLevel1 = 50;
    int m_nLevel2 = 0;
};
