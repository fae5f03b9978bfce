#include "server/TlDoc.h"

#include "gdi/BmpFile.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "gdi/Pen.h"
#include "gdi/Rgn.h"
#include "objects/ArrangeObj.h"
#include "objects/BitmapObj.h"
#include "objects/LabelGeometry.h"
#include "objects/TableObj.h"
#include "printing/TlPrinterInfo.h"
#include "server/TlDocObjects.h"

// --- Area, drawing, search -------------------------------------------------------

BOOL CTlDoc::GetLabelRect(CRect& rect, CPoint& origin, BOOL fit)
{
    const CLayoutSheet& sheet = m_pages.GetCurrent().m_sheet;
    rect = sheet.GetPaperRect();
    sheet.AdjustRectToMargins(rect);
    origin = rect.TopLeft();
    if (!fit || !sheet.IsContinuous())
    {
        m_cachedRect = rect;
        return TRUE;
    }
    // Continuous tape: the label grows along the feed to hold its objects.
    CRect bounds;
    const int count = GetObjectsBounds(bounds);
    const bool vertical = sheet.IsRotated();
    LONG& farEdge = vertical ? rect.bottom : rect.right;
    if (sheet.GetModelCode() == 0)
    {
        // An ordinary printer has no tape: the objects alone set the length.
        if (count > 0)
            farEdge = std::max(farEdge, vertical ? bounds.bottom : bounds.right);
        m_cachedRect = rect;
        return count;
    }
    // A label printer's tape is at least its page long, and the objects
    // make it longer, up to the longest page the printer takes.
    CRect page, printable;
    sheet.GetPrinterPageRects(page, printable);
    sheet.AdjustRectToMargins(page);
    const long long objectsFar = TapeObjectsFar(origin);
    long long far = std::max<long long>(objectsFar, vertical ? page.bottom : page.right);
    if (const int longest = sheet.GetMaximumLength(); longest > 0)
        far = std::min<long long>(far, longest);
    // The far margin along the feed is the bottom one.
    farEdge = static_cast<LONG>(far + sheet.m_margins.bottom);
    m_cachedRect = rect;
    // The number of objects the tape holds.
    return count;
}

long long CTlDoc::TapeObjectsFar(const CPoint& origin)
{
    // How far along the tape the objects reach; a plain label's lead before
    // its first object is kept after its last one as well.
    const CLayoutSheet& sheet = m_pages.GetCurrent().m_sheet;
    CRect bounds;
    if (GetObjectsBounds(bounds) == 0)
        return 0;
    const bool vertical = sheet.IsRotated();
    long long far = vertical ? bounds.bottom : bounds.right;
    const long long lead = vertical ? bounds.top - origin.y : bounds.left - origin.x;
    if (sheet.IsPlainNonAGKind() && lead > 0)
        far += lead;
    return far;
}

bool CTlDoc::CheckTapeLength()
{
    // The tape grows with its objects up to the longest page the printer
    // makes; a label longer than that would lose what lies past it.
    const CLayoutSheet& sheet = m_pages.GetCurrent().m_sheet;
    const int longest = sheet.GetMaximumLength();
    if (!sheet.IsContinuous() || sheet.GetModelCode() == 0 || longest <= 0)
        return true;
    long long needed = 0;
    const std::vector<CRect> pieces = GetPieceRects();
    if (pieces.empty())
    {
        CRect rect = sheet.GetPaperRect();
        sheet.AdjustRectToMargins(rect);
        needed = TapeObjectsFar(rect.TopLeft());
    }
    else
    {
        for (const CRect& piece : pieces)
            needed =
                std::max<long long>(needed, sheet.IsRotated() ? piece.Height() : piece.Width());
    }
    if (needed <= longest)
        return true;
    CString reason;
    reason.Format("The label is %.1f mm long, but the printer \"%s\" makes labels of at most "
                  "%.1f mm. Nothing was printed; shorten the label or cut it into pieces.",
                  needed * 25.4 / 720, sheet.GetPrinterName().GetString(), longest * 25.4 / 720);
    Fail(reason);
    return false;
}

int CTlDoc::GetObjectsBounds(CRect& bounds, const CRect* area)
{
    return ObjectsBounds(m_pages.GetCurrent().m_objects, bounds, area);
}

int CTlDoc::ObjectsBounds(CTlObjList& objects, CRect& bounds, const CRect* area)
{
    bounds.SetRectEmpty();
    int count = 0;
    for (CTlObj* object : objects)
    {
        if (area != nullptr && !object->Intersects(*area))
            continue;
        bounds = count == 0 ? object->GetNormalRect()
                            : LabelGeometry::UnionRectNormalized(bounds, object->GetNormalRect());
        ++count;
    }
    return bounds.IsRectEmpty() ? 0 : count;
}

