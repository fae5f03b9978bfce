/*
 * Stores and loads a polygon, polyline or line, builds such shapes from older flat-file records
 * and draws them. Points are kept in their own frame, m_rcPoints, and mapped into the object's
 * rectangle when drawn, so resizing the rectangle stretches the shape without touching the points.
 * AddPointAndRecalc grows frame and rectangle together, so imported points land one-to-one. Closed
 * shapes with a pattern or picture brush are filled through a region in device units before the
 * outline is painted.
 */
#include "objects/PolyObj.h"
#include "objects/ObjectStrings.h"

#include "base/Archive.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Rgn.h"
#include "objects/ImportBytes.h"
#include "objects/PatternStrip.h"
#include "objects/PicturePattern.h"
#include "objects/RecordIo.h"
#include "objects/ShapePainter.h"
#include "objects/TlDrawTools.h"
#include "objects/TlObjList.h"

#include <memory>

#include <algorithm>

IMPLEMENT_SERIAL(CPolyObj, CTlObj, 0)

void CPolyObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        // The record's count is a WORD, so beyond 65535 points only the first 65535 are written;
        // the stored capacity is never below the count.
        const auto count = static_cast<WORD>(std::min<size_t>(m_points.size(), 0xFFFF));
        // Field order: version, type, both arrow kinds, a constant 1, count, capacity, then the
        // frame and the points; loading reads them back in this order.
        ar << kRecordVersion << static_cast<WORD>(m_nPolyType) << m_nArrowBegin << m_nArrowEnd
           << WORD{1} << count << static_cast<WORD>(std::max<int>(m_nCapacity, count));
        StoreRect(ar, m_rcPoints);
        for (WORD i = 0; i < count; ++i)
            ar << m_points[i].x << m_points[i].y;
        return;
    }
    const WORD version = LoadWord(ar);
    m_nPolyType = LoadWord(ar);
    m_nArrowBegin = LoadByte(ar);
    m_nArrowEnd = LoadByte(ar);
    // Records of version 0 get arrow kind 1 at both ends, whatever they store.
    if (version == 0)
        m_nArrowBegin = m_nArrowEnd = 1;
    // The constant word written as 1 is read and dropped.
    LoadWord(ar);
    const WORD count = LoadWord(ar);
    m_nCapacity = LoadWord(ar);
    m_rcPoints = LoadRect(ar);
    // Each point is two 4-byte coordinates; the archive is asked for that room before the vector
    // is sized from a count read from the file.
    ar.RequireAvailable(count, 8);
    m_points.resize(count);
    for (POINT& point : m_points)
        ar >> point.x >> point.y;
}

void CPolyObj::GrowCapacity()
{
    // E.g. 5 points with capacity 5 grow it to 15; a capacity above the size is kept.
    if (m_nCapacity <= static_cast<int>(m_points.size()))
        m_nCapacity = static_cast<int>(m_points.size()) + 10;
}

