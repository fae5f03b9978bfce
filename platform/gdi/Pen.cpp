/*
 * Builds pen objects. The CPen members attach a new CPenHandle to the wrapper, while the free
 * CreatePen and ExtCreatePen register one with CGdiHandle and return its handle. A plain pen goes
 * through a LOGPEN whose width sits in the x field. An extended pen takes the brush's colour, or
 * black for a BS_NULL brush.
 */
#include "gdi/Pen.h"

#include "gdi/PenHandle.h"

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    // LOGPEN keeps the width in the x member of a POINT, and y is always 0.
    const LOGPEN pen{static_cast<UINT>(style), POINT{width, 0}, color};
    return CreatePenIndirect(&pen);
}

BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int, const DWORD*)
{
    // A negative width is refused here rather than being cast to DWORD.
    if (brush == nullptr || width < 0)
        return FALSE;
    return AttachNew(
        std::make_shared<CPenHandle>(static_cast<DWORD>(style), static_cast<DWORD>(width),
                                     brush->lbStyle == BS_NULL ? RGB(0, 0, 0) : brush->lbColor));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* pen)
{
    if (pen == nullptr)
        return FALSE;
    return AttachNew(std::make_shared<CPenHandle>(*pen));
}

int CPen::GetLogPen(LOGPEN* pen) const
{
    const auto object = GetHandleObject();
    // Returns 0 for a missing handle or for an extended pen, which only GetExtLogPen reads. The
    // object's type is what tells the two kinds apart.
    if (!object || object->GetType() != OBJ_PEN)
        return 0;
    return object->GetObjectData(sizeof *pen, pen);
}

int CPen::GetExtLogPen(EXTLOGPEN* pen) const
{
    const auto object = GetHandleObject();
    if (!object || object->GetType() != OBJ_EXTPEN)
        return 0;
    return object->GetObjectData(sizeof *pen, pen);
}

CPen* CPen::FromHandle(HPEN handle)
{
    // dynamic_cast gives null when the handle maps to no object or to one that is not a CPen.
    return dynamic_cast<CPen*>(CGdiObject::FromHandle(handle));
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    const LOGPEN pen{static_cast<UINT>(style), POINT{width, 0}, color};
    return static_cast<HPEN>(CGdiHandle::Register(std::make_shared<CPenHandle>(pen)));
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*)
{
    // Unlike CPen::CreatePen, this path does not check the width; the DWORD is passed on as given.
    if (brush == nullptr)
        return nullptr;
    return static_cast<HPEN>(CGdiHandle::Register(std::make_shared<CPenHandle>(
        style, width, brush->lbStyle == BS_NULL ? RGB(0, 0, 0) : brush->lbColor)));
}
