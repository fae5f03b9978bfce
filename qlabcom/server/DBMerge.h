#pragma once
// The database merge of a label: which merge fields the document's objects
// are bound to. The label file holds no merge record: a document is saved
// with the merge flag clear, and a file whose flag is set is refused.

#include "base/String.h"

#include <vector>

class CArchive;

struct CDBMergeField
{
    int m_nField = 0;
};

class CDBMerge
{
public:
    // Storing writes nothing; loading throws CArchiveException::badClass.
    void Serialize(CArchive& ar);
    void Clear() { m_fields.clear(); }
    bool HasBindings() const { return !m_fields.empty(); }
    void AddBinding(int field) { m_fields.push_back({field}); }
    bool HasBinding(int field) const;
    void RemoveBinding(int field);
    static int IsTrue(int value) { return value != 0 ? 1 : 0; }

    CString GetFieldNameCaption(const CDBMergeField& field) const;
    CString GetFieldDataCaption(const CDBMergeField& field) const;
    static CString GetDefaultDatabasePath() { return "Database Path"; }

    int m_nRecord = 0;
    int m_nRecordCount = 5;
    int m_nSpare = 0;

private:
    std::vector<CDBMergeField> m_fields;
};
