#include "gdi/GdiHandle.h"

#include <mutex>
#include <unordered_map>

namespace
{

struct HandleTable
{
    std::mutex mutex;
    std::uintptr_t last = 0;
    std::unordered_map<HGDIOBJ, std::shared_ptr<CGdiHandle>> live;
};

HandleTable& Table()
{
    // Never destroyed: objects may be released by static destructors of
    // other modules after this one's.
    static HandleTable* table = new HandleTable;
    return *table;
}

} // namespace

HGDIOBJ CGdiHandle::Register(const std::shared_ptr<CGdiHandle>& object)
{
    if (!object)
        return nullptr;
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (object->m_handle == nullptr)
    {
        // Numbers step by 4, keeping them apart from small integers that
        // code might mistake for handles.
        table.last += 4;
        object->m_handle = reinterpret_cast<HGDIOBJ>(table.last);
    }
    table.live[object->m_handle] = object;
    return object->m_handle;
}

std::shared_ptr<CGdiHandle> CGdiHandle::Lookup(HGDIOBJ handle)
{
    if (handle == nullptr)
        return nullptr;
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.live.find(handle);
    return found == table.live.end() ? nullptr : found->second;
}

bool CGdiHandle::Unregister(HGDIOBJ handle)
{
    if (handle == nullptr)
        return false;
    std::shared_ptr<CGdiHandle> released;
    {
        HandleTable& table = Table();
        std::lock_guard lock(table.mutex);
        const auto found = table.live.find(handle);
        if (found == table.live.end() || found->second->IsStock())
            return false;
        released = std::move(found->second);
        table.live.erase(found);
    }
    released->SetOwner(nullptr);
    return true; // the object goes when the last context lets it go
}

BOOL DeleteObject(HGDIOBJ object)
{
    return CGdiHandle::Unregister(object) ? TRUE : FALSE;
}

int GetObject(HGDIOBJ object, int size, void* buffer)
{
    const auto found = CGdiHandle::Lookup(object);
    return found ? found->GetObjectData(size, buffer) : 0;
}

DWORD GetObjectType(HGDIOBJ object)
{
    const auto found = CGdiHandle::Lookup(object);
    return found ? found->GetType() : 0;
}
