#pragma once
// CGdiObject: the C++ owner of a GDI handle. Creating an object registers
// its handle; the destructor (or DeleteObject) deletes it. Objects that wrap
// a handle they do not own (stock objects, the previous object answered by
// SelectObject when its owner is gone, FromHandle) never delete it.

#include "gdi/GdiHandle.h"

#include <memory>

class CGdiObject
{
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }

    // Takes ownership of a live handle; false for an unknown one.
    BOOL Attach(HGDIOBJ handle);
    // Gives the handle up without deleting it.
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, void* buffer) const;
    UINT GetObjectType() const;
    BOOL CreateStockObject(int index);
    BOOL UnrealizeObject() { return m_hObject != nullptr; }

    // The object behind the handle (for this layer's own use).
    std::shared_ptr<CGdiHandle> GetHandleObject() const;

    // The owner of a handle, or a temporary wrapper of the right class that
    // lives until DeleteTempMap().
    static CGdiObject* FromHandle(HGDIOBJ handle);
    static CGdiObject* FromHandleObject(const std::shared_ptr<CGdiHandle>& object);
    static void DeleteTempMap();

    // Wraps an object without owning it: the stock objects' wrappers and
    // temporaries.
    void WrapWithoutOwning(const std::shared_ptr<CGdiHandle>& object);

protected:
    // Replaces any handle of this object with a new object; false for null.
    BOOL AttachNew(const std::shared_ptr<CGdiHandle>& object);

private:
    std::shared_ptr<CGdiHandle> m_kept; // temporaries hold what they wrap
    bool m_temporary = false;
};
