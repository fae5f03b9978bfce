/*
 * Implements the objects behind HDC values, drawing with Cairo onto a memory bitmap, a borrowed
 * Cairo context or a paged surface. Each factory builds a context, gives it a target through
 * SetTarget and passes it to Register. Register issues the handle and records it weakly in a
 * process-wide table that Lookup reads and the destructor clears. Lines are deferred: QueueLine
 * collects joined subpaths and FlushPending strokes them, so BeginDraw, Save, Restore,
 * SelectBitmap and the document calls flush first to keep drawing order. Pen, brush and
 * raster-operation settings become Cairo source, stroke and operator settings just before each
 * stroke or fill.
 */
#include "gdi/DeviceContext.h"

#include "gdi/BitmapHandle.h"
#include "gdi/BrushHandle.h"
#include "gdi/FontHandle.h"
#include "gdi/GdiColor.h"
#include "gdi/PaletteHandle.h"
#include "gdi/PenHandle.h"
#include "gdi/StockObjects.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace
{

// The dash patterns of one-pixel pens, in pixels.
const std::vector<double> kDash = {18, 6};
const std::vector<double> kDot = {3, 3};
const std::vector<double> kDashDot = {9, 6, 3, 6};
const std::vector<double> kDashDotDot = {9, 3, 3, 3, 3, 3};

// Registry of live contexts shared by all threads. The mutex guards both fields, last is the most
// recently issued handle value, and the map holds weak pointers so it never keeps a context alive.
struct LiveDevices
{
    std::mutex mutex;
    std::uintptr_t last = 0;
    std::map<HDC, std::weak_ptr<CDeviceContext>> devices;
};

LiveDevices& Devices()
{
    // Allocated once and never freed, so the registry stays usable for contexts destroyed during
    // program exit.
    static LiveDevices* live = new LiveDevices;
    return *live;
}

// The binary raster operations beyond those the rest of the program names.
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_MERGEPEN = 15;

// Cairo takes channels from 0 to 1, so each byte is divided by 255: RGB(255, 128, 0) becomes (1.0,
// 0.502, 0.0).
void SetColor(cairo_t* cr, COLORREF color)
{
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                         GetBValue(color) / 255.0);
}

} // namespace

CDeviceContext::CDeviceContext(Kind kind, const CDeviceCaps& caps) : m_kind(kind), m_caps(caps)
{
    // Every context starts with the stock pen, brush, font and palette and an identity base
    // matrix, which CreateForCairo and CreatePaged then overwrite.
    m_state.pen = stockobjects::DefaultPen();
    m_state.brush = stockobjects::DefaultBrush();
    m_state.font = stockobjects::DefaultFont();
    m_state.palette = stockobjects::DefaultPalette();
    cairo_matrix_init_identity(&m_base);
}

std::shared_ptr<CDeviceContext> CDeviceContext::Register(std::shared_ptr<CDeviceContext> device)
{
    LiveDevices& live = Devices();
    std::lock_guard lock(live.mutex);
    // Handles count up by 4 from 4 (4, 8, 12, ...), so none is null, and a deleted context's value
    // is never issued again.
    live.last += 4;
    device->m_handle = reinterpret_cast<HDC>(live.last);
    live.devices[device->m_handle] = device;
    return device;
}

std::shared_ptr<CDeviceContext> CDeviceContext::Lookup(HDC hdc)
{
    LiveDevices& live = Devices();
    std::lock_guard lock(live.mutex);
    const auto found = live.devices.find(hdc);
    // lock() yields null once the last owner is gone, even before the destructor has erased the
    // entry.
    return found == live.devices.end() ? nullptr : found->second.lock();
}

std::shared_ptr<CDeviceContext> CDeviceContext::CreateMemory(const CDeviceCaps& caps)
{
    std::shared_ptr<CDeviceContext> device(new CDeviceContext(Kind::Memory, caps));
    // A memory context starts on the stock default bitmap and draws into that bitmap's surface.
    device->m_state.bitmap = stockobjects::DefaultBitmap();
    device->SetTarget(cairo_create(device->m_state.bitmap->GetSurface()));
    return Register(device);
}

