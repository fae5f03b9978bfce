#pragma once
// A decorative frame drawn around a rectangle from tiles of a frame bitmap
// or as a pattern.

#include "objects/FramePanel.h"
#include "objects/TlObj.h"

#include <vector>

class CFrameObj : public CTlObj
{
    DECLARE_SERIAL(CFrameObj)

public:
    CFrameObj();

    void Serialize(CArchive& ar) override;
    CString GetTypeName() const override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x2A; }
    CTlPanel* GetPanel() const override { return CTlPanel::GetShared<CFramePanel>(); }
    BOOL ApplyPanel(UINT mask, int value = 0, CTlPanel* panel = nullptr) override;
    BOOL CopyAttributes(const CTlObj* from, UINT mask) override;
    void StoreToPanel(UINT mask, int which = 0, CTlPanel* panel = nullptr) const override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    int ImportRecord(CFile* file, int version, const BYTE* header) override;

    void Draw(CDC* dc, UINT flags) override;
    BOOL Intersects(const RECT& rect) const override;
    // The frame's free inside; empty when the frame leaves none.
    CRect GetInnerRect() const;

    // A tile's size in label units: pixel scale for screen drawing, else
    // the bitmap's dots at 360 dpi (fine printers) or 180 dpi.
    static int LabelTileSize(bool pixelScale, bool highResolution);
    // The rectangle with width and height cut to multiples of a part.
    static CRect SnapToParts(const RECT& rect, int part);
    // Where each part of the tile goes: column and row of the part in the
    // tile (0-2) and its place on the label.
    struct Piece
    {
        int column;
        int row;
        CRect target;
    };
    static std::vector<Piece> TilePieces(const RECT& rect, int tileSize);

    int m_nCategory = 0;
    int m_nStyle = 0;
    int m_bCenter = 1;

private:
    void DrawTiles(CDC* dc, int bitmap, int tileSize, COLORREF colour) const;
};
