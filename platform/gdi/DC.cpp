/*
 * Implements the CDC context on top of a shared CDeviceContext, whose DCState holds the selected
 * objects, mapping, colours, modes and clip. Most calls check Has() first and return a failure
 * value when no device is attached. Most state changes reach the device through Device(), which
 * flushes pending drawing first, while getters read m_device directly. Logical coordinates become
 * device pixels through the state's mapping. The clip is kept as a device-pixel region and pushed
 * to the device with ApplyClip after each change. Handles without an owning CDC get temporary
 * wrappers kept in a shared map until DeleteTempMap.
 */
#include "gdi/DC.h"

#include "gdi/Bitmap.h"
#include "gdi/BitmapHandle.h"
#include "gdi/Brush.h"
#include "gdi/BrushHandle.h"
#include "gdi/DeviceContext.h"
#include "gdi/Font.h"
#include "gdi/FontHandle.h"
#include "gdi/Palette.h"
#include "gdi/PaletteHandle.h"
#include "gdi/Pen.h"
#include "gdi/PenHandle.h"
#include "gdi/Rgn.h"
#include "gdi/RgnHandle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace
{

// Returns the wrapper object for a handle object, or null when that wrapper is not a T.
template <class T> T* Wrap(const std::shared_ptr<CGdiHandle>& object)
{
    return dynamic_cast<T*>(CGdiObject::FromHandleObject(object));
}

LONG Round(double value)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<LONG>(std::lround(value));
}

// Holds the temporary CDC wrappers made by FromHandle, one per HDC, guarded by the mutex.
struct TempDCs
{
    std::mutex mutex;
    std::map<HDC, std::unique_ptr<CDC>> dcs;
};

TempDCs& Temps()
{
    // The map is allocated once and never deleted, so it is never destroyed, even at program exit.
    static TempDCs* temps = new TempDCs;
    return *temps;
}

} // namespace

CDC* CDC::FromHandle(HDC hdc)
{
    // Unknown handles get no wrapper and no map entry.
    if (!CDeviceContext::Lookup(hdc))
        return nullptr;
    TempDCs& temps = Temps();
    std::lock_guard lock(temps.mutex);
    // The first request for a handle creates and attaches its wrapper; later requests return the
    // same object, which stays valid until DeleteTempMap.
    auto& slot = temps.dcs[hdc];
    if (!slot)
    {
        slot = std::make_unique<CDC>();
        slot->Attach(hdc);
    }
    return slot.get();
}

void CDC::DeleteTempMap()
{
    std::map<HDC, std::unique_ptr<CDC>> released;
    {
        TempDCs& temps = Temps();
        std::lock_guard lock(temps.mutex);
        // The map is emptied under the lock, but the wrappers are destroyed when released goes out
        // of scope, after the lock is dropped. Each wrapper's destructor flushes its device
        // through DeleteDC.
        released.swap(temps.dcs);
    }
}

CDC::CDC() = default;

CDC::~CDC()
{
    // Flushes the device's pending drawing and drops this object's reference to it.
    DeleteDC();
}

void CDC::AttachDevice(const std::shared_ptr<CDeviceContext>& device)
{
    m_device = device;
    // Both the output and attribute handles name the same device; m_bPrinting is set by the
    // callers, not here.
    m_hDC = m_hAttribDC = device->GetHandle();
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    DeleteDC();
    // With no source context, or one with no device, the memory context takes the screen's
    // capabilities.
    const CDeviceCaps caps = (dc && dc->Has()) ? dc->m_device->GetCaps() : GetScreenCaps();
    AttachDevice(CDeviceContext::CreateMemory(caps));
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    // Returns FALSE only when nothing is attached.
    if (!m_device)
        return FALSE;
    // Pending drawing is flushed while the device is still held.
    m_device->FlushPending();
    m_device.reset();
    m_hDC = m_hAttribDC = nullptr;
    return TRUE;
}

BOOL CDC::Attach(HDC hdc)
{
    // The handle is looked up before anything is released, so a bad handle leaves the current
    // device attached.
    auto device = CDeviceContext::Lookup(hdc);
    if (!device)
        return FALSE;
    DeleteDC();
    AttachDevice(device);
    m_bPrinting = device->GetCaps().technology == DT_RASPRINTER;
    return TRUE;
}

