/*
 * CRectObj is one drawable object that is a rectangle, a rounded rectangle or an ellipse, chosen
 * by m_nShape (1 rounded, 2 ellipse, anything else a plain rectangle), with m_nCornerX/m_nCornerY
 * as the width and height of the rounded corner's ellipse. Resizing, rotating and dragging the
 * extra ninth handle all keep the corner sizes in step with the rectangle, and ClampCorners keeps
 * them inside it. Draw selects the object's tools and fills any multi-cell or picture pattern
 * through a region in device units. It then outlines the shape through CShapePainter unless
 * DrawMasked has already drawn it, and last hands over to CTlObj::Draw.
 */
#include "objects/RectObj.h"
#include "objects/ObjectStrings.h"

#include "base/Archive.h"
#include "gdi/DC.h"
#include "gdi/Rgn.h"
#include "objects/ImportBytes.h"
#include "objects/PatternStrip.h"
#include "objects/PicturePattern.h"
#include "objects/RecordIo.h"
#include "objects/ShapePainter.h"
#include "objects/TlDrawTools.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_SERIAL(CRectObj, CTlObj, 0)

CRectObj::CRectObj(const RECT& rect) : CTlObj(rect)
{
    const CRect r = GetNormalRect();
    // The corner starts at a quarter of the shorter side; a 200 by 80 rectangle gets corners of 20
    // by 20.
    m_nCornerX = m_nCornerY = std::min(r.Width(), r.Height()) / 4;
}

void CRectObj::Serialize(CArchive& ar)
{
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        // The record is a zero word, the shape as a word and the two corners as 32-bit values; the
        // load below reads the same four fields in the same order.
        ar << WORD{0} << static_cast<WORD>(m_nShape) << m_nCornerX << m_nCornerY;
        return;
    }
    // The leading word is read only to keep the stream in step and its value is dropped.
    labelrecord::LoadWord(ar);
    m_nShape = labelrecord::LoadWord(ar);
    m_nCornerX = labelrecord::LoadInt(ar);
    m_nCornerY = labelrecord::LoadInt(ar);
}

void CRectObj::ClampCorners()
{
    const CRect r = GetNormalRect();
    // The max is applied before the min, so each corner lies in [1, side] while the side is
    // positive. A side of 0 still wins and gives 0: min(0, max(c, 1)) = 0.
    m_nCornerX = std::min(r.Width(), std::max(m_nCornerX, 1));
    m_nCornerY = std::min(r.Height(), std::max(m_nCornerY, 1));
}

POINT CRectObj::GetHandlePoint(int handle, int mode) const
{
    // Only a rounded rectangle has this ninth handle, matching GetHandleCount. It sits at half the
    // corner ellipse in from the top-left, which is the centre of that corner's arc.
    if (handle == 9 && m_nShape == 1)
    {
        const CRect r = GetNormalRect();
        return {r.left + m_nCornerX / 2, r.top + m_nCornerY / 2};
    }
    return CTlObj::GetHandlePoint(handle, mode);
}

BOOL CRectObj::MoveHandleTo(int handle, int x, int y)
{
    if (handle == 9 && m_nShape == 1)
    {
        const CRect r = GetNormalRect();
        // This inverts GetHandlePoint: doubling the handle's offset from the top-left gives the
        // ellipse size. A handle dragged to left + 15 gives a corner width of 30, which
        // ClampCorners then holds within the rectangle.
        m_nCornerX = 2 * (x - r.left);
        m_nCornerY = 2 * (y - r.top);
        ClampCorners();
        return TRUE;
    }
    return CTlObj::MoveHandleTo(handle, x, y);
}

BOOL CRectObj::SetRect(const RECT& rect)
{
    const CRect before = GetNormalRect();
    // The old shorter side must be measured before the base class moves the rectangle.
    const int oldSide = std::min(before.Width(), before.Height());
    if (!CTlObj::SetRect(rect))
        return FALSE;
    const CRect after = GetNormalRect();
    const int newSide = std::min(after.Width(), after.Height());
    // The corners scale with the shorter side, so a corner of 20 on a side growing from 80 to 160
    // becomes 40. The 64-bit product cannot overflow, and a zero old side skips the division
    // entirely.
    if (oldSide > 0)
    {
        m_nCornerX = static_cast<int>(static_cast<long long>(m_nCornerX) * newSide / oldSide);
        m_nCornerY = static_cast<int>(static_cast<long long>(m_nCornerY) * newSide / oldSide);
    }
    ClampCorners();
    return TRUE;
}

BOOL CRectObj::SetRotation(int degrees)
{
    // The turn is measured against m_nRotation before the base class overwrites it.
    const int difference = degrees - m_nRotation;
    if (!CTlObj::SetRotation(degrees))
        return FALSE;
    // The double modulo keeps negative turns in [0, 180): -90 gives (-90 + 180) % 180 = 90, and
    // 270 also gives 90. Each quarter turn swaps width and height, so the corner sizes swap with
    // them.
    if (m_nShape == 1 && ((difference % 180) + 180) % 180 == 90)
        std::swap(m_nCornerX, m_nCornerY);
    return TRUE;
}

namespace
{
// Older pattern numbers 0-21 and the hatch each stands for.
constexpr int kImportHatch[22] = {0,  7,  6,  5,  32, 4,  3,  2,  19, 16, 25,
                                  13, 10, 22, 42, 41, 55, 56, 39, 37, 45, 1};
} // namespace