void CPolyObj::AddPointAndRecalc(POINT point)
{
    // A point equal to the last one is dropped, so no zero-length stretch appears.
    if (!m_points.empty() && m_points.back().x == point.x && m_points.back().y == point.y)
        return;
    GrowCapacity();
    m_points.push_back(point);
    CRect bounds(m_points.front().x, m_points.front().y, m_points.front().x, m_points.front().y);
    for (const POINT& p : m_points)
    {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    // Half the pen width, rounded up (width 5 gives 3), so the stroke lies inside the bounds.
    const int grow = (m_logpen.lopnWidth.x + 1) / 2;
    bounds.InflateRect(grow, grow);
    // Frame and rectangle become equal, so mapping between them leaves the points as they stand.
    m_rcPoints = bounds;
    m_rect = bounds;
}

namespace
{
// Pen style and width as older records keep them.
void TakeImportPen(LOGPEN& pen, int style, int width)
{
    // Style 0 is taken as 6; widths scale by 10/4, so width 4 becomes 10, and negative results
    // become 0.
    pen.lopnStyle = style == 0 ? 6 : static_cast<UINT>(style);
    const int w = std::max(0, width * 10 / 4);
    pen.lopnWidth = {w, w};
}
} // namespace

int CPolyObj::ImportRecord(CFile* file, int version, const BYTE* header)
{
    using namespace flatimport;
    BYTE common[kCommonRecordSize];
    BYTE block[14];
    if (!ReadImportRecord(file, version, header, common) || !ReadExact(file, block, sizeof block))
        return 0;
    // Only a stored 2 keeps type 2; any other value gives a polyline.
    m_nPolyType = Le16s(block + 0) == 2 ? 2 : 1;
    TakeImportPen(m_logpen, Le16s(block + 2), Le16s(block + 4));
    m_nROP = 9;
    const CRect corners = m_rect;
    // Cleared so that the added points alone define frame and rectangle; unless the common
    // record's first word is 4, the shape keeps no points.
    m_rect.SetRectEmpty();
    m_rcPoints.SetRectEmpty();
    m_points.clear();
    if (Le16(common + 0) == 4)
    {
        AddPointAndRecalc({corners.left, corners.top});
        AddPointAndRecalc({corners.right, corners.bottom});
    }
    // Bytes consumed: the common record plus the 14-byte block.
    return kCommonRecordSize + static_cast<int>(sizeof block);
}

int CPolyObj::ImportPolygonShapes(CFile* file, int version, const BYTE* header, CTlObjList& list)
{
    using namespace flatimport;
    CPolyObj model;
    BYTE common[kCommonRecordSize];
    BYTE block[30];
    if (!model.ReadImportRecord(file, version, header, common) ||
        !ReadExact(file, block, sizeof block))
        return 0;
    const CRect frame(Le16s(block + 14), Le16s(block + 16), Le16s(block + 18), Le16s(block + 20));
    const int count = Le16(block + 24);
    std::vector<BYTE> pairs;
    // Four bytes per pair; with a count of 0 or 1 nothing is read and no shape is made.
    if (count > 1 && !ReadBlock(file, static_cast<DWORD>(count) * 4, pairs))
        return 0;
    const CRect target = model.m_rect;
    auto emit = [&](const std::vector<POINT>& run)
    {
        // Two markers in a row hold no list between them.
        if (run.empty())
            return;
        // The attribute groups only: the turn of the record is not among
        // them, the points are placed as they stand.
        auto poly = std::make_unique<CPolyObj>();
        poly->CopyAttributes(&model, tlattr::kAll);
        poly->m_nPolyType = 1;
        TakeImportPen(poly->m_logpen, Le16s(block + 2), Le16s(block + 4));
        poly->m_nROP = 9;
        // Mapped from the stored frame as a shape maps its points.
        for (const POINT& p : run)
            poly->AddPointAndRecalc(MapPoint(p, frame, target));
        list.AddTail(poly.release());
    };
    std::vector<POINT> run;
    for (size_t i = 0; i + 4 <= pairs.size(); i += 4)
    {
        const int x = Le16s(&pairs[i]);
        const int y = Le16s(&pairs[i + 2]);
        // E.g. A, B, marker, C gives one polyline A-B and one holding only C.
        if (x == 0x7FFF && y == 0x7FFF)
        {
            emit(run);
            run.clear();
            continue;
        }
        run.push_back({x, y});
    }
    emit(run);
    // The answer counts the bytes actually read, so a count of 1 adds none.
    return kCommonRecordSize + static_cast<int>(sizeof block) + static_cast<int>(pairs.size());
}

std::vector<POINT> CPolyObj::MapPoints(const RECT& from, const RECT& to) const
{
    std::vector<POINT> mapped(m_points);
    const CRect s = Normalized(from);
    const CRect d = Normalized(to);
    for (POINT& p : mapped)
        p = MapPoint(p, s, d);
    return mapped;
}

void CPolyObj::DrawShape(CDC* dc, const RECT& rect)
{
    const std::vector<POINT> points = MapPoints(m_rcPoints, AdjustForPen(dc, rect));
    if (points.empty())
        return;
    switch (m_nPolyType)
    {
    case 0:
        dc->Polygon(points.data(), static_cast<int>(points.size()));
        break;
    case 1:
        dc->Polyline(points.data(), static_cast<int>(points.size()));
        break;
    default:
        if (points.size() >= 2)
        {
            dc->MoveTo(points[0]);
            dc->LineTo(points[1]);
        }
        break;
    }
}

void CPolyObj::Draw(CDC* dc, UINT flags)
{
    {
        CTlDrawTools tools;
        tools.Select(dc, *this, flags, true);
        const std::vector<POINT> points = MapPoints(m_rcPoints, GetNormalRect());
        const bool picture = CPicturePattern::IsPictureBrush(m_logbrush);
        if (m_nPolyType == 0 && (HasMultiPattern() || picture) && points.size() > 2)
        {
            // Regions are made in device units, so the points are converted first; ALTERNATE
            // leaves areas covered twice by a self-crossing outline unfilled.
            std::vector<POINT> device(points);
            dc->LPtoDP(device.data(), static_cast<int>(device.size()));
            CRgn region;
            region.CreatePolygonRgn(device.data(), static_cast<int>(device.size()), ALTERNATE);
            if (picture)
            {
                // The picture lies from the shape's corner and moves with it.
                CRect corner = GetNormalRect();
                dc->LPtoDP(&corner);
                corner.NormalizeRect();
                CPicturePattern::FillRegion(dc, &region, m_logbrush, corner.TopLeft());
            }
            else
                CPatternStrip::FillRegion(dc, &region, static_cast<int>(m_logbrush.lbHatch));
        }
        // Painted after the pattern or picture fill, so the outline lies on top of it.
        if (!points.empty() && !DrawMasked(dc, flags, GetNormalRect()))
        {
            CShapePainter painter =
                CShapePainter::ForDrawing(dc, flags, m_nArrowBegin, m_nArrowEnd);
            if (m_nPolyType == 0)
                painter.Polygon(points);
            else if (m_nPolyType == 1)
                painter.Polyline(points);
            else if (points.size() >= 2)
                painter.Line(points[0], points[1]);
        }
    }
    // The inner block ends `tools` before the base class draws.
    CTlObj::Draw(dc, flags);
}

CString CPolyObj::GetTypeName() const
{
    using namespace objectstrings;
    // Type 1 is a polyline, 2 a line, any other value a polygon.
    return Load(m_nPolyType == 1 ? kPolyline : m_nPolyType == 2 ? kLine : kPolygon);
}