HDC CDC::Detach()
{
    // The handle is returned even though this object lets go of the device; with nothing attached
    // it is null.
    HDC hdc = m_hDC;
    if (m_device)
        m_device->FlushPending();
    m_device.reset();
    m_hDC = m_hAttribDC = nullptr;
    return hdc;
}

CDeviceContext& CDC::Device() const
{
    // Callers must have checked Has(); the flush makes pending drawing land before the caller
    // reads or changes the device.
    m_device->FlushPending();
    return *m_device;
}

void CDC::Flush()
{
    if (Has())
        m_device->FlushPending();
}

cairo_t* CDC::GetCairoContext()
{
    if (!Has())
        return nullptr;
    // Drawing is begun on the device before its Cairo context is handed out.
    Device().BeginDraw();
    return m_device->Cairo();
}

// ---- Objects ---------------------------------------------------------------

CPen* CDC::SelectObject(CPen* pen)
{
    if (!Has() || pen == nullptr)
        return nullptr;
    auto object = std::dynamic_pointer_cast<CPenHandle>(pen->GetHandleObject());
    if (!object)
        return nullptr;
    DCState& state = Device().State();
    // The new handle object becomes the selection, and the one it replaces is returned as its
    // wrapper.
    auto previous = std::exchange(state.pen, object);
    return Wrap<CPen>(previous);
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    if (!Has() || brush == nullptr)
        return nullptr;
    auto object = std::dynamic_pointer_cast<CBrushHandle>(brush->GetHandleObject());
    if (!object)
        return nullptr;
    DCState& state = Device().State();
    auto previous = std::exchange(state.brush, object);
    return Wrap<CBrush>(previous);
}

CFont* CDC::SelectObject(CFont* font)
{
    if (!Has() || font == nullptr)
        return nullptr;
    auto object = std::dynamic_pointer_cast<CFontHandle>(font->GetHandleObject());
    if (!object)
        return nullptr;
    DCState& state = Device().State();
    auto previous = std::exchange(state.font, object);
    return Wrap<CFont>(previous);
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    if (!Has() || bitmap == nullptr)
        return nullptr;
    auto object = std::dynamic_pointer_cast<CBitmapHandle>(bitmap->GetHandleObject());
    if (!object)
        return nullptr;
    bool ok = false;
    // The device decides whether the bitmap can be selected and reports it in ok; a refusal
    // returns null.
    auto previous = Device().SelectBitmap(object, ok);
    return ok ? Wrap<CBitmap>(previous) : nullptr;
}

int CDC::SelectObject(CRgn* region)
{
    return SelectClipRgn(region);
}

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    if (!Has() || object == nullptr)
        return nullptr;
    // Goes through the handle form so that the object's own type picks the state slot it replaces.
    HGDIOBJ previous = SelectObject(object->GetSafeHandle());
    return previous ? CGdiObject::FromHandle(previous) : nullptr;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ handle)
{
    if (!Has())
        return nullptr;
    const auto object = CGdiHandle::Lookup(handle);
    if (!object)
        return nullptr;
    DCState& state = Device().State();
    std::shared_ptr<CGdiHandle> previous;
    switch (object->GetType())
    {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        // Extended pens share the pen slot.
        previous = std::exchange(state.pen, std::static_pointer_cast<CPenHandle>(object));
        break;
    case OBJ_BRUSH:
        previous = std::exchange(state.brush, std::static_pointer_cast<CBrushHandle>(object));
        break;
    case OBJ_FONT:
        previous = std::exchange(state.font, std::static_pointer_cast<CFontHandle>(object));
        break;
    case OBJ_BITMAP:
    {
        bool ok = false;
        previous = m_device->SelectBitmap(std::static_pointer_cast<CBitmapHandle>(object), ok);
        if (!ok)
            return nullptr;
        break;
    }
    case OBJ_REGION:
    {
        CRgn region;
        // The handle is lent to a local CRgn for SelectClipRgn and detached before that wrapper
        // goes out of scope.
        region.Attach(handle);
        const int type = SelectClipRgn(&region);
        region.Detach();
        // As in Win32, a region selection answers with the clip's region type cast to a handle,
        // not with a previous object.
        return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(type));
    }
    default:
        return nullptr;
    }
    // The previous object must outlive this answer: keep it in the
    // temporary map unless it has an owner or is a stock object.
    CGdiObject::FromHandleObject(previous);
    return previous->GetHandle();
}

