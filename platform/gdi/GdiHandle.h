#pragma once
// The object behind a GDI handle (pen, brush, font, bitmap, region, palette)
// and the table of live handles. Every call that takes a handle looks it up
// in the table first, so a handle that was deleted is refused instead of
// being followed. Device contexts
// hold the objects selected into them by shared ownership: deleting a pen
// that is still selected leaves the context drawing with it, where Win32
// would refuse the deletion.

#include "gdi/GdiTypes.h"

#include <memory>

class CGdiObject;

class CGdiHandle : public std::enable_shared_from_this<CGdiHandle>
{
public:
    explicit CGdiHandle(UINT type) : m_type(type) {}
    virtual ~CGdiHandle() = default;
    CGdiHandle(const CGdiHandle&) = delete;
    CGdiHandle& operator=(const CGdiHandle&) = delete;

    // OBJ_PEN, OBJ_EXTPEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION, OBJ_PAL.
    UINT GetType() const { return m_type; }
    bool IsStock() const { return m_stock; }
    void MarkStock() { m_stock = true; }

    // The handle this object was registered under (null before).
    HGDIOBJ GetHandle() const { return m_handle; }

    // The C++ object that owns the handle, if one does; SelectObject answers
    // it as the previously selected object.
    CGdiObject* GetOwner() const { return m_owner; }
    void SetOwner(CGdiObject* owner) { m_owner = owner; }

    // Copies the object's record (LOGPEN, LOGBRUSH, LOGFONT, BITMAP...) into
    // buffer and answers the bytes copied; with no buffer, the bytes needed.
    virtual int GetObjectData(int size, void* buffer) const = 0;

    // Adds a new object to the table and answers its handle.
    static HGDIOBJ Register(const std::shared_ptr<CGdiHandle>& object);
    // The object of a live handle, or null.
    static std::shared_ptr<CGdiHandle> Lookup(HGDIOBJ handle);
    template <class T> static std::shared_ptr<T> LookupAs(HGDIOBJ handle)
    {
        return std::dynamic_pointer_cast<T>(Lookup(handle));
    }
    // Removes a handle from the table; false for an unknown or stock one.
    static bool Unregister(HGDIOBJ handle);

private:
    UINT m_type;
    HGDIOBJ m_handle = nullptr;
    bool m_stock = false;
    CGdiObject* m_owner = nullptr;
};

// Win32's object calls on handles.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
int GetObject(HGDIOBJ object, int size, void* buffer);
DWORD GetObjectType(HGDIOBJ object);
