/*
 * Gives GDI handles their C++ owners on top of the handle table. An owning wrapper registers or
 * attaches a handle object, marks itself as its owner, and on destruction or DeleteObject clears
 * that mark and removes the handle from the table. FromHandleObject answers the owner when there
 * is one; otherwise it keeps one temporary wrapper per handle object in a process-wide map. Each
 * temporary holds a shared reference to its object, so the object outlives the deletion of its
 * handle. Temporaries never delete their handle, and DeleteTempMap frees them all at once.
 */
#include "gdi/GdiObject.h"

#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/Font.h"
#include "gdi/Palette.h"
#include "gdi/Pen.h"
#include "gdi/Rgn.h"

#include <map>
#include <mutex>

namespace
{

// Temporary wrappers keyed by the handle object's address; an entry is reused by later FromHandle
// calls until DeleteTempMap.
struct TempMap
{
    std::mutex mutex;
    std::map<CGdiHandle*, std::unique_ptr<CGdiObject>> wrappers;
};

TempMap& Temps()
{
    // Never destroyed, the same pattern as the handle table.
    static TempMap* temps = new TempMap;
    return *temps;
}

// The wrapper class follows the object's type so callers can downcast what FromHandle answers;
// pens and extended pens both get CPen, and an unknown type gets the base class.
std::unique_ptr<CGdiObject> NewWrapper(UINT type)
{
    switch (type)
    {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return std::make_unique<CPen>();
    case OBJ_BRUSH:
        return std::make_unique<CBrush>();
    case OBJ_FONT:
        return std::make_unique<CFont>();
    case OBJ_BITMAP:
        return std::make_unique<CBitmap>();
    case OBJ_REGION:
        return std::make_unique<CRgn>();
    case OBJ_PAL:
        return std::make_unique<CPalette>();
    default:
        return std::make_unique<CGdiObject>();
    }
}

} // namespace

CGdiObject::~CGdiObject()
{
    // A temporary only drops its reference here, while an owner deletes its handle.
    if (!m_temporary)
        DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ handle)
{
    const auto object = CGdiHandle::Lookup(handle);
    if (!object)
        return FALSE;
    // Attaching the handle already held keeps it; any other held handle is deleted first, or only
    // detached when this wrapper is a temporary.
    if (m_hObject != nullptr && m_hObject != handle)
        DeleteObject();
    m_hObject = handle;
    // Stock objects get no owner, so FromHandle answers a temporary for them.
    if (!object->IsStock())
        object->SetOwner(this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ handle = m_hObject;
    if (handle != nullptr)
    {
        const auto object = GetHandleObject();
        // The owner is cleared only if it is this wrapper, so detaching a non-owning wrapper
        // leaves the real owner marked.
        if (object && object->GetOwner() == this)
            object->SetOwner(nullptr);
    }
    m_hObject = nullptr;
    m_kept.reset();
    return handle;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    // For a temporary, deleting means detaching, and it answers TRUE.
    if (m_temporary)
    {
        Detach();
        return TRUE;
    }
    const auto object = GetHandleObject();
    if (object && object->GetOwner() == this)
        object->SetOwner(nullptr);
    // m_hObject is dropped even when this answers FALSE for an unknown or stock handle.
    const BOOL deleted = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return deleted;
}

int CGdiObject::GetObject(int size, void* buffer) const
{
    const auto object = GetHandleObject();
    return object ? object->GetObjectData(size, buffer) : 0;
}

UINT CGdiObject::GetObjectType() const
{
    const auto object = GetHandleObject();
    return object ? object->GetType() : 0;
}

BOOL CGdiObject::CreateStockObject(int index)
{
    HGDIOBJ stock = ::GetStockObject(index);
    if (stock == nullptr)
        return FALSE;
    if (m_hObject != nullptr)
        DeleteObject();
    // No owner is set, so the destructor passes the stock handle to ::DeleteObject, which refuses
    // objects marked stock.
    m_hObject = stock;
    return TRUE;
}

std::shared_ptr<CGdiHandle> CGdiObject::GetHandleObject() const
{
    // A temporary answers the object it holds even after the handle has left the table; any other
    // wrapper goes through the table, where a deleted handle answers null.
    if (m_kept && m_kept->GetHandle() == m_hObject)
        return m_kept;
    return CGdiHandle::Lookup(m_hObject);
}

BOOL CGdiObject::AttachNew(const std::shared_ptr<CGdiHandle>& object)
{
    if (!object)
        return FALSE;
    if (m_hObject != nullptr)
        DeleteObject();
    // Register keeps a number the object already has.
    m_hObject = CGdiHandle::Register(object);
    object->SetOwner(this);
    return TRUE;
}

void CGdiObject::WrapWithoutOwning(const std::shared_ptr<CGdiHandle>& object)
{
    m_temporary = true;
    m_kept = object;
    m_hObject = object->GetHandle();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle)
{
    return FromHandleObject(CGdiHandle::Lookup(handle));
}

CGdiObject* CGdiObject::FromHandleObject(const std::shared_ptr<CGdiHandle>& object)
{
    if (!object)
        return nullptr;
    if (CGdiObject* owner = object->GetOwner())
        return owner;
    TempMap& temps = Temps();
    std::lock_guard lock(temps.mutex);
    auto& slot = temps.wrappers[object.get()];
    // A slot is rebuilt when its wrapper no longer holds this object, as after Detach or
    // DeleteObject on it dropped its reference.
    if (!slot || slot->GetHandleObject() != object)
    {
        slot = NewWrapper(object->GetType());
        slot->WrapWithoutOwning(object);
    }
    return slot.get();
}

void CGdiObject::DeleteTempMap()
{
    // The wrappers are swapped out under the lock and destroyed after it is released, when
    // `released` leaves scope.
    std::map<CGdiHandle*, std::unique_ptr<CGdiObject>> released;
    {
        TempMap& temps = Temps();
        std::lock_guard lock(temps.mutex);
        released.swap(temps.wrappers);
    }
}
