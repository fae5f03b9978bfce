/*
 * Implements the frame object, a border around its rectangle. It is drawn either from a tile
 * bitmap cut into a 3×3 grid or, for category 2, as a pattern frame through CShapeData. Category,
 * style and centring travel with the base attributes to and from the panel and other frames. They
 * are stored as four words after the base record and read from the flat import record. TilePieces
 * cuts the rectangle into corner and edge pieces, DrawTiles fills each piece's inked pixels, and
 * GetInnerRect gives the open middle that hit-testing passes through.
 */
#include "objects/FrameObj.h"
#include "objects/ObjectStrings.h"

#include "base/Archive.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "objects/FrameTiles.h"
#include "objects/ImportBytes.h"
#include "objects/RecordIo.h"
#include "objects/ShapeData.h"

#include <cstdlib>

IMPLEMENT_SERIAL(CFrameObj, CTlObj, 0)

CFrameObj::CFrameObj()
{
    // A new frame takes every attribute from the current panel.
    ApplyPanel(tlattr::kAll);
}

BOOL CFrameObj::ApplyPanel(UINT mask, int value, CTlPanel* panel)
{
    if (panel == nullptr)
        panel = GetPanel();
    const BOOL result = CTlObj::ApplyPanel(mask, value, panel);
    // The frame's own fields move only for whole-panel masks; partial masks touch just the base
    // attributes.
    if (auto* frame = dynamic_cast<CFramePanel*>(panel);
        frame && (mask == tlattr::kAll || mask == tlattr::kAllPanel))
    {
        m_nCategory = frame->m_nCategory;
        m_nStyle = frame->m_nStyle;
        m_bCenter = frame->m_bCenter;
    }
    return result;
}

void CFrameObj::StoreToPanel(UINT mask, int which, CTlPanel* panel) const
{
    if (panel == nullptr)
        panel = GetPanel();
    CTlObj::StoreToPanel(mask, which, panel);
    if (auto* frame = dynamic_cast<CFramePanel*>(panel);
        frame && (mask == tlattr::kAll || mask == tlattr::kAllPanel))
    {
        frame->m_nCategory = m_nCategory;
        frame->m_nStyle = m_nStyle;
        frame->m_bCenter = m_bCenter;
    }
}

BOOL CFrameObj::CopyAttributes(const CTlObj* from, UINT mask)
{
    const BOOL result = CTlObj::CopyAttributes(from, mask);
    // Frame fields are copied from another frame whatever the mask.
    if (const auto* other = dynamic_cast<const CFrameObj*>(from))
    {
        m_nCategory = other->m_nCategory;
        m_nStyle = other->m_nStyle;
        m_bCenter = other->m_bCenter;
    }
    return result;
}

int CFrameObj::QueryState(int code, int arg, void* out)
{
    return code == 22 ? 71 : CTlObj::QueryState(code, arg, out);
}

void CFrameObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        // The leading zero word is read and dropped by LoadWord, which keeps the two layouts
        // aligned.
        ar << WORD{0} << static_cast<WORD>(m_nCategory) << static_cast<WORD>(m_nStyle)
           << static_cast<WORD>(m_bCenter);
        return;
    }
    LoadWord(ar);
    m_nCategory = LoadShort(ar);
    m_nStyle = LoadShort(ar);
    m_bCenter = LoadShort(ar);
}

int CFrameObj::ImportRecord(CFile* file, int version, const BYTE* header)
{
    using namespace flatimport;
    BYTE common[kCommonRecordSize];
    BYTE block[14];
    if (!ReadImportRecord(file, version, header, common) || !ReadExact(file, block, sizeof block))
        return 0;
    // The common record names its kind; the frame number opens the block.
    const int number = Le16s(block + 0);
    // Kind 6 is a tile frame: numbers from 20 up are category 1, the style is the number mod 20,
    // so 23 gives category 1, style 3. Other kinds are pattern frames with style number mod 45,
    // and 47 gives 2. Negative numbers give style 0.
    if (Le16(common + 0) == 6)
    {
        m_nCategory = number >= 20 ? 1 : 0;
        m_nStyle = number < 0 ? 0 : number % 20;
    }
    else
    {
        m_nCategory = 2;
        m_nStyle = number < 0 ? 0 : number % 45;
        m_bCenter = Le16(common + 2) & 1;
    }
    // Returns the bytes consumed, or 0 after a short read.
    return kCommonRecordSize + static_cast<int>(sizeof block);
}

