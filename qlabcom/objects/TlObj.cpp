/*
 * The base label object is a rectangle with a kind, an optional 1-based merge field binding (0 for
 * none), a rotation, pen, brush, colours, raster operation, arrows, flags, anchor and name.
 * Serialize writes a fixed record whose background colour carries a top-bit mark announcing a
 * trailing block, and loading checks the binding against the archive's document and rewrites older
 * drawing modes. Handles 1 to 9 sit on the normalised rectangle, and quarter-turn angles map
 * between label and line frames. Attribute groups come from a panel or another object through
 * TakeGroups, where unsupported groups fall back to defaults.
 */
#include "objects/TlObj.h"

#include "base/Archive.h"
#include "base/ArchiveException.h"
#include "base/Document.h"
#include "base/MemFile.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "objects/ImportBytes.h"
#include "objects/LabelView.h"
#include "objects/ObjectStrings.h"
#include "objects/RecordIo.h"
#include "registry/Profile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

IMPLEMENT_SERIAL(CTlObj, CObject, 0)

namespace
{
// Set on every stored background colour to announce the block; only the low 24 bits are colour.
constexpr DWORD kBlockMark = 0x80000000u;
// The block's six bytes are the flags, then the anchor, then the four-byte extra value, as the
// reader unpacks them.
constexpr WORD kBlockLength = 6;
} // namespace

CTlObj::CTlObj()
{
    Reset(FALSE);
    // Attributes come from the panel, since Reset(FALSE) leaves them as they are.
    ApplyPanel(tlattr::kAll);
}

CTlObj::CTlObj(const RECT& rect)
{
    Create(rect);
}

BOOL CTlObj::Create(const RECT& rect)
{
    Reset(FALSE);
    m_rect = rect;
    ApplyPanel(tlattr::kAll);
    return TRUE;
}

void CTlObj::Reset(BOOL withAttributes)
{
    m_rect = CRect();
    m_nKind = 0;
    m_nMergeField = 0;
    m_pOwner = nullptr;
    m_pDoc = nullptr;
    m_nRotation = 0;
    m_bState = 0;
    m_nFlags = 2;
    m_strName.Empty();
    m_nAnchor = 1;
    m_dwExtra = 0;
    m_bChanged = 0;
    m_varValue = COleVariant();
    // Only with TRUE are the attributes set to defaults: pen style 6, width 5, colour 0; brush
    // style 1; white background; operation 13; no arrows.
    if (withAttributes)
    {
        m_logpen = LOGPEN{6, {5, 5}, 0};
        m_logbrush = LOGBRUSH{1, 0, 0};
        m_crBack = 0xFFFFFF;
        m_nROP = 13;
        m_nArrowBegin = m_nArrowEnd = 0;
    }
}

// ---- the record

int CTlObj::StoredMergeField(const CArchive& ar) const
{
    // A binding to a field the document no longer has is written as none:
    // the reader refuses a number beyond the document's fields.
    const auto* fields = dynamic_cast<const ILabelMergeFields*>(ar.m_pDocument);
    // E.g. a document with 3 fields and an object bound to 5 stores 0; outside such a document the
    // number is stored as it is.
    if (fields != nullptr && m_nMergeField > fields->GetMergeFieldCount())
        return 0;
    return m_nMergeField;
}

void CTlObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    if (ar.IsStoring())
    {
        // The store order must match the load order below, field by field.
        StoreRect(ar, m_rect);
        ar << m_nKind;
        StorePen(ar, m_logpen);
        StoreBrush(ar, m_logbrush);
        // The mark is always set when storing, so every written record carries the block.
        ar << static_cast<DWORD>((m_crBack & 0x00FFFFFF) | kBlockMark);
        ar << static_cast<WORD>(m_nROP) << static_cast<WORD>(m_nRotation);
        ar << static_cast<DWORD>(StoredMergeField(ar));
        ar << kBlockLength << static_cast<BYTE>(m_nFlags & 7) << m_nAnchor << m_dwExtra;
        // The second string is empty; the reader takes it into `reserved` and drops it.
        ar << m_strName << CString();
        return;
    }

    m_rect = LoadRect(ar);
    m_nKind = LoadWord(ar);
    m_logpen = LoadPen(ar);
    m_logbrush = LoadBrush(ar);
    const DWORD back = LoadDword(ar);
    m_nROP = LoadWord(ar);
    m_nRotation = LoadShort(ar);
    const DWORD merge = LoadDword(ar);
    // Operation 9 becomes 13 and 8 becomes 4; a pattern brush on cell 0 becomes style 1, which
    // drawing treats as no brush.
    if (m_nROP == 9 || m_nROP == 8)
    {
        // Older masked modes draw as copy and AND; a pattern brush of the
        // first cell meant "no fill" for them.
        m_nROP = (m_nROP == 9) ? 13 : 4;
        if (m_logbrush.lbStyle == 3 && m_logbrush.lbHatch == 0)
            m_logbrush.lbStyle = 1;
    }
    if (merge > 0)
    {
        auto* fields = dynamic_cast<ILabelMergeFields*>(ar.m_pDocument);
        // Values above 0x7FFFFFFF would turn negative as an int, and a number beyond the
        // document's field count is refused as a bad index.
        if (merge > 0x7FFFFFFF ||
            (fields && merge > static_cast<DWORD>(fields->GetMergeFieldCount())))
            ThrowBadIndex(ar);
    }
    m_nMergeField = static_cast<int>(merge);
    // Records without a block leave the flags at 0.
    m_nFlags = 0;
    if (back & kBlockMark)
    {
        const WORD length = LoadWord(ar);
        ar.RequireAvailable(length);
        BYTE block[6] = {};
        // At most six bytes are kept and the rest skipped: a block of 9 reads 6 and skips 3.
        const UINT taken = std::min<UINT>(length, sizeof block);
        if (taken > 0 && ar.Read(block, taken) != taken)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
        Skip(ar, length - taken);
        // A short block leaves the later fields as they were: length 1 sets only the flags,
        // leaving the anchor and extra value unchanged.
        if (length >= 1)
            m_nFlags = block[0] & 7;
        if (length >= 2)
            m_nAnchor = block[1];
        // Only the bytes the block holds make up the extra value.
        if (length >= 3)
        {
            m_dwExtra = 0;
            // Little-endian from byte 2: a block of 4 builds the extra value from bytes 2 and 3
            // only.
            for (UINT i = 2; i < taken; ++i)
                m_dwExtra |= static_cast<DWORD>(block[i]) << (8 * (i - 2));
        }
        CString reserved;
        ar >> m_strName >> reserved;
    }
    m_crBack = back & 0x00FFFFFF;
    // Kinds 20 to 24 load as 10 to 14.
    if (m_nKind >= 20 && m_nKind <= 24)
        m_nKind = static_cast<WORD>(m_nKind - 10);
}

// ---- geometry