CGdiObject* CDC::SelectStockObject(int index)
{
    // Stock objects go through the handle form like any other handle.
    HGDIOBJ previous = SelectObject(::GetStockObject(index));
    return previous ? CGdiObject::FromHandle(previous) : nullptr;
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL)
{
    // The BOOL argument is ignored; the palette only replaces the state's palette slot.
    if (!Has() || palette == nullptr)
        return nullptr;
    auto object = std::dynamic_pointer_cast<CPaletteHandle>(palette->GetHandleObject());
    if (!object)
        return nullptr;
    DCState& state = Device().State();
    auto previous = std::exchange(state.palette, object);
    return Wrap<CPalette>(previous);
}

CPen* CDC::GetCurrentPen() const
{
    return Has() ? Wrap<CPen>(m_device->State().pen) : nullptr;
}

CBrush* CDC::GetCurrentBrush() const
{
    return Has() ? Wrap<CBrush>(m_device->State().brush) : nullptr;
}

CFont* CDC::GetCurrentFont() const
{
    return Has() ? Wrap<CFont>(m_device->State().font) : nullptr;
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return Has() && m_device->State().bitmap ? Wrap<CBitmap>(m_device->State().bitmap) : nullptr;
}

HGDIOBJ CDC::GetCurrentObject(UINT type) const
{
    if (!Has())
        return nullptr;
    const DCState& state = m_device->State();
    switch (type)
    {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        // Pen, brush, font and palette are dereferenced without a check, so these slots must hold
        // an object whenever a device is attached; only the bitmap slot may be empty.
        return state.pen->GetHandle();
    case OBJ_BRUSH:
        return state.brush->GetHandle();
    case OBJ_FONT:
        return state.font->GetHandle();
    case OBJ_BITMAP:
        return state.bitmap ? state.bitmap->GetHandle() : nullptr;
    case OBJ_PAL:
        return state.palette->GetHandle();
    default:
        return nullptr;
    }
}

int CDC::SaveDC()
{
    return Has() ? m_device->Save() : 0;
}

BOOL CDC::RestoreDC(int savedDC)
{
    return Has() && m_device->Restore(savedDC);
}

// ---- Capabilities and mapping ----------------------------------------------

int CDC::GetDeviceCaps(int index) const
{
    return Has() ? m_device->GetCaps().Get(index) : 0;
}

int CDC::SetMapMode(int mode)
{
    if (!Has())
        return 0;
    CDeviceContext& device = Device();
    // The device's logical DPI is passed so the mapping can derive its scale for the chosen mode.
    return device.State().mapping.SetMode(mode, device.GetCaps().logPixelsX,
                                          device.GetCaps().logPixelsY);
}

int CDC::GetMapMode() const
{
    return Has() ? m_device->State().mapping.GetMode() : 0;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    if (!Has())
        return CPoint();
    CMapping& mapping = Device().State().mapping;
    const CPoint previous(mapping.GetWindowOrg());
    mapping.SetWindowOrg(x, y);
    return previous;
}

CPoint CDC::GetWindowOrg() const
{
    return Has() ? CPoint(m_device->State().mapping.GetWindowOrg()) : CPoint();
}

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    const CPoint previous = GetWindowOrg();
    SetWindowOrg(previous.x + dx, previous.y + dy);
    return previous;
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    if (!Has())
        return CSize();
    CDeviceContext& device = Device();
    CMapping& mapping = device.State().mapping;
    const CSize previous(mapping.GetWindowExt());
    // When the mapping refuses the extent, an empty size is returned instead of the previous one.
    if (!mapping.SetWindowExt(cx, cy, device.GetCaps().logPixelsX, device.GetCaps().logPixelsY))
        return CSize();
    return previous;
}