int CFrameObj::LabelTileSize(bool pixelScale, bool highResolution)
{
    constexpr int tile = CFrameTiles::kTileSize;
    if (pixelScale)
        return tile;
    // MulDiv by 720/180 makes a tile pixel 4 label units, or 2 at high resolution.
    return highResolution ? MulDiv(tile, 720, 360) : MulDiv(tile, 720, 180);
}

CRect CFrameObj::SnapToParts(const RECT& rect, int part)
{
    CRect r = Normalized(rect);
    if (part > 0)
    {
        // Cuts width and height down to multiples of part; a width of 100 with part 8 becomes 96.
        r.right = r.left + r.Width() - r.Width() % part;
        r.bottom = r.top + r.Height() - r.Height() % part;
    }
    return r;
}

std::vector<CFrameObj::Piece> CFrameObj::TilePieces(const RECT& rect, int tileSize)
{
    std::vector<Piece> pieces;
    const int c = tileSize / 3;
    const CRect r = SnapToParts(rect, c);
    // A rectangle smaller than one corner piece gets no pieces at all.
    if (c <= 0 || r.Width() < c || r.Height() < c)
        return pieces;
    // The four corners map to tile columns and rows 0 and 2.
    const int xs[2] = {r.left, r.right - c};
    const int ys[2] = {r.top, r.bottom - c};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            pieces.push_back({2 * i, 2 * j, CRect(xs[i], ys[j], xs[i] + c, ys[j] + c)});
    // Edges appear only when there is room for both corners plus at least one middle third; they
    // stretch the tile's middle third.
    if (r.Width() >= tileSize)
    {
        pieces.push_back({1, 0, CRect(r.left + c, r.top, r.right - c, r.top + c)});
        pieces.push_back({1, 2, CRect(r.left + c, r.bottom - c, r.right - c, r.bottom)});
    }
    if (r.Height() >= tileSize)
    {
        pieces.push_back({0, 1, CRect(r.left, r.top + c, r.left + c, r.bottom - c)});
        pieces.push_back({2, 1, CRect(r.right - c, r.top + c, r.right, r.bottom - c)});
    }
    return pieces;
}

namespace
{
// The tile's pixel under the piece's pixel, with the frame turned.
bool TurnedInk(int bitmap, int style, int x, int y, int rotation)
{
    constexpr int last = CFrameTiles::kTileSize - 1;
    // Rotation is folded into 0..359, so -90 acts as 270; angles other than right angles draw the
    // tile unturned.
    switch (((rotation % 360) + 360) % 360)
    {
    case 90:
        return CFrameTiles::Ink(bitmap, style, last - y, x);
    case 180:
        return CFrameTiles::Ink(bitmap, style, last - x, last - y);
    case 270:
        return CFrameTiles::Ink(bitmap, style, y, last - x);
    default:
        return CFrameTiles::Ink(bitmap, style, x, y);
    }
}
} // namespace

void CFrameObj::DrawTiles(CDC* dc, int bitmap, int tileSize, COLORREF colour) const
{
    constexpr int part = CFrameTiles::kTileSize / 3;
    CBrush ink(colour);
    for (const Piece& piece : TilePieces(m_rect, tileSize))
    {
        const CRect& d = piece.target;
        for (int py = 0; py < part; ++py)
        {
            // Each tile pixel row takes its share of the piece's height; integer division spreads
            // the rounding over the rows.
            const int top = d.top + py * d.Height() / part;
            const int bottom = d.top + (py + 1) * d.Height() / part;
            int run = -1;
            // The loop runs one step past the row with on false, so a run reaching the right edge
            // is still filled.
            for (int px = 0; px <= part; ++px)
            {
                const bool on = px < part && TurnedInk(bitmap, m_nStyle, piece.column * part + px,
                                                       piece.row * part + py, m_nRotation);
                if (on && run < 0)
                    run = px;
                if (!on && run >= 0)
                {
                    const CRect cell(d.left + run * d.Width() / part, top,
                                     d.left + px * d.Width() / part, bottom);
                    dc->FillRect(&cell, &ink);
                    run = -1;
                }
            }
        }
    }
}

