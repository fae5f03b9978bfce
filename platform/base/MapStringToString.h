#pragma once
// A map from strings to strings, walked with POSITION handles in key order.
// Stored as the count and then each key and value as archive strings.

#include "base/Object.h"
#include "base/Position.h"
#include "base/String.h"

#include <map>

class CMapStringToString : public CObject
{
    DECLARE_SERIAL(CMapStringToString)

public:
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_map.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_map.empty(); }

    bool Lookup(LPCTSTR key, CString& value) const;
    void SetAt(LPCTSTR key, LPCTSTR value) { m_map[CString(key)] = value; }
    // The value slot of the key, made (empty) when missing.
    CString& operator[](LPCTSTR key) { return m_map[CString(key)]; }
    bool RemoveKey(LPCTSTR key) { return m_map.erase(CString(key)) != 0; }
    void RemoveAll() { m_map.clear(); }

    POSITION GetStartPosition() const;
    // The association at `position`; moves `position` on (null at the end).
    void GetNextAssoc(POSITION& position, CString& key, CString& value) const;

    void Serialize(CArchive& ar) override;

private:
    std::map<CString, CString> m_map;
};