CSize CDC::GetWindowExt() const
{
    return Has() ? CSize(m_device->State().mapping.GetWindowExt()) : CSize();
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    const CSize previous = GetWindowExt();
    // A zero denominator fails with an empty size and changes nothing. Otherwise an extent of 1000
    // scaled by 3/2 becomes MulDiv(1000, 3, 2) = 1500.
    if (xDenom == 0 || yDenom == 0)
        return CSize();
    SetWindowExt(MulDiv(previous.cx, xNum, xDenom), MulDiv(previous.cy, yNum, yDenom));
    return previous;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    if (!Has())
        return CPoint();
    CMapping& mapping = Device().State().mapping;
    const CPoint previous(mapping.GetViewportOrg());
    mapping.SetViewportOrg(x, y);
    return previous;
}

CPoint CDC::GetViewportOrg() const
{
    return Has() ? CPoint(m_device->State().mapping.GetViewportOrg()) : CPoint();
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    const CPoint previous = GetViewportOrg();
    SetViewportOrg(previous.x + dx, previous.y + dy);
    return previous;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    if (!Has())
        return CSize();
    CDeviceContext& device = Device();
    CMapping& mapping = device.State().mapping;
    const CSize previous(mapping.GetViewportExt());
    if (!mapping.SetViewportExt(cx, cy, device.GetCaps().logPixelsX, device.GetCaps().logPixelsY))
        return CSize();
    return previous;
}

CSize CDC::GetViewportExt() const
{
    return Has() ? CSize(m_device->State().mapping.GetViewportExt()) : CSize();
}

CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    const CSize previous = GetViewportExt();
    if (xDenom == 0 || yDenom == 0)
        return CSize();
    SetViewportExt(MulDiv(previous.cx, xNum, xDenom), MulDiv(previous.cy, yNum, yDenom));
    return previous;
}

void CDC::LPtoDP(LPPOINT points, int count) const
{
    if (!Has() || points == nullptr)
        return;
    // Each point is mapped on its own, in place, through the current mapping.
    for (int i = 0; i < count; ++i)
        points[i] = m_device->State().mapping.LPtoDP(points[i]);
}

void CDC::LPtoDP(LPRECT rect) const
{
    // A RECT is read as two POINTs, left-top and right-bottom, and both are mapped.
    LPtoDP(reinterpret_cast<LPPOINT>(rect), 2);
}

void CDC::LPtoDP(SIZE* size) const
{
    if (!Has() || size == nullptr)
        return;
    const CMapping& m = m_device->State().mapping;
    // Sizes use the absolute scale so they stay positive when an axis is flipped. With a scale of
    // -0.5, a width of 7 becomes 3.5, rounded to 4.
    size->cx = Round(size->cx * std::abs(m.ScaleX()));
    size->cy = Round(size->cy * std::abs(m.ScaleY()));
}