std::shared_ptr<CDeviceContext> CDeviceContext::CreateForCairo(cairo_t* cr, const CDeviceCaps& caps)
{
    if (cr == nullptr)
        return nullptr;
    std::shared_ptr<CDeviceContext> device(new CDeviceContext(Kind::Cairo, caps));
    // The wrapped context's current matrix becomes the base that ApplyClip reinstates each time.
    cairo_get_matrix(cr, &device->m_base);
    // SetTarget and the destructor destroy m_cr, so a reference of our own is taken and the caller
    // keeps theirs.
    device->SetTarget(cairo_reference(cr));
    return Register(device);
}

std::shared_ptr<CDeviceContext> CDeviceContext::CreatePaged(cairo_surface_t* surface,
                                                            const CDeviceCaps& caps)
{
    if (surface == nullptr)
        return nullptr;
    std::shared_ptr<CDeviceContext> device(new CDeviceContext(Kind::Paged, caps));
    // Kept so that EndDoc, AbortDoc and the destructor can finish it; the destructor releases this
    // reference.
    device->m_pagedSurface = cairo_surface_reference(surface);
    // One device pixel is 72/dpi points, 0.12 at 600 dpi; max(1, ...) keeps a zero resolution from
    // dividing by zero. The translation is in pixel units, so an offset of 100 pixels at 600 dpi
    // moves the origin 12 points.
    cairo_matrix_init_scale(&device->m_base, 72.0 / std::max(1, caps.logPixelsX),
                            72.0 / std::max(1, caps.logPixelsY));
    // Device pixel (0, 0) is the printable area's top left, as on a printer.
    cairo_matrix_translate(&device->m_base, caps.physicalOffsetX, caps.physicalOffsetY);
    device->SetTarget(cairo_create(surface));
    return Register(device);
}

CDeviceContext::~CDeviceContext()
{
    {
        LiveDevices& live = Devices();
        std::lock_guard lock(live.mutex);
        // Unregistered first, so Lookup can no longer reach a context that is being torn down.
        live.devices.erase(m_handle);
    }
    // Pending lines are stroked while m_cr still exists.
    FlushPending();
    // A bitmap still selected here gets its surface written back to its bits and is freed for
    // other contexts.
    if (m_state.bitmap && m_state.bitmap->GetSelectedIn() == this)
    {
        m_state.bitmap->FlushToBits();
        m_state.bitmap->SetSelectedIn(nullptr);
    }
    if (m_cr != nullptr)
    {
        // Undoes the save made in SetTarget, so a wrapped Cairo context is handed back in the
        // state it had.
        cairo_restore(m_cr);
        cairo_destroy(m_cr);
    }
    if (m_pagedSurface != nullptr)
    {
        cairo_surface_finish(m_pagedSurface);
        cairo_surface_destroy(m_pagedSurface);
    }
}

// Takes over cr as a reference the caller gives up; the previous Cairo context is restored and
// destroyed first.
void CDeviceContext::SetTarget(cairo_t* cr)
{
    if (m_cr != nullptr)
    {
        cairo_restore(m_cr);
        cairo_destroy(m_cr);
    }
    m_cr = cr;
    // One saved state under everything this context does, so that its
    // clip can be replaced and a wrapped context is left as it was found.
    cairo_save(m_cr);
    // ApplyClip restores and saves again each time it rebuilds the matrix, antialiasing and clip,
    // so it depends on the save made just above.
    ApplyClip();
    if (m_text)
        m_text->SetAntialias(!IsAliased());
}