void CTlDoc::DrawObjects(CDC* dc, const CRect* clip, int flags)
{
    if (flags == -1)
        flags = 0;
    CLayoutPage& page = m_pages.GetCurrent();
    const CLayoutSheet& sheet = page.m_sheet;
    if (sheet.IsMonochrome())
        flags |= 0x40;
    const bool mono = sheet.IsMonochrome();
    dc->SetTextColor(mono ? sheet.m_crInk : 0);
    dc->SetBkColor(mono ? sheet.m_crPaper : 0xFFFFFF);
    int mode = kOutlinePlain;
    if (sheet.GetFeatureFlags() & 0x1000)
        mode = kOutlinePrinterMedia;
    else if (m_bHasFrame)
        mode = kOutlineScreen;
    DrawLabelOutline(dc, mode | kOutlineClip);
    if (clip != nullptr)
        dc->IntersectClipRect(clip);
    page.m_background.Draw(dc, static_cast<UINT>(flags));
    for (CTlObj* object : page.m_objects)
    {
        UINT objectFlags = static_cast<UINT>(flags);
        if (object->m_bState & 3)
            objectFlags &= ~UINT{2};
        object->Draw(dc, objectFlags);
    }
}

void CTlDoc::DrawLabelOutline(CDC* dc, int mode)
{
    const CLayoutSheet& sheet = m_pages.GetCurrent().m_sheet;
    const CRect paper = sheet.GetPaperRect();
    // The printer's own media colour shows through; elsewhere the paper is
    // painted in its display colour.
    const COLORREF colour =
        (mode & kOutlinePrinterMedia) == kOutlinePrinterMedia || !sheet.IsMonochrome()
            ? 0xFFFFFF
            : sheet.m_crPaper;
    const CLayoutSheet::Shape shape = sheet.GetShape();
    // Die-cut labels have corners rounded by an eighth of the shorter side.
    const int corner = std::min(paper.Width(), paper.Height()) / 4;
    CBrush brush(colour);
    CPen pen((mode & kOutlineScreen) == kOutlineScreen ? PS_SOLID : PS_NULL, 1, RGB(128, 128, 128));
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    switch (shape)
    {
    case CLayoutSheet::kRound:
        dc->Ellipse(&paper);
        break;
    case CLayoutSheet::kDieCut:
        dc->RoundRect(&paper, CPoint(corner, corner));
        break;
    default:
        dc->Rectangle(&paper);
        break;
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    if ((mode & kOutlineClip) == 0 || shape == CLayoutSheet::kRectangle)
        return;
    // Nothing is drawn outside a shaped label; the region is in device units.
    CRect device = paper;
    dc->LPtoDP(&device);
    CSize round(corner, corner);
    dc->LPtoDP(&round);
    CRgn region;
    if (shape == CLayoutSheet::kRound)
        region.CreateEllipticRgnIndirect(&device);
    else
        region.CreateRoundRectRgn(device.left, device.top, device.right, device.bottom, round.cx,
                                  round.cy);
    dc->SelectClipRgn(&region, RGN_AND);
}

void CTlDoc::DrawFieldNumbers(CDC* dc)
{
    for (CTlObj* object : m_pages.GetCurrent().m_objects)
        if (auto* text = dynamic_cast<CFontObj*>(object); text != nullptr && text->IsBound())
            text->DrawFieldNumber(dc, text->m_nMergeField - 1);
}

CTlObj* CTlDoc::ObjectAtPoint(POINT point, const CRuntimeClass* runtimeClass)
{
    // The objects are drawn in list order: the one the user sees at the
    // point is the last that lies under it.
    const CRect spot(point.x, point.y, point.x + 1, point.y + 1);
    CTlObj* top = nullptr;
    for (CTlObj* object : m_pages.GetCurrent().m_objects)
        if (object->Intersects(spot) && (runtimeClass == nullptr || object->IsKindOf(runtimeClass)))
            top = object;
    return top;
}

CTlObj* CTlDoc::NextObjectAtPoint(POINT point, const std::vector<CTlObj*>* exclude, bool backwards,
                                  int code)
{
    const CRect spot(point.x, point.y, point.x + 1, point.y + 1);
    const std::vector<CTlObj*> all(m_pages.GetCurrent().m_objects.begin(),
                                   m_pages.GetCurrent().m_objects.end());
    const int count = static_cast<int>(all.size());
    if (count == 0)
        return nullptr;
    auto under = [&](int i) { return all[static_cast<size_t>(i)]->Intersects(spot) != FALSE; };
    auto wanted = [&](int i)
    {
        CTlObj* object = all[static_cast<size_t>(i)];
        if (!under(i))
            return false;
        if (exclude != nullptr &&
            std::find(exclude->begin(), exclude->end(), object) != exclude->end())
            return false;
        return code == 0 || object->QueryState(code) != 0;
    };
    // The topmost object under the point is the last one drawn.
    int top = -1;
    for (int i = count - 1; i >= 0 && top < 0; --i)
        if (under(i))
            top = i;
    const int step = backwards ? -1 : 1;
    int start;
    if (top >= 0)
        start = top + step;
    else
        start = backwards ? count - 1 : 0;
    // One full turn round the list, starting after the topmost object.
    for (int n = 0; n < count; ++n)
    {
        const int i = ((start + step * n) % count + count) % count;
        if (wanted(i))
            return all[static_cast<size_t>(i)];
    }
    return nullptr;
}

int CTlDoc::RenderResolution(int dpi)
{
    if (dpi > 0)
        return dpi;
    if (const CTlPrinterInfo* printer = m_pages.GetCurrent().m_sheet.GetPrinter())
        dpi = std::min(printer->GetResolutionX(), printer->GetResolutionY());
    return dpi > 0 ? dpi : 96;
}

std::unique_ptr<CDib> CTlDoc::RenderArea(const CRect& area, const std::vector<CTlObj*>* objects,
                                         int dpi, int flags)
{
    // A resolution from the client is capped, and so is the picture: a
    // label is never worth more than this many pixels.
    constexpr int kMaxDpi = 4800;
    constexpr long long kMaxPixels = 64LL * 1024 * 1024;
    if (dpi > kMaxDpi)
        dpi = kMaxDpi;
    const long long w = (static_cast<long long>(area.Width()) * dpi + 360) / 720;
    const long long h = (static_cast<long long>(area.Height()) * dpi + 360) / 720;
    if (w <= 0 || h <= 0 || w * h > kMaxPixels)
    {
        Fail("The label cannot be drawn as a picture of that size.");
        return nullptr;
    }
    CImageDC dc(static_cast<int>(w), static_cast<int>(h), RGB(255, 255, 255), dpi);
    if (!dc.IsValid())
    {
        Fail("No picture could be made for the label.");
        return nullptr;
    }
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(dpi, dpi);
    dc.SetWindowOrg(area.left, area.top);
    dc.SetViewportOrg(0, 0);
    // The colours as the page is drawn in, unless flag bit 1 asks for
    // none; with flag bit 1 the label's outline and background first.
    CLayoutPage& page = m_pages.GetCurrent();
    const CLayoutSheet& sheet = page.m_sheet;
    if ((flags & 2) == 0)
    {
        dc.SetTextColor(sheet.IsMonochrome() ? sheet.m_crInk : 0);
        dc.SetBkColor(sheet.IsMonochrome() ? sheet.m_crPaper : 0xFFFFFF);
    }
    else
    {
        DrawLabelOutline(&dc, kOutlinePlain | kOutlineClip);
        page.m_background.Draw(&dc, sheet.IsMonochrome() ? 0x40 : 0);
    }
    const std::vector<CTlObj*> all(page.m_objects.begin(), page.m_objects.end());
    for (CTlObj* object : objects != nullptr ? *objects : all)
        object->Draw(&dc, sheet.IsMonochrome() ? 0x40 : 0);
    std::unique_ptr<CDib> dib = dc.ToDib();
    if (!dib)
        Fail("No picture could be made for the label.");
    return dib;
}

BOOL CTlDoc::RenderToBitmap(CBitmapObj& bitmap, const std::vector<CTlObj*>* objects, int dpi,
                            int flags)
{
    CRect area;
    if (objects == nullptr || objects->empty() || (flags & 1))
    {
        CPoint origin;
        GetLabelRect(area, origin, TRUE);
    }
    else
    {
        for (CTlObj* object : *objects)
            area = area.IsRectEmpty()
                       ? object->GetNormalRect()
                       : LabelGeometry::UnionRectNormalized(area, object->GetNormalRect());
    }
    const std::unique_ptr<CDib> dib =
        RenderArea(area, objects != nullptr && !objects->empty() ? objects : nullptr,
                   RenderResolution(dpi), flags);
    if (!dib)
        return FALSE;
    std::vector<BYTE> file;
    CString error;
    if (!CBmpFile::Write(*dib, file, error))
    {
        Fail(error);
        return FALSE;
    }
    bitmap.SetBlob(std::move(file));
    bitmap.SetRect(area);
    bitmap.m_pictureRect = area;
    bitmap.m_bChanged = 1;
    return TRUE;
}