RECT CTlObj::Normalized(const RECT& rect)
{
    return RECT{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

// Any angle other than 90, 180 and 270 counts as 0.
CPoint CTlObj::LeadingCorner(const CRect& r, int angle)
{
    // Where the first line starts.
    switch (angle)
    {
    case 90:
        return {r.right, r.top};
    case 180:
        return {r.right, r.bottom};
    case 270:
        return {r.left, r.bottom};
    default:
        return {r.left, r.top};
    }
}

CPoint CTlObj::ToLineFrame(CPoint p, CPoint lead, int angle)
{
    switch (angle)
    {
    // E.g. at 90 with the leading corner (100, 0), the point (80, 30) lies 30 along the line and
    // 20 across it.
    case 90:
        return {p.y - lead.y, lead.x - p.x};
    case 180:
        return {lead.x - p.x, lead.y - p.y};
    case 270:
        return {lead.y - p.y, p.x - lead.x};
    default:
        return {p.x - lead.x, p.y - lead.y};
    }
}

CPoint CTlObj::FromLineFrame(CPoint uv, CPoint lead, int angle)
{
    switch (angle)
    {
    // The inverse of ToLineFrame: at 90 from (100, 0), (30, 20) maps back to (80, 30).
    case 90:
        return {lead.x - uv.y, lead.y + uv.x};
    case 180:
        return {lead.x - uv.x, lead.y - uv.y};
    case 270:
        return {lead.x + uv.y, lead.y - uv.x};
    default:
        return {lead.x + uv.x, lead.y + uv.y};
    }
}

CRect CTlObj::GetNormalRect() const
{
    return CRect(Normalized(m_rect));
}

POINT CTlObj::GetHandlePoint(int handle, int mode) const
{
    const CRect r = GetNormalRect();
    const LONG cx = (r.left + r.right) / 2;
    const LONG cy = (r.top + r.bottom) / 2;
    // Handles 1 to 3 run along the top, 4 and 5 are the side middles, 6 to 8 run along the bottom
    // and 9 is the centre; any other number gives the top-left corner, and `mode` is not used.
    switch (handle)
    {
    case 2:
        return {cx, r.top};
    case 3:
        return {r.right, r.top};
    case 4:
        return {r.left, cy};
    case 5:
        return {r.right, cy};
    case 6:
        return {r.left, r.bottom};
    case 7:
        return {cx, r.bottom};
    case 8:
        return {r.right, r.bottom};
    case 9:
        return {cx, cy};
    default:
        return {r.left, r.top};
    }
}

void CTlObj::DrawHandles(CDC* dc, int mode) const
{
    if (dc == nullptr || (mode != 1 && mode != 2))
        return;
    // In mode 1 the first 8 handles are plain and any beyond them are yellow; in mode 2 all
    // handles are plain.
    DrawHandleSquares(dc, mode, mode == 2 ? GetHandleCount(mode) : 8);
}

void CTlObj::DrawHandleSquares(CDC* dc, int mode, int plain) const
{
    const int count = GetHandleCount(mode);
    if (count <= 0)
        return;
    std::vector<POINT> points;
    for (int handle = 1; handle <= count; ++handle)
        points.push_back(GetHandlePoint(handle, mode));
    // Handles keep their size in pixels whatever the zoom: they are drawn
    // in device units.
    dc->LPtoDP(points.data(), static_cast<int>(points.size()));
    // RestoreDC puts back the mapping mode, origins and brush, deselecting the yellow brush before
    // it is destroyed at the end of the method.
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    CBrush yellow(RGB(255, 255, 0));
    for (int handle = 1; handle <= count; ++handle)
    {
        if (handle == plain + 1)
            dc->SelectObject(&yellow);
        const POINT p = points[static_cast<size_t>(handle - 1)];
        // An 8 by 8 pixel square centred on each handle.
        dc->Rectangle(p.x - 4, p.y - 4, p.x + 4, p.y + 4);
    }
    dc->RestoreDC(saved);
}

HandleCursor CTlObj::GetHandleCursor(int handle) const
{
    // Opposite corners share a diagonal cursor and opposite edge middles a straight one; handle 9
    // and any other number get the Program cursor.
    switch (handle)
    {
    case 1:
    case 8:
        return HandleCursor::SizeNwse;
    case 2:
    case 7:
        return HandleCursor::SizeNs;
    case 3:
    case 6:
        return HandleCursor::SizeNesw;
    case 4:
    case 5:
        return HandleCursor::SizeWe;
    default:
        return HandleCursor::Program;
    }
}

RECT CTlObj::GetHandleRect(int handle, SIZE half, int mode) const
{
    const POINT p = GetHandlePoint(handle, mode);
    return RECT{p.x - half.cx, p.y - half.cy, p.x + half.cx, p.y + half.cy};
}

int CTlObj::HitTest(POINT point, SIZE half, int mode) const
{
    if (mode == 1 || mode == 2)
    {
        // Tested from the highest handle down, so where squares overlap the later-numbered one
        // wins; each square is half-open on its right and bottom.
        for (int handle = GetHandleCount(mode); handle >= 1; --handle)
        {
            const CRect r(GetHandleRect(handle, half, mode));
            if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
                return handle;
        }
    }
    // A point that misses every handle answers 1 inside the rectangle and 0 outside it.
    const CRect r = GetNormalRect();
    return (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) ? 1
                                                                                              : 0;
}

BOOL CTlObj::Intersects(const RECT& rect) const
{
    const CRect a = GetNormalRect();
    const CRect b(Normalized(rect));
    // Strict comparisons: rectangles that only touch along an edge, or an empty one, do not
    // intersect.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

BOOL CTlObj::MoveHandleTo(int handle, int x, int y)
{
    return SetRect(MovedHandleRect(handle, x, y));
}

void CTlObj::TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out)
{
    // The object's own move shapes the outline: a polygon's point, a wave's
    // level, an art text's control, a rounded corner.
    const POINT back = GetHandlePoint(handle, mode);
    const CRect rect = m_rect;
    const BYTE changed = m_bChanged;
    // The real move lets a class's own handle logic shape the outline; moving the handle back and
    // restoring the rectangle and change flag leaves the object as it was.
    MoveHandleTo(handle, x, y);
    const CRect moved = GetNormalRect();
    if (dc != nullptr)
        DrawShape(dc, moved);
    if (out != nullptr)
        *out = moved;
    MoveHandleTo(handle, back.x, back.y);
    m_rect = rect;
    m_bChanged = changed;
}

void CTlObj::TrackRectangle(CDC* dc, int handle, int x, int y, RECT* out)
{
    // Only the rectangle is worked out; the object itself is not touched.
    const CRect moved = Normalized(MovedHandleRect(handle, x, y));
    if (dc != nullptr)
        DrawShape(dc, moved);
    if (out != nullptr)
        *out = moved;
}

RECT CTlObj::MovedHandleRect(int handle, int x, int y) const
{
    RECT r = m_rect;
    // Any handle not listed, 1 and 9 included, moves the top-left corner.
    switch (handle)
    {
    case 2:
        r.top = y;
        break;
    case 3:
        r.right = x;
        r.top = y;
        break;
    case 4:
        r.left = x;
        break;
    case 5:
        r.right = x;
        break;
    case 6:
        r.left = x;
        r.bottom = y;
        break;
    case 7:
        r.bottom = y;
        break;
    case 8:
        r.right = x;
        r.bottom = y;
        break;
    default:
        r.left = x;
        r.top = y;
        break;
    }
    return r;
}

POINT CTlObj::ConstrainHandlePoint(int handle, POINT point, int mode, const RECT& start)
{
    // Only corner handles in mode 1 are held to the start rectangle's proportions.
    if (mode != 1 || (handle != 1 && handle != 3 && handle != 6 && handle != 8))
        return point;
    // The corner opposite the handle stays put: handle 1 keeps the right and bottom sides.
    const LONG fixedX = (handle == 1 || handle == 6) ? m_rect.right : m_rect.left;
    const LONG fixedY = (handle == 1 || handle == 3) ? m_rect.bottom : m_rect.top;
    const long long w = start.right - start.left;
    const long long h = start.bottom - start.top;
    // A start rectangle with no width or no height pins the point to the fixed side.
    if (w == 0)
        return {fixedX, point.y};
    if (h == 0)
        return {point.x, fixedY};
    const long long dx = point.x - fixedX;
    const long long dy = point.y - fixedY;
    POINT result = point;
    // Each side is only lengthened. Start 200 by 100, fixed corner (0, 0) and point (50, 80) give
    // wantX 160, so x becomes 160; wantY from the original dx is 25, so y stays 80, keeping 2 to
    // 1.
    const long long wantX = std::llabs(w * dy / h);
    if (std::llabs(dx) < wantX)
        result.x = static_cast<LONG>(fixedX + (dx < 0 ? -wantX : wantX));
    const long long wantY = std::llabs(dx * h / w);
    if (std::llabs(dy) < wantY)
        result.y = static_cast<LONG>(fixedY + (dy < 0 ? -wantY : wantY));
    return result;
}

BOOL CTlObj::MoveBy(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return FALSE;
    m_rect.OffsetRect(dx, dy);
    return TRUE;
}

BOOL CTlObj::FitToRect(const RECT& rect, int mode, int anchorHandle)
{
    // Only the proportional fit reshapes the rectangle; any other mode
    // takes it as given, a flipped one included.
    if (mode != 1)
        return SetRect(rect);
    CRect target(Normalized(rect));
    const CRect own = GetNormalRect();
    // An empty own rectangle skips the fit and takes the target normalised.
    if (own.Width() > 0 && own.Height() > 0)
    {
        // The largest rectangle of the object's proportions inside the
        // target; 64-bit products keep large labels exact.
        const long long w = own.Width(), h = own.Height();
        long long cx = target.Width(), cy = target.Height();
        // E.g. own 200 by 100 in a 300 by 300 target: 30000 is not above 60000, so cy becomes 150
        // and 150 is left spare across.
        if (cx * h > cy * w)
            cx = cy * w / h;
        else
            cy = cx * h / w;
        const int spareX = target.Width() - static_cast<int>(cx);
        const int spareY = target.Height() - static_cast<int>(cy);
        // The handle's column and row decide which side the spare goes to.
        int dx = 0, dy = 0;
        // Handles 2, 7 and 9 centre the width, 3, 5 and 8 push it right, and others keep it left;
        // rows work likewise, so in the example above handle 9 sets dy to 75 and handles 6 to 8
        // set it to 150.
        switch (anchorHandle)
        {
        case 2:
        case 7:
        case 9:
            dx = spareX / 2;
            break;
        case 3:
        case 5:
        case 8:
            dx = spareX;
            break;
        default:
            break;
        }
        switch (anchorHandle)
        {
        case 4:
        case 5:
        case 9:
            dy = spareY / 2;
            break;
        case 6:
        case 7:
        case 8:
            dy = spareY;
            break;
        default:
            break;
        }
        target = CRect(target.left + dx, target.top + dy, target.left + dx + static_cast<int>(cx),
                       target.top + dy + static_cast<int>(cy));
    }
    return SetRect(target);
}

BOOL CTlObj::SetRect(const RECT& rect)
{
    // Unchanged rectangles answer FALSE, so callers can tell whether anything moved.
    if (m_rect.EqualRect(rect))
        return FALSE;
    m_rect = rect;
    return TRUE;
}

POINT CTlObj::TurnPoint(POINT p, POINT c, int degrees)
{
    // y grows downwards on the label: a positive angle turns from the
    // right towards the bottom, as texts and pictures turn.
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double cs = std::cos(a);
    const double sn = std::sin(a);
    const double dx = static_cast<double>(p.x) - c.x;
    const double dy = static_cast<double>(p.y) - c.y;
    return POINT{static_cast<LONG>(std::lround(c.x + dx * cs - dy * sn)),
                 static_cast<LONG>(std::lround(c.y + dx * sn + dy * cs))};
}

RECT CTlObj::TurnRect(const RECT& rect, POINT c, int degrees)
{
    const POINT p1 = TurnPoint({rect.left, rect.top}, c, degrees);
    const POINT p2 = TurnPoint({rect.right, rect.bottom}, c, degrees);
    // Two opposite corners are turned and normalised, so for quarter turns the result is the
    // turned rectangle.
    return Normalized(RECT{p1.x, p1.y, p2.x, p2.y});
}

BOOL CTlObj::SetRotation(int degrees)
{
    if (!SupportsAttributes(tlattr::kRotation) || degrees == m_nRotation)
        return FALSE;
    // Turned around the centre by the difference from the current angle: going from 90 to 180
    // turns it 90 more.
    m_rect = TurnRect(m_rect, GetNormalRect().CenterPoint(), degrees - m_nRotation);
    m_nRotation = degrees;
    return TRUE;
}

// ---- attributes

void CTlObj::TakeGroups(UINT mask, const LOGPEN& pen, const LOGBRUSH& brush, COLORREF back, int rop,
                        BYTE arrowBegin, BYTE arrowEnd)
{
    // A requested group the object does not support takes defaults: brush style 1, pen style 6
    // width 5, no arrows, colours 0 with a white background, and operation 13.
    const UINT supported = SupportsAttributes(mask);
    if (mask & tlattr::kBrush)
    {
        const bool take = supported & tlattr::kBrush;
        m_logbrush.lbStyle = take ? brush.lbStyle : 1;
        m_logbrush.lbHatch = take ? brush.lbHatch : 0;
    }
    if (mask & tlattr::kPen)
    {
        const bool take = supported & tlattr::kPen;
        m_logpen.lopnStyle = take ? pen.lopnStyle : 6;
        m_logpen.lopnWidth = take ? pen.lopnWidth : POINT{5, 5};
    }
    if (mask & tlattr::kArrows)
    {
        const bool take = supported & tlattr::kArrows;
        m_nArrowBegin = take ? arrowBegin : 0;
        m_nArrowEnd = take ? arrowEnd : 0;
    }
    if (mask & tlattr::kColors)
    {
        const bool take = supported & tlattr::kColors;
        m_logpen.lopnColor = take ? pen.lopnColor : 0;
        m_logbrush.lbColor = take ? brush.lbColor : 0;
        m_crBack = take ? back : 0xFFFFFF;
    }
    if (mask & tlattr::kRop)
        m_nROP = (supported & tlattr::kRop) ? rop : 13;
}

BOOL CTlObj::ApplyPanel(UINT mask, int, CTlPanel* panel)
{
    // After expansion, a mask naming none of the groups changes nothing and answers FALSE.
    mask = tlattr::Expand(mask);
    if ((mask & tlattr::kAllGroups) == 0)
        return FALSE;
    // A null panel means the panel from GetPanel.
    if (panel == nullptr)
        panel = GetPanel();
    TakeGroups(mask, panel->m_logpen, panel->m_logbrush, panel->m_crBack, panel->m_nROP,
               panel->m_nArrowBegin, panel->m_nArrowEnd);
    return TRUE;
}

void CTlObj::StoreToPanel(UINT mask, int which, CTlPanel* panel) const
{
    mask = tlattr::Expand(mask);
    if (panel == nullptr)
        panel = GetPanel();
    // Only groups that both the object and the panel support are written.
    const UINT both = SupportsAttributes(mask) & panel->SupportsAttributes(mask);
    if (both & tlattr::kBrush)
    {
        panel->m_logbrush.lbStyle = m_logbrush.lbStyle;
        panel->m_logbrush.lbHatch = m_logbrush.lbHatch;
    }
    if (both & tlattr::kPen)
    {
        panel->m_logpen.lopnStyle = m_logpen.lopnStyle;
        panel->m_logpen.lopnWidth = m_logpen.lopnWidth;
    }
    if (both & tlattr::kArrows)
    {
        panel->m_nArrowBegin = m_nArrowBegin;
        panel->m_nArrowEnd = m_nArrowEnd;
    }
    if (both & tlattr::kColors)
    {
        // `which` picks the colour as GetColor does: 0 all three, 1 fill, 2 pen, 3 background.
        if (which == 0 || which == 1)
            panel->m_logbrush.lbColor = m_logbrush.lbColor;
        if (which == 0 || which == 2)
            panel->m_logpen.lopnColor = m_logpen.lopnColor;
        if (which == 0 || which == 3)
            panel->m_crBack = m_crBack;
    }
    if (both & tlattr::kRop)
        panel->m_nROP = m_nROP;
}

BOOL CTlObj::CopyAttributes(const CTlObj* from, UINT mask)
{
    // Takes groups as ApplyPanel does, but from another object, with unsupported groups set to
    // defaults rather than copied.
    if (from == nullptr || (mask & tlattr::kAllGroups) == 0)
        return FALSE;
    TakeGroups(mask, from->m_logpen, from->m_logbrush, from->m_crBack, from->m_nROP,
               from->m_nArrowBegin, from->m_nArrowEnd);
    return TRUE;
}

void CTlObj::CopyFrom(const CTlObj& other)
{
    // Attributes go through TakeGroups, so groups this object does not support get defaults; the
    // remaining fields are copied as they are.
    CopyAttributes(&other, tlattr::kAll);
    m_rect = other.m_rect;
    m_nRotation = other.m_nRotation;
    m_nMergeField = other.m_nMergeField;
    m_nKind = other.m_nKind;
    m_pOwner = other.m_pOwner;
    m_pDoc = other.m_pDoc;
    m_bState = other.m_bState;
    m_nFlags = other.m_nFlags;
    m_strName = other.m_strName;
    m_nAnchor = other.m_nAnchor;
    m_bChanged = other.m_bChanged;
    m_varValue = other.m_varValue;
    m_dwExtra = other.m_dwExtra;
}

CTlObj* CTlObj::Clone() const
{
    // Every class's record holds all that a copy needs; going through it
    // keeps one piece of code per class instead of a copy routine beside
    // each record. The common part is then copied as it stands.
    std::unique_ptr<CObject> created(GetRuntimeClass()->CreateObject());
    auto* copy = dynamic_cast<CTlObj*>(created.get());
    if (copy == nullptr)
        return nullptr;
    // The record is written to memory and read back with the same string rule, using the class's
    // schema less the versionable bit as the reader's schema.
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        out.SetStringRule(CArchive::StringRule::older);
        const_cast<CTlObj*>(this)->Serialize(out);
        out.Close();
    }
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    in.SetStringRule(CArchive::StringRule::older);
    in.SetObjectSchema(GetRuntimeClass()->m_wSchema & ~VERSIONABLE_SCHEMA);
    copy->Serialize(in);
    // The copy is whole: a reader rewrites the older drawing modes of a
    // file (operations 9 and 8, the first pattern cell), a copy keeps them.
    copy->CopyBaseFields(*this);
    // Ownership is let go only once the copy is read; an exception from the archive leaves
    // unique_ptr to delete it.
    created.release();
    return copy;
}

void CTlObj::CopyBaseFields(const CTlObj& other)
{
    m_rect = other.m_rect;
    m_nKind = other.m_nKind;
    m_nMergeField = other.m_nMergeField;
    m_pOwner = other.m_pOwner;
    m_pDoc = other.m_pDoc;
    m_nRotation = other.m_nRotation;
    m_bState = other.m_bState;
    m_nFlags = other.m_nFlags;
    m_strName = other.m_strName;
    m_nAnchor = other.m_nAnchor;
    m_dwExtra = other.m_dwExtra;
    m_logpen = other.m_logpen;
    m_logbrush = other.m_logbrush;
    m_crBack = other.m_crBack;
    m_nROP = other.m_nROP;
    m_nArrowBegin = other.m_nArrowBegin;
    m_nArrowEnd = other.m_nArrowEnd;
    m_bChanged = other.m_bChanged;
    m_varValue = other.m_varValue;
}

CTlObj* CTlObj::GetTopOwner() const
{
    // The outermost owner, or nullptr for an object with no owner.
    CTlObj* top = m_pOwner;
    while (top && top->m_pOwner)
        top = top->m_pOwner;
    return top;
}

// ---- queries

int CTlObj::QueryState(int code, int, void* out)
{
    // Codes 1 and 33 answer 1; 5 copies the rectangle to `out` and answers 0; 15 tells whether it
    // is bound; 16 whether the rectangle is empty; 36 answers 0 only when empty and unbound; any
    // other code answers 0.
    switch (code)
    {
    case 1:
    case 33:
        return 1;
    case 5:
        if (out)
            *static_cast<RECT*>(out) = m_rect;
        return 0;
    case 15:
        return IsBound() ? 1 : 0;
    case 16:
        return GetNormalRect().IsRectEmpty() ? 1 : 0;
    case 36:
        return (GetNormalRect().IsRectEmpty() && !IsBound()) ? 0 : 1;
    default:
        return 0;
    }
}

void CTlObj::Invalidate(ILabelView* view)
{
    // With neither a view nor a document, nothing is invalidated.
    if (view != nullptr)
        InvalidateInView(*view, GetNormalRect());
    else if (m_pDoc != nullptr)
        m_pDoc->UpdateObjectViews(this);
}

void CTlObj::InvalidateInView(ILabelView& view, const CRect& label)
{
    CRect device = view.LabelToDevice(label);
    device.NormalizeRect();
    // Drawings that can reach past their rectangle get a wider border.
    const int border = view.IsEnlargedInvalidation() || QueryState(23) != 0 ? 5 : 1;
    device.InflateRect(border, border);
    view.InvalidateDevice(device);
}

BOOL CTlObj::ReplaceData(CFile* file, int, const BYTE*)
{
    // This class's QueryState answers 0 for code 22, so this answers FALSE unless a class answers
    // 85; a file is never taken here.
    if (file != nullptr || QueryState(22) != 85)
        return FALSE;
    m_bChanged = 1;
    return TRUE;
}

BOOL CTlObj::SetMergeField(int field)
{
    // Negative field numbers become 0, unbound.
    m_nMergeField = std::max(0, field);
    return TRUE;
}

void CTlObj::FillFromMergeField(const ILabelMergeFields& fields, BOOL names)
{
    // The field number is 1-based while GetMergeFieldText takes an index from 0, so field 1 reads
    // index 0.
    if (IsBound())
        SetText(fields.GetMergeFieldText(m_nMergeField - 1, names));
}

CString CTlObj::GetTypeName() const
{
    return objectstrings::Load(objectstrings::kObject);
}

CString CTlObj::GetDescription(int what) const
{
    if (what == 0)
        return GetTypeName();
    if (what == 2)
        return objectstrings::KindName(m_nKind);
    return CString();
}

COLORREF CTlObj::GetColor(int which) const
{
    // 1 is the fill colour, 2 the pen colour, and any other value the background.
    return which == 1 ? m_logbrush.lbColor : which == 2 ? m_logpen.lopnColor : m_crBack;
}

COLORREF CTlObj::SetColor(int which, COLORREF color)
{
    COLORREF& slot = which == 1 ? m_logbrush.lbColor : which == 2 ? m_logpen.lopnColor : m_crBack;
    const COLORREF old = slot;
    slot = color;
    return old;
}

BOOL CTlObj::WriteIni(BOOL enabled, LPCSTR file, LPCSTR section, IniExportContext& context)
{
    // Disabled objects write nothing and answer FALSE.
    if (!enabled)
        return FALSE;
    BOOL ok = TRUE;
    const CRect r = GetNormalRect();
    CString text;
    text.Format("%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    // Each key is tried even after one fails; the answer is FALSE if any write failed.
    ok &= WritePrivateProfileString(section, "Rect", text.GetString(), file) ? TRUE : FALSE;
    if (IsBound())
        ok &= WritePrivateProfileString(section, "FieldName", "", file) ? TRUE : FALSE;
    if (!m_strName.IsEmpty())
        ok &= WritePrivateProfileString(section, "ObjectName", m_strName.GetString(), file) ? TRUE
                                                                                            : FALSE;
    if (m_nFlags & 1)
        ok &= WritePrivateProfileString(section, "Lock", "1", file) ? TRUE : FALSE;
    // This class's QueryState answers 0 for code 30, so the anchor is written unless a class
    // answers 1.
    if (QueryState(30, context.pageValue) != 1)
    {
        text.Format("%d", m_nAnchor);
        ok &= WritePrivateProfileString(section, "Anchor", text.GetString(), file) ? TRUE : FALSE;
    }
    return ok;
}

bool CTlObj::ReadImportStart(CFile* file, int version, const BYTE* header, BYTE* record)
{
    return flatimport::SkipBytes(file, flatimport::kChunkHeaderSize) &&
           ReadImportRecord(file, version, header, record) != 0;
}

int CTlObj::ReadImportRecord(CFile* file, int, const BYTE* header, BYTE* record)
{
    using namespace flatimport;
    if (!ReadExact(file, record, kCommonRecordSize))
        return 0;
    const int resolution = Le32s(header + kResolutionOffset);
    if (resolution <= 0)
        return 0; // the lengths cannot be converted
    // Lengths scale by 720 over the resolution: at 360, a coordinate of 100 becomes 200.
    const double scale = 720.0 / resolution;
    m_rect = CRect(
        static_cast<int>(Le16s(record + 8) * scale), static_cast<int>(Le16s(record + 10) * scale),
        static_cast<int>(Le16s(record + 12) * scale), static_cast<int>(Le16s(record + 14) * scale));
    const WORD flags = Le16(record + 2);
    // Bit 0x10 turns the object to 270; otherwise it stays at 0.
    m_nRotation = (flags & 0x10) ? 270 : 0;
    // Bit 5 marked a merge binding without naming the field: the object is
    // bound to the first field until the document checks its fields.
    if (flags & 0x20)
        m_nMergeField = 1;
    // The colour index is capped at 4, so colours come from header offsets 82 to 98, four bytes
    // each.
    const WORD colorIndex = std::min<WORD>(Le16(record + 4), 4);
    const COLORREF color = Le32(header + 82 + 4 * colorIndex);
    m_logpen.lopnColor = color;
    m_logbrush.lbColor = color;
    m_crBack = Le32(header + 78);
    return kCommonRecordSize;
}
