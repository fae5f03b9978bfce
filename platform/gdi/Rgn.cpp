/*
 * Runs region operations on the CRgnHandle behind a CRgn, whose CRegion holds the pixels. Each
 * Create call builds a CRegion and gives AttachNew a new handle holding it. Later queries and
 * edits reach that handle through RegionOf, and answer ERROR, FALSE or null, or do nothing, when
 * the object holds no region handle.
 */
#include "gdi/Rgn.h"

#include "gdi/RgnHandle.h"

namespace
{

std::shared_ptr<CRgnHandle> RegionOf(const CGdiObject* object)
{
    // A null object, or a handle that is not a CRgnHandle, gives null; the shared_ptr keeps the
    // handle alive while the caller works on it.
    return object ? std::dynamic_pointer_cast<CRgnHandle>(object->GetHandleObject()) : nullptr;
}

} // namespace

BOOL CRgn::CreateFromRegion(const CRegion& region)
{
    return AttachNew(std::make_shared<CRgnHandle>(region));
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    return CreateFromRegion(CRegion::FromRect(left, top, right, bottom));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return CreateFromRegion(CRegion::FromEllipse(RECT{left, top, right, bottom}));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rect)
{
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height)
{
    return CreateFromRegion(CRegion::FromRoundRect(RECT{left, top, right, bottom}, width, height));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (points == nullptr || count < 2)
        return FALSE;
    // The single count is passed by address as a one-element counts array.
    return CreateFromRegion(CRegion::FromPolygons(points, &count, 1, fillMode));
}

BOOL CRgn::CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode)
{
    if (points == nullptr || counts == nullptr || polygons < 1)
        return FALSE;
    return CreateFromRegion(CRegion::FromPolygons(points, counts, polygons, fillMode));
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    const auto self = RegionOf(this);
    const auto ra = RegionOf(a);
    // RGN_COPY ignores b, so b may be null there: the second operand is simply a again.
    const auto rb = mode == RGN_COPY ? ra : RegionOf(b);
    if (!self || !ra || !rb)
        return ERROR;
    // The operands may be this region: combine copies.
    const CRegion first(ra->GetRegion());
    const CRegion second(rb->GetRegion());
    return self->GetRegion().Combine(first, second, mode);
}

int CRgn::CopyRgn(const CRgn* source)
{
    // A null source, or one without a region, answers ERROR and leaves this region as it was.
    return CombineRgn(source, nullptr, RGN_COPY);
}

int CRgn::OffsetRgn(int x, int y)
{
    const auto self = RegionOf(this);
    if (!self)
        return ERROR;
    self->GetRegion().Offset(x, y);
    return self->GetRegion().GetType();
}

void CRgn::SetRectRgn(int left, int top, int right, int bottom)
{
    // An object without a region handle stays without one; nothing is created here.
    if (const auto self = RegionOf(this))
        self->GetRegion() = CRegion::FromRect(left, top, right, bottom);
}

void CRgn::SetRectRgn(LPCRECT rect)
{
    if (rect)
        SetRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    const auto self = RegionOf(this);
    return self && self->GetRegion().Contains(x, y);
}

BOOL CRgn::RectInRegion(LPCRECT rect) const
{
    const auto self = RegionOf(this);
    return self && rect && self->GetRegion().Intersects(*rect);
}

int CRgn::GetRgnBox(LPRECT rect) const
{
    const auto self = RegionOf(this);
    if (!self)
        return ERROR;
    // A null rect still gets the type, so callers may ask for the type alone.
    if (rect)
        *rect = self->GetRegion().GetBounds();
    return self->GetRegion().GetType();
}

BOOL CRgn::EqualRgn(const CRgn* other) const
{
    const auto self = RegionOf(this);
    const auto that = RegionOf(other);
    // Both objects must hold a region; two objects without one are not equal.
    return self && that && self->GetRegion() == that->GetRegion();
}

const CRegion* CRgn::GetRegion() const
{
    const auto self = RegionOf(this);
    // The pointer refers into the handle: it follows later edits of this region and is valid only
    // while that handle lives.
    return self ? &self->GetRegion() : nullptr;
}

CRgn* CRgn::FromHandle(HRGN handle)
{
    // A handle whose wrapper is not a CRgn gives null.
    return dynamic_cast<CRgn*>(CGdiObject::FromHandle(handle));
}
