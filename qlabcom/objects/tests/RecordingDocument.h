#pragma once
// A document for object tests: two merge fields whose texts say what was
// asked ("name1", "data0" ...), a record of every object that asked for
// its views to be updated, with the hint it gave, whether it was marked
// modified, and one object list that the test fills (the objects are not
// owned).

#include "objects/TlObj.h"

#include <algorithm>
#include <vector>

class RecordingDocument : public ILabelDocument
{
public:
    int GetMergeFieldCount() const override { return 2; }
    CString GetMergeFieldText(int field, BOOL names) const override
    {
        CString text;
        text.Format("%s%d", names ? "name" : "data", field);
        return text;
    }
    void UpdateObjectViews(CTlObj* object, int hint) override
    {
        m_updated.push_back(object);
        m_hints.push_back(hint);
    }
    void SetModifiedFlag(bool modified) override { m_modified = modified; }
    std::vector<CTlObj*> GetObjectsAfter(const CTlObj* object) override
    {
        const auto at = std::find(m_objects.begin(), m_objects.end(), object);
        if (at == m_objects.end())
            return {};
        return std::vector<CTlObj*>(at + 1, m_objects.end());
    }
    std::vector<CTlObj*> m_objects;
    std::vector<CTlObj*> m_updated;
    std::vector<int> m_hints;
    bool m_modified = false;
};