void CDC::DPtoLP(LPPOINT points, int count) const
{
    if (!Has() || points == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        points[i] = m_device->State().mapping.DPtoLP(points[i]);
}

void CDC::DPtoLP(LPRECT rect) const
{
    DPtoLP(reinterpret_cast<LPPOINT>(rect), 2);
}

void CDC::DPtoLP(SIZE* size) const
{
    if (!Has() || size == nullptr)
        return;
    const CMapping& m = m_device->State().mapping;
    // This is the inverse of the size mapping: a width of 4 at scale 0.5 becomes 8.
    size->cx = Round(size->cx / std::abs(m.ScaleX()));
    size->cy = Round(size->cy / std::abs(m.ScaleY()));
}

// ---- Colours and modes -----------------------------------------------------

COLORREF CDC::SetTextColor(COLORREF color)
{
    if (!Has())
        return CLR_INVALID;
    // Returns the colour it replaces; CLR_INVALID means no device.
    return std::exchange(Device().State().textColor, color);
}

COLORREF CDC::GetTextColor() const
{
    return Has() ? m_device->State().textColor : CLR_INVALID;
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    if (!Has())
        return CLR_INVALID;
    return std::exchange(Device().State().bkColor, color);
}

COLORREF CDC::GetBkColor() const
{
    return Has() ? m_device->State().bkColor : CLR_INVALID;
}

int CDC::SetBkMode(int mode)
{
    // Modes other than OPAQUE and TRANSPARENT fail with 0 and change nothing.
    if (!Has() || (mode != OPAQUE && mode != TRANSPARENT))
        return 0;
    return std::exchange(Device().State().bkMode, mode);
}

int CDC::GetBkMode() const
{
    return Has() ? m_device->State().bkMode : 0;
}

UINT CDC::SetTextAlign(UINT flags)
{
    if (!Has())
        return GDI_ERROR;
    // Flags outside TA_MASK are dropped before storing.
    return std::exchange(Device().State().textAlign, flags & TA_MASK);
}

UINT CDC::GetTextAlign() const
{
    return Has() ? m_device->State().textAlign : GDI_ERROR;
}

int CDC::SetPolyFillMode(int mode)
{
    if (!Has() || (mode != ALTERNATE && mode != WINDING))
        return 0;
    return std::exchange(Device().State().polyFillMode, mode);
}

int CDC::GetPolyFillMode() const
{
    return Has() ? m_device->State().polyFillMode : 0;
}

int CDC::SetStretchBltMode(int mode)
{
    // Only modes from BLACKONWHITE to HALFTONE are accepted; 0 means failure.
    if (!Has() || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(Device().State().stretchMode, mode);
}

int CDC::GetStretchBltMode() const
{
    return Has() ? m_device->State().stretchMode : 0;
}

int CDC::SetROP2(int mode)
{
    // Only R2_BLACK to R2_WHITE are accepted; 0 means failure.
    if (!Has() || mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(Device().State().rop2, mode);
}

int CDC::GetROP2() const
{
    return Has() ? m_device->State().rop2 : 0;
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    if (!Has())
        return CPoint();
    return CPoint(std::exchange(Device().State().brushOrg, POINT{x, y}));
}

CPoint CDC::GetBrushOrg() const
{
    return Has() ? CPoint(m_device->State().brushOrg) : CPoint();
}

int CDC::SetArcDirection(int direction)
{
    if (!Has() || (direction != AD_CLOCKWISE && direction != AD_COUNTERCLOCKWISE))
        return 0;
    return std::exchange(Device().State().arcDirection, direction);
}

int CDC::GetArcDirection() const
{
    return Has() ? m_device->State().arcDirection : 0;
}

// ---- Clipping --------------------------------------------------------------

int CDC::SelectClipRgn(CRgn* region)
{
    return SelectClipRgn(region, RGN_COPY);
}

int CDC::SelectClipRgn(CRgn* region, int mode)
{
    if (!Has())
        return ERROR;
    CDeviceContext& device = Device();
    DCState& state = device.State();
    const CRegion* source = region ? region->GetRegion() : nullptr;
    // A null region, or one with no CRegion, clears the clip, which only RGN_COPY allows.
    if (source == nullptr)
    {
        if (mode != RGN_COPY)
            return ERROR;
        state.clip.reset();
    }
    else
    {
        // With no clip, the whole device counts as the current clip, so RGN_DIFF, for example,
        // subtracts the region from the device bounds.
        const CRegion current = state.clip ? *state.clip : CRegion(device.GetBounds());
        CRegion combined;
        // For RGN_COPY, both operands are the source, so the result is the source alone.
        if (combined.Combine(mode == RGN_COPY ? *source : current, *source, mode) == ERROR)
            return ERROR;
        state.clip = std::move(combined);
    }
    // The device is told of each change before the clip box type is reported.
    device.ApplyClip();
    return GetClipBox(nullptr);
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    if (!Has())
        return ERROR;
    CDeviceContext& device = Device();
    DCState& state = device.State();
    // The rectangle is given in logical units and turned into device pixels through the current
    // mapping.
    const CRegion rect(state.mapping.ToDeviceRect(left, top, right, bottom));
    // With no clip, the rectangle simply becomes the clip; GetClipBox still limits it to the
    // device bounds.
    if (state.clip)
        state.clip->Intersect(rect);
    else
        state.clip = rect;
    device.ApplyClip();
    return GetClipBox(nullptr);
}

int CDC::IntersectClipRect(LPCRECT rect)
{
    return rect ? IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom) : ERROR;
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    if (!Has())
        return ERROR;
    CDeviceContext& device = Device();
    DCState& state = device.State();
    // Subtracting needs a concrete region, so a missing clip first becomes the whole device.
    if (!state.clip)
        state.clip = CRegion(device.GetBounds());
    state.clip->Subtract(CRegion(state.mapping.ToDeviceRect(left, top, right, bottom)));
    device.ApplyClip();
    return GetClipBox(nullptr);
}

int CDC::ExcludeClipRect(LPCRECT rect)
{
    return rect ? ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom) : ERROR;
}

int CDC::OffsetClipRgn(int dx, int dy)
{
    if (!Has())
        return ERROR;
    CDeviceContext& device = Device();
    DCState& state = device.State();
    if (state.clip)
    {
        // The offset is in logical units and is scaled into device pixels keeping its sign: dx =
        // 10 at scale 0.5 moves the clip 5 pixels.
        state.clip->Offset(Round(dx * state.mapping.ScaleX()), Round(dy * state.mapping.ScaleY()));
        device.ApplyClip();
    }
    // With no clip there is nothing to move, and only the box type is reported.
    return GetClipBox(nullptr);
}

int CDC::GetClipBox(LPRECT rect) const
{
    if (!Has())
        return ERROR;
    const DCState& state = m_device->State();
    // The visible area is the device bounds, narrowed by the clip when there is one.
    CRegion visible(m_device->GetBounds());
    if (state.clip)
        visible.Intersect(*state.clip);
    const int type = visible.GetType();
    if (rect != nullptr)
    {
        // An empty area reports the device point (0, 0), mapped back to logical units, for all
        // four sides.
        const RECT box = visible.IsEmpty() ? RECT{0, 0, 0, 0} : visible.GetBounds();
        const POINT topLeft = state.mapping.DPtoLP({box.left, box.top});
        const POINT bottomRight = state.mapping.DPtoLP({box.right, box.bottom});
        *rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    return type;
}

BOOL CDC::PtVisible(int x, int y) const
{
    if (!Has())
        return FALSE;
    const DCState& state = m_device->State();
    const POINT p = state.mapping.LPtoDP({x, y});
    const RECT bounds = m_device->GetBounds();
    // The bounds are half-open: with bounds 0 to 100, x = 99 is inside and x = 100 is not.
    if (p.x < bounds.left || p.y < bounds.top || p.x >= bounds.right || p.y >= bounds.bottom)
        return FALSE;
    return !state.clip || state.clip->Contains(p.x, p.y);
}

BOOL CDC::RectVisible(LPCRECT rect) const
{
    if (!Has() || rect == nullptr)
        return FALSE;
    const DCState& state = m_device->State();
    CRegion visible(m_device->GetBounds());
    if (state.clip)
        visible.Intersect(*state.clip);
    // True when any part of the rectangle, in device pixels, meets the visible area.
    return visible.Intersects(
        state.mapping.ToDeviceRect(rect->left, rect->top, rect->right, rect->bottom));
}

// ---- Documents -------------------------------------------------------------

int CDC::StartDoc(LPCTSTR)
{
    // The document name or DOCINFO is ignored; -1 means no device.
    return Has() ? Device().StartDoc() : -1;
}
int CDC::StartDoc(const DOCINFO*)
{
    return Has() ? Device().StartDoc() : -1;
}
int CDC::StartPage()
{
    return Has() ? Device().StartPage() : -1;
}
int CDC::EndPage()
{
    return Has() ? Device().EndPage() : -1;
}
int CDC::EndDoc()
{
    return Has() ? Device().EndDoc() : -1;
}
int CDC::AbortDoc()
{
    return Has() ? Device().AbortDoc() : -1;
}

// ---- Win32 forms -------------------------------------------------------------

int GetDeviceCaps(HDC hdc, int index)
{
    const auto device = CDeviceContext::Lookup(hdc);
    // Unknown handles give 0 for every index.
    return device ? device->GetCaps().Get(index) : 0;
}

BOOL GdiFlush()
{
    // Hands off to CBitmapHandle::FlushAll and always returns TRUE.
    CBitmapHandle::FlushAll();
    return TRUE;
}