cairo_surface_t* CDeviceContext::PixelSurface()
{
    if (m_kind == Kind::Memory)
        return m_state.bitmap ? m_state.bitmap->GetSurface() : nullptr;
    if (m_kind == Kind::Cairo)
    {
        cairo_surface_t* target = cairo_get_target(m_cr);
        const cairo_format_t format = cairo_image_surface_get_format(target);
        // A wrapped context's pixels are addressable only on a 24- or 32-bit image surface under
        // an identity base matrix; paged contexts always answer null.
        const bool identity = m_base.xx == 1 && m_base.yy == 1 && m_base.xy == 0 &&
                              m_base.yx == 0 && m_base.x0 == 0 && m_base.y0 == 0;
        if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE && identity &&
            (format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32))
            return target;
    }
    return nullptr;
}

RECT CDeviceContext::GetBounds() const
{
    if (m_kind == Kind::Memory && m_state.bitmap)
        return {0, 0, m_state.bitmap->GetWidth(), m_state.bitmap->GetHeight()};
    return {0, 0, m_caps.horzRes, m_caps.vertRes};
}

bool CDeviceContext::IsMonochrome() const
{
    return m_kind == Kind::Memory && m_state.bitmap && m_state.bitmap->IsMonochrome();
}

bool CDeviceContext::IsAliased() const
{
    return m_kind == Kind::Memory && m_state.bitmap && m_state.bitmap->WantsAliasedDrawing();
}

COLORREF CDeviceContext::MapColor(COLORREF color) const
{
    // Every colour passes through Plain; only on a monochrome bitmap is it then snapped.
    color = gdicolor::Plain(color);
    return IsMonochrome() ? gdicolor::ToMonochrome(color) : color;
}

void CDeviceContext::BeginDraw()
{
    // Pending lines are stroked first, so they lie under whatever is drawn next.
    FlushPending();
    if (m_kind == Kind::Memory && m_state.bitmap)
        m_state.bitmap->MarkDrawn();
    // Marks the page as holding output, so EndDoc emits it even without EndPage.
    m_pageDirty = true;
}

void CDeviceContext::QueueLine(double x0, double y0, double x1, double y1)
{
    // Dropping zero-length lines keeps every subpath at two points or more, which lets
    // FlushPending look one point back.
    if (x0 == x1 && y0 == y1)
        return;
    // A line starting where the last subpath ends extends it: (0,0)-(10,0) then (10,0)-(10,5)
    // becomes one three-point subpath with a joined corner.
    if (!m_pending.empty() && m_pending.back().back() == std::make_pair(x0, y0))
        m_pending.back().emplace_back(x1, y1);
    else
        m_pending.push_back({{x0, y0}, {x1, y1}});
}

void CDeviceContext::FlushPending()
{
    if (m_pending.empty())
        return;
    const auto lines = std::move(m_pending);
    m_pending.clear();
    if (m_kind == Kind::Memory && m_state.bitmap)
        m_state.bitmap->MarkDrawn();
    m_pageDirty = true;
    const bool cosmetic = !m_state.pen->IsGeometric();
    cairo_new_path(m_cr);
    for (const auto& subpath : lines)
    {
        for (std::size_t i = 0; i < subpath.size(); ++i)
        {
            double x = subpath[i].first;
            double y = subpath[i].second;
            // Only the last point of each subpath is pulled back one pixel along the major axis:
            // from (0,0) to (10,4) the end becomes (9, 3.6).
            if (cosmetic && i + 1 == subpath.size())
            {
                // A one-pixel line leaves out its end pixel.
                const double dx = x - subpath[i - 1].first;
                const double dy = y - subpath[i - 1].second;
                const double major = std::max(std::abs(dx), std::abs(dy));
                x -= dx / major;
                y -= dy / major;
            }
            // Adding 0.5 puts each point at a pixel's centre, so a one-pixel stroke covers whole
            // pixels rather than halves of two.
            if (i == 0)
                cairo_move_to(m_cr, x + 0.5, y + 0.5);
            else
                cairo_line_to(m_cr, x + 0.5, y + 0.5);
        }
    }
    // With a null pen, the collected path is simply discarded.
    if (SetPenSource())
        StrokeWithPen(false);
    cairo_new_path(m_cr);
}