// The method returns the number of bytes it consumed from the older record, or 0 when either the
// common part or the 14-byte shape block cannot be read.
int CRectObj::ImportRecord(CFile* file, int version, const BYTE* header)
{
    using namespace flatimport;
    BYTE common[kCommonRecordSize];
    BYTE block[14];
    if (!ReadImportRecord(file, version, header, common) || !ReadExact(file, block, sizeof block))
        return 0;
    const int shape = Le16s(block + 0);
    // Older shape code 1 becomes an ellipse and 3 a rounded rectangle; every other code becomes a
    // plain rectangle.
    m_nShape = shape == 1 ? 2 : (shape == 3 ? 1 : 0);
    const int style = Le16s(block + 2);
    m_logpen.lopnStyle = style == 0 ? 6 : static_cast<UINT>(style);
    // Older widths are scaled by 10/4, so 4 becomes 10. A negative width is held at 0.
    const int width = std::max(0, Le16s(block + 4) * 10 / 4);
    m_logpen.lopnWidth = {width, width};
    if (m_nShape == 1)
    {
        const CRect r = GetNormalRect();
        // Imported rounded corners are a quarter of each side, capped at 120, and are not squared
        // to the shorter side as the constructor does.
        m_nCornerX = std::min(r.Width() / 4, 120);
        m_nCornerY = std::min(r.Height() / 4, 120);
    }
    if (Le16s(block + 8) == 1)
    {
        m_logbrush.lbStyle = 1;
    }
    else
    {
        m_logbrush.lbStyle = 3;
        // The older pattern number is clamped into 0-21, so no value can index outside the hatch
        // table.
        m_logbrush.lbHatch = kImportHatch[std::clamp<int>(Le16s(block + 6), 0, 21)];
    }
    m_nROP = 13;
    return kCommonRecordSize + static_cast<int>(sizeof block);
}

void CRectObj::DrawShape(CDC* dc, const RECT& rect)
{
    const CRect r = AdjustForPen(dc, rect);
    switch (m_nShape)
    {
    case 1:
        dc->RoundRect(r.left, r.top, r.right, r.bottom, m_nCornerX, m_nCornerY);
        break;
    case 2:
        dc->Ellipse(&r);
        break;
    default:
        dc->Rectangle(&r);
        break;
    }
}

void CRectObj::FillMultiPattern(CDC* dc, const CRect& rect) const
{
    // GDI regions are built in device coordinates, so both the rectangle and the corner size are
    // converted first. The corner's extents are taken as absolute values because a flipped axis in
    // the mapping makes them negative.
    CRect device(rect);
    dc->LPtoDP(&device);
    device.NormalizeRect();
    SIZE corner{m_nCornerX, m_nCornerY};
    dc->LPtoDP(&corner);
    CRgn region;
    switch (m_nShape)
    {
    case 1:
        region.CreateRoundRectRgn(device.left, device.top, device.right, device.bottom,
                                  std::abs(corner.cx), std::abs(corner.cy));
        break;
    case 2:
        region.CreateEllipticRgnIndirect(&device);
        break;
    default:
        region.CreateRectRgnIndirect(&device);
        break;
    }
    // A picture lies from the shape's corner, so that it moves with it.
    if (CPicturePattern::IsPictureBrush(m_logbrush))
        CPicturePattern::FillRegion(dc, &region, m_logbrush, device.TopLeft());
    else
        CPatternStrip::FillRegion(dc, &region, static_cast<int>(m_logbrush.lbHatch));
}

void CRectObj::Draw(CDC* dc, UINT flags)
{
    // The inner block ends the drawing tools' lifetime before CTlObj::Draw runs.
    const CRect rect = GetNormalRect();
    {
        CTlDrawTools tools;
        tools.Select(dc, *this, flags, true);
        const CRect r = AdjustForPen(dc, rect);
        // The pattern fill goes down first so that the outline drawn next lies on top of it.
        if (HasMultiPattern() || CPicturePattern::IsPictureBrush(m_logbrush))
            FillMultiPattern(dc, r);
        if (!DrawMasked(dc, flags, rect))
        {
            CShapePainter painter =
                CShapePainter::ForDrawing(dc, flags, m_nArrowBegin, m_nArrowEnd);
            switch (m_nShape)
            {
            case 1:
                painter.RoundRect(r, {m_nCornerX, m_nCornerY});
                break;
            case 2:
                painter.Ellipse(r);
                break;
            default:
                painter.Rectangle(r);
                break;
            }
        }
    }
    CTlObj::Draw(dc, flags);
}

BOOL CRectObj::Intersects(const RECT& rect) const
{
    if (!CTlObj::Intersects(rect))
        return FALSE;
    // A plain rectangle needs nothing beyond the base class's rectangle test.
    if (m_nShape != 1 && m_nShape != 2)
        return TRUE;
    const CRect r = GetNormalRect();
    CRgn region;
    if (m_nShape == 1)
        region.CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, m_nCornerX, m_nCornerY);
    else
        region.CreateEllipticRgnIndirect(&r);
    // The probe is widened to at least one unit each way, so a zero-size click rectangle still
    // tests against the region.
    CRect probe = Normalized(rect);
    probe.right = std::max(probe.right, probe.left + 1);
    probe.bottom = std::max(probe.bottom, probe.top + 1);
    return region.RectInRegion(&probe);
}

CString CRectObj::GetTypeName() const
{
    using namespace objectstrings;
    return Load(m_nShape == 1 ? kRoundRect : m_nShape == 2 ? kEllipse : kRectangle);
}

void CRectObj::TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out)
{
    // Whatever the base class's tracking does to the corner sizes while resizing is undone here,
    // so a tracked move leaves them exactly as they were.
    const int cornerX = m_nCornerX;
    const int cornerY = m_nCornerY;
    CTlObj::TrackHandle(dc, handle, x, y, mode, out);
    m_nCornerX = cornerX;
    m_nCornerY = cornerY;
}
