/*
 * Keeps a preview's page mapping and scroll state. PrepareDC turns label units (720 per inch) into
 * device pixels at m_dpi and shifts the result by both scroll positions. Coordinate conversion,
 * painting and hit testing all go through that mapping, so the bars set by SetClientSize and moved
 * by Scroll decide what each of them sees. SetSource clears the pick and both positions but leaves
 * the ranges, so SetClientSize has to follow a change of source or size.
 */
#include "objects/LabelPreview.h"

#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/TlObj.h"
#include "objects/TlObjList.h"

#include <algorithm>

namespace
{
constexpr int kLabelUnitsPerInch = 720;
} // namespace

// A dpi of zero or less falls back to 96, so the extents and MulDiv never scale by zero or a
// negative value.
CLabelPreview::CLabelPreview(ILabelPreviewSource* source, int dpi)
    : m_source(source), m_dpi(dpi > 0 ? dpi : 96)
{
}

void CLabelPreview::SetSource(ILabelPreviewSource* source)
{
    m_source = source;
    m_picked = nullptr;
    m_horz.pos = 0;
    m_vert.pos = 0;
}

SIZE CLabelPreview::GetPageExtent() const
{
    if (m_source == nullptr)
        return SIZE{0, 0};
    const CRect page = m_source->GetPageRect();
    // For example, a page 7200 units wide at 96 dpi is 7200 * 96 / 720 = 960 pixels.
    return SIZE{MulDiv(page.Width(), m_dpi, kLabelUnitsPerInch),
                MulDiv(page.Height(), m_dpi, kLabelUnitsPerInch)};
}

void CLabelPreview::SetClientSize(int width, int height)
{
    const SIZE extent = GetPageExtent();
    const auto set = [](ScrollBar& bar, int content, int page)
    {
        bar.min = 0;
        bar.max = std::max(0, content - 1);
        bar.page = std::max(0, page);
        // The maximum is the last pixel, so the position runs from 0 to content minus page. With
        // content 960 and page 400, max is 959 and pos is held to at most 560. A page wider than
        // the content pins pos to 0.
        bar.pos = std::clamp(bar.pos, bar.min, std::max(bar.min, bar.max - bar.page + 1));
    };
    set(m_horz, extent.cx, width);
    set(m_vert, extent.cy, height);
}

int CLabelPreview::Scroll(bool vertical, int code, int thumb)
{
    ScrollBar& bar = vertical ? m_vert : m_horz;
    // A line is a fifth of the visible page, but at least 32 pixels: a page of 400 gives 80, and a
    // page of 100 gives 32.
    const int line = std::max(bar.page / 5, 32);
    int pos = bar.pos;
    switch (code)
    {
    case kLineUp:
        pos -= line;
        break;
    case kLineDown:
        pos += line;
        break;
    case kPageUp:
        pos -= bar.page;
        break;
    case kPageDown:
        pos += bar.page;
        break;
    case kThumbPosition:
    case kThumbTrack:
        pos = thumb;
        break;
    case kTop:
        pos = bar.min;
        break;
    case kBottom:
        pos = bar.max;
        break;
    default:
        return 0;
    }
    // This is the same clamp as in SetClientSize, with std::max applied last. So kBottom actually
    // stops at max - page + 1, and the position falls to min when the page exceeds the content.
    pos = std::max(bar.min, std::min(pos, bar.max - bar.page + 1));
    const int moved = pos - bar.pos;
    bar.pos = pos;
    return moved;
}

int CLabelPreview::Wheel(int delta)
{
    // The division truncates: a delta of 120 gives -1 and scrolls up, while a delta of 60 gives 0
    // and scrolls down.
    return Scroll(true, -delta / 120 >= 0 ? kLineDown : kLineUp);
}

void CLabelPreview::PrepareDC(CDC* dc) const
{
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(kLabelUnitsPerInch, kLabelUnitsPerInch);
    dc->SetViewportExt(m_dpi, m_dpi);
    const CRect page = m_source ? m_source->GetPageRect() : CRect();
    // The page's top-left corner lands on the device origin, and the viewport origin then shifts
    // everything by the scroll positions.
    dc->SetWindowOrg(page.left, page.top);
    dc->SetViewportOrg(-m_horz.pos, -m_vert.pos);
}

void CLabelPreview::DeviceToLogical(POINT* points, int count) const
{
    // The 1 x 1 memory context only carries the mapping for the conversion; nothing is drawn on
    // it.
    CImageDC dc(1, 1);
    PrepareDC(&dc);
    dc.DPtoLP(points, count);
}

POINT CLabelPreview::DeviceToLogical(POINT point) const
{
    DeviceToLogical(&point, 1);
    return point;
}

CRect CLabelPreview::LogicalToDevice(POINT a, POINT b) const
{
    CImageDC dc(1, 1);
    PrepareDC(&dc);
    POINT points[2] = {a, b};
    dc.LPtoDP(points, 2);
    CRect rect(points[0], points[1]);
    rect.NormalizeRect();
    return rect;
}

void CLabelPreview::Paint(CDC* target, const CRect& update, COLORREF workspace) const
{
    if (update.IsRectEmpty())
        return;
    CImageDC memory(update.Width(), update.Height(), workspace, m_dpi);
    if (!memory.IsValid())
        return;
    if (m_source != nullptr)
    {
        const int saved = memory.SaveDC();
        PrepareDC(&memory);
        // The memory bitmap covers only `update`, so the origin also moves by the update's corner,
        // which puts client pixel (update.left, update.top) at bitmap pixel 0,0.
        const CPoint origin(-m_horz.pos - update.left, -m_vert.pos - update.top);
        memory.SetViewportOrg(origin);
        m_source->DrawPage(&memory);
        memory.RestoreDC(saved);
    }
    target->BitBlt(update.left, update.top, update.Width(), update.Height(), &memory, 0, 0,
                   SRCCOPY);
}

CTlObj* CLabelPreview::ObjectAt(POINT logical, const CTlObj* exclude) const
{
    if (m_source == nullptr)
        return nullptr;
    // A one-unit rectangle at the point stands for the point in the Intersects test.
    const CRect spot(logical.x, logical.y, logical.x + 1, logical.y + 1);
    // The first match in list order wins, and that is the object drawn first among those under the
    // point.
    for (CTlObj* object : m_source->GetObjects())
        if (object != exclude && object->Intersects(spot))
            return object;
    return nullptr;
}

CLabelPreview::PickNotification CLabelPreview::LeftButtonDown(POINT client)
{
    const POINT logical = DeviceToLogical(client);
    // Skipping the current pick first lets repeated clicks on overlapping objects move on to the
    // next one. When only the picked object lies there, the second search finds it again. A click
    // on empty ground clears the pick.
    CTlObj* found = ObjectAt(logical, m_picked);
    if (found == nullptr)
        found = ObjectAt(logical, nullptr);
    m_picked = found;
    return PickNotification{kPicked, found, logical};
}

CLabelPreview::PickNotification CLabelPreview::DoubleClick(POINT client) const
{
    // This reports the object picked by the preceding LeftButtonDown, not a new hit test at the
    // point.
    return PickNotification{kDoubleClicked, m_picked, DeviceToLogical(client)};
}