double CDeviceContext::PenDeviceWidth() const
{
    const CPenHandle& pen = *m_state.pen;
    if (!pen.IsGeometric())
        return 1.0;
    // Width 3 at scale 2 gives 6 pixels; width 0 still gives 1.
    return std::max(1.0, pen.GetWidth() * std::abs(m_state.mapping.ScaleX()));
}

std::vector<double> CDeviceContext::PenDashes() const
{
    const CPenHandle& pen = *m_state.pen;
    if (!pen.IsStyled())
        return {};
    std::vector<double> dashes;
    switch (pen.GetStyle())
    {
    case PS_DASH:
        dashes = kDash;
        break;
    case PS_DOT:
        dashes = kDot;
        break;
    case PS_DASHDOT:
        dashes = kDashDot;
        break;
    // PS_DASHDOTDOT and any other styled value take the dash-dot-dot pattern.
    default:
        dashes = kDashDotDot;
        break;
    }
    if (pen.IsGeometric())
    {
        // Geometric dashes grow with the pen: a dot is as long as the pen
        // is wide.
        const double unit = PenDeviceWidth() / 3.0;
        for (double& d : dashes)
            d *= unit;
    }
    return dashes;
}

CDeviceContext::Rop2Scope::Rop2Scope(CDeviceContext& device) : m_device(device)
{
    // Starts from copy-pen behaviour (OVER with the pen's own colour); each case changes only what
    // differs.
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    RopColour colour = RopColour::Own;
    switch (device.m_state.rop2)
    {
    case R2_BLACK:
        colour = RopColour::Black;
        break;
    case R2_WHITE:
        colour = RopColour::White;
        break;
    // Difference with white gives 255 minus each channel underneath, inverting the destination.
    case R2_NOT:
        op = CAIRO_OPERATOR_DIFFERENCE;
        colour = RopColour::White;
        break;
    // For channels of 0 or 255, |a - b| equals a XOR b. Multiply likewise acts as AND and lighten
    // as OR in the cases below.
    case R2_XORPEN:
        op = CAIRO_OPERATOR_DIFFERENCE;
        break;
    case R2_NOTXORPEN:
        op = CAIRO_OPERATOR_DIFFERENCE;
        colour = RopColour::Inverted;
        break;
    case R2_MASKPEN:
        op = CAIRO_OPERATOR_MULTIPLY;
        break;
    case R2_MASKNOTPEN:
        op = CAIRO_OPERATOR_MULTIPLY;
        colour = RopColour::Inverted;
        break;
    case R2_MERGEPEN:
        op = CAIRO_OPERATOR_LIGHTEN;
        break;
    case R2_MERGENOTPEN:
        op = CAIRO_OPERATOR_LIGHTEN;
        colour = RopColour::Inverted;
        break;
    case R2_NOTCOPYPEN:
        colour = RopColour::Inverted;
        break;
    case R2_NOP:
        m_draws = false;
        break;
    default:
        break;
    }
    device.m_ropColour = colour;
    cairo_set_operator(device.m_cr, op);
}

CDeviceContext::Rop2Scope::~Rop2Scope()
{
    // Resets to copy-pen settings rather than to the previous ones, so an inner scope ends an
    // outer scope's effect too.
    m_device.m_ropColour = RopColour::Own;
    cairo_set_operator(m_device.m_cr, CAIRO_OPERATOR_OVER);
}

COLORREF CDeviceContext::RopSourceColor(COLORREF color) const
{
    switch (m_ropColour)
    {
    case RopColour::Inverted:
        // Each channel is flipped: RGB(255, 0, 128) becomes RGB(0, 255, 127).
        return RGB(255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color));
    case RopColour::Black:
        return RGB(0, 0, 0);
    case RopColour::White:
        return RGB(255, 255, 255);
    default:
        return color;
    }
}

