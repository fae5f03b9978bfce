#pragma once
// A map from strings to untyped pointers (owning nothing), walked with
// POSITION handles in key order. It has no stored form.

#include "base/Object.h"
#include "base/Position.h"
#include "base/String.h"

#include <map>

class CMapStringToPtr : public CObject
{
    DECLARE_DYNAMIC(CMapStringToPtr)

public:
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_map.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_map.empty(); }

    bool Lookup(LPCTSTR key, void*& value) const;
    void SetAt(LPCTSTR key, void* value) { m_map[CString(key)] = value; }
    // The value slot of the key, made (null) when missing.
    void*& operator[](LPCTSTR key) { return m_map[CString(key)]; }
    bool RemoveKey(LPCTSTR key) { return m_map.erase(CString(key)) != 0; }
    void RemoveAll() { m_map.clear(); }

    POSITION GetStartPosition() const;
    // The association at `position`; moves `position` on (null at the end).
    void GetNextAssoc(POSITION& position, CString& key, void*& value) const;

private:
    std::map<CString, void*> m_map;
};