void CFrameObj::Draw(CDC* dc, UINT flags)
{
    const bool pixelScale = (flags & 0x8000) != 0;
    const bool highResolution = dc->IsPrinting() && dc->GetDeviceCaps(LOGPIXELSX) > 180;
    // Flag 0x40 draws in the DC's text colour instead of the pen colour.
    const COLORREF colour = (flags & 0x40) ? dc->GetTextColor() : m_logpen.lopnColor;
    if (m_nCategory == 2)
    {
        // Styles from 32 up (style+1 above 32) get a null pen, so only fills are drawn.
        const bool none = m_nStyle + 1 > 32;
        CPen pen;
        if (none)
            pen.CreatePen(PS_NULL, 0, colour);
        else
            pen.CreatePen(PS_SOLID, 1, colour);
        CBrush brush(colour);
        CPen* oldPen = dc->SelectObject(&pen);
        CBrush* oldBrush = dc->SelectObject(&brush);
        const int oldFill = dc->SetPolyFillMode(ALTERNATE);
        CRect inset = GetNormalRect();
        inset.DeflateRect(1, 1);
        CShapeData shape;
        shape.DrawPatternFrame(dc, m_nStyle + 1, inset, m_nRotation, m_bCenter && !pixelScale);
        dc->SetPolyFillMode(oldFill);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    }
    else if (const int bitmap = CFrameTiles::BitmapFor(m_nCategory, highResolution))
    {
        SIZE inch{720, 720};
        // 720 logical units converted to device pixels decide the stretch mode: below 90 or above
        // 360 uses BLACKONWHITE.
        dc->LPtoDP(&inch);
        const int pixels = std::abs(inch.cx);
        const int oldMode =
            dc->SetStretchBltMode(pixels < 90 || pixels > 360 ? BLACKONWHITE : COLORONCOLOR);
        DrawTiles(dc, bitmap, LabelTileSize(pixelScale, highResolution), colour);
        dc->SetStretchBltMode(oldMode);
    }
    // The base object draws after the frame, on top of it.
    CTlObj::Draw(dc, flags);
}

CRect CFrameObj::GetInnerRect() const
{
    CRect r = GetNormalRect();
    const int w = r.Width();
    const int h = r.Height();
    if (m_nCategory == 2)
    {
        // Rotation is folded into 0..179, and above 44 the frame counts as turned, which swaps the
        // insets. A centred frame is inset by the whole other dimension on one axis.
        if (((m_nRotation % 180) + 180) % 180 > 44)
            r.DeflateRect(w / 10, m_bCenter ? w : h / 3);
        else
            r.DeflateRect(m_bCenter ? h : w / 3, h / 10);
    }
    else
    {
        // The border is 32 units deep for category 1 and 16 otherwise, plus half the leftover: a
        // width of 100 with d=32 insets 34 per side.
        const int d = m_nCategory == 1 ? MulDiv(16, 720, 180) : MulDiv(8, 720, 180);
        r.DeflateRect(d + (w % d) / 2, d + (h % d) / 2);
    }
    // When the border covers everything, the inner rect is empty.
    if (r.left >= r.right || r.top >= r.bottom)
        return CRect();
    return r;
}

BOOL CFrameObj::Intersects(const RECT& rect) const
{
    if (!CTlObj::Intersects(rect))
        return FALSE;
    const CRect inner = GetInnerRect();
    // Without an open middle the whole frame is hit. A rectangle lying fully inside the middle
    // misses, so clicks there reach what lies beneath.
    if (inner.IsRectEmpty())
        return TRUE;
    const CRect r = Normalized(rect);
    const bool inside = r.left >= inner.left && r.right <= inner.right && r.top >= inner.top &&
                        r.bottom <= inner.bottom;
    return inside ? FALSE : TRUE;
}

CString CFrameObj::GetTypeName() const
{
    return objectstrings::Load(objectstrings::kFrame);
}