bool CDeviceContext::SetPenSource()
{
    const CPenHandle& pen = *m_state.pen;
    if (pen.IsNull())
        return false;
    // The raster operation's colour is applied before the monochrome snap, so a forced or inverted
    // colour still ends as black or white on a monochrome bitmap.
    SetColor(m_cr, MapColor(RopSourceColor(pen.GetColor())));
    cairo_set_line_width(m_cr, PenDeviceWidth());
    if (pen.IsGeometric())
    {
        switch (pen.GetEndCap())
        {
        case PS_ENDCAP_SQUARE:
            cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_SQUARE);
            break;
        case PS_ENDCAP_FLAT:
            cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
            break;
        default:
            cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
            break;
        }
        switch (pen.GetJoin())
        {
        case PS_JOIN_BEVEL:
            cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_BEVEL);
            break;
        case PS_JOIN_MITER:
            cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER);
            break;
        default:
            cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
            break;
        }
    }
    else
    {
        // Square caps cover the first and last pixel whole.
        cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_SQUARE);
        cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER);
    }
    const std::vector<double> dashes = PenDashes();
    // An empty list turns dashing off, and offset 0 restarts the pattern at each stroke.
    cairo_set_dash(m_cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    return true;
}

void CDeviceContext::StrokeWithPen(bool preserve)
{
    // The background stroke keeps the path and sits inside save and restore, so the pen's dashes
    // and colour are back for the stroke over it.
    if (m_state.pen->IsStyled() && m_state.bkMode == OPAQUE)
    {
        cairo_save(m_cr);
        cairo_set_dash(m_cr, nullptr, 0, 0);
        SetColor(m_cr, MapColor(m_state.bkColor));
        cairo_stroke_preserve(m_cr);
        cairo_restore(m_cr);
    }
    if (preserve)
        cairo_stroke_preserve(m_cr);
    else
        cairo_stroke(m_cr);
}

bool CDeviceContext::SetBrushSource()
{
    CBrushHandle::Paint paint;
    paint.textColor = m_state.textColor;
    paint.bkColor = m_state.bkColor;
    paint.opaque = m_state.bkMode == OPAQUE;
    paint.origin = m_state.brushOrg;
    paint.monochrome = IsMonochrome();
    // Under R2_BLACK, any non-null brush fills solid black. Under R2_NOTCOPYPEN, a hatched brush
    // keeps its pattern and only a solid one is inverted.
    if (m_ropColour != RopColour::Own && !m_state.brush->IsNull() &&
        (m_ropColour != RopColour::Inverted || m_state.brush->GetStyle() == BS_SOLID))
    {
        // Forced and inverted colours take solid brushes whole; patterns
        // keep their own colours.
        SetColor(m_cr, MapColor(RopSourceColor(m_state.brush->GetColor())));
        return true;
    }
    cairo_pattern_t* pattern = m_state.brush->CreateCairoPattern(paint);
    if (pattern == nullptr)
        return false;
    cairo_set_source(m_cr, pattern);
    // cairo_set_source holds its own reference, so ours is dropped at once.
    cairo_pattern_destroy(pattern);
    return true;
}

std::shared_ptr<CBitmapHandle>
CDeviceContext::SelectBitmap(const std::shared_ptr<CBitmapHandle>& bitmap, bool& ok)
{
    ok = false;
    // In both refusals, ok stays false and nothing changes.
    if (m_kind != Kind::Memory || !bitmap)
        return nullptr;
    if (bitmap->GetSelectedIn() != nullptr && bitmap->GetSelectedIn() != this)
        return nullptr;
    // Pending lines belong to the old bitmap and are stroked onto it before the switch.
    FlushPending();
    std::shared_ptr<CBitmapHandle> previous = m_state.bitmap;
    if (previous && previous != bitmap && previous->GetSelectedIn() == this)
    {
        previous->FlushToBits();
        previous->SetSelectedIn(nullptr);
    }
    m_state.bitmap = bitmap;
    // Stock bitmaps are never marked as selected, so one may sit in many contexts at once.
    if (!bitmap->IsStock())
        bitmap->SetSelectedIn(this);
    SetTarget(cairo_create(bitmap->AcquireSurface()));
    ok = true;
    return previous;
}

void CDeviceContext::ApplyClip()
{
    // Returning to the state saved in SetTarget drops the previous clip and matrix; saving again
    // leaves one state to return to next time.
    cairo_restore(m_cr);
    cairo_save(m_cr);
    // Clip rectangles are in device pixels, so the base matrix must be in place before they are
    // added.
    cairo_set_matrix(m_cr, &m_base);
    cairo_set_antialias(m_cr, IsAliased() ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
    if (m_state.clip)
    {
        const CRegion& clip = *m_state.clip;
        cairo_new_path(m_cr);
        for (int i = 0; i < clip.GetRectCount(); ++i)
        {
            const RECT r = clip.GetRect(i);
            cairo_rectangle(m_cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        cairo_clip(m_cr);
    }
}

int CDeviceContext::Save()
{
    FlushPending();
    m_saved.push_back(m_state);
    // The new depth, 1 for the first save.
    return static_cast<int>(m_saved.size());
}

bool CDeviceContext::Restore(int level)
{
    FlushPending();
    const int depth = static_cast<int>(m_saved.size());
    // Negative levels count back from the top: with depth 3, -1 picks 3 and -2 picks 2. Levels
    // outside 1..depth fail and change nothing.
    const int target = level < 0 ? depth + level + 1 : level;
    if (target < 1 || target > depth)
        return false;
    DCState restored = m_saved[target - 1];
    m_saved.resize(target - 1);
    // The saved bitmap must be selected for real; if that fails, the current bitmap stays and the
    // rest of the state is still restored.
    if (m_kind == Kind::Memory && restored.bitmap && restored.bitmap != m_state.bitmap)
    {
        bool ok = false;
        SelectBitmap(restored.bitmap, ok);
        if (!ok)
            restored.bitmap = m_state.bitmap;
    }
    m_state = std::move(restored);
    // The restored clip and bitmap may differ, so Cairo's clip and the text antialiasing are
    // brought in line.
    ApplyClip();
    if (m_text)
        m_text->SetAntialias(!IsAliased());
    return true;
}

CTextRenderer& CDeviceContext::Text()
{
    if (!m_text)
    {
        m_text = std::make_unique<CTextRenderer>(m_kind != Kind::Paged);
        if (IsAliased())
            m_text->SetAntialias(false);
    }
    return *m_text;
}

int CDeviceContext::StartDoc()
{
    // StartDoc and StartPage only flush and always report success.
    FlushPending();
    return 1;
}

int CDeviceContext::StartPage()
{
    FlushPending();
    return 1;
}

int CDeviceContext::EndPage()
{
    FlushPending();
    if (m_kind == Kind::Paged)
    {
        cairo_show_page(m_cr);
        m_pageDirty = false;
    }
    return 1;
}

int CDeviceContext::EndDoc()
{
    FlushPending();
    if (m_kind == Kind::Paged)
    {
        // A page drawn but never ended still belongs to the document.
        if (m_pageDirty)
            cairo_show_page(m_cr);
        m_pageDirty = false;
        // The surface status after finishing tells whether the document was written: 1 if so,
        // otherwise -1.
        cairo_surface_flush(m_pagedSurface);
        cairo_surface_finish(m_pagedSurface);
        return cairo_surface_status(m_pagedSurface) == CAIRO_STATUS_SUCCESS ? 1 : -1;
    }
    return 1;
}

int CDeviceContext::AbortDoc()
{
    // Pending lines are thrown away without being stroked.
    m_pending.clear();
    if (m_kind == Kind::Paged)
        cairo_surface_finish(m_pagedSurface);
    return 1;
}
