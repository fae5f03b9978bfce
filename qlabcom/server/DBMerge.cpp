/*
 * Keeps the list of merge-field numbers bound to a document's objects and formats the captions
 * that show them. Serialize stores nothing and refuses to load a merge record.
 */
#include "server/DBMerge.h"

#include "base/Archive.h"
#include "base/ArchiveException.h"

// Loading throws badClass with the archive's file name; storing returns without writing.
void CDBMerge::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName.GetString());
}

CString CDBMerge::GetFieldNameCaption(const CDBMergeField& field) const
{
    CString caption;
    // Both captions embed the current record, the record count and the bound field's number.
    caption.Format("Field \x96\xBC [Record %d/%d]-[Field-%d]", m_nRecord, m_nRecordCount,
                   field.m_nField);
    return caption;
}

CString CDBMerge::GetFieldDataCaption(const CDBMergeField& field) const
{
    CString caption;
    caption.Format("Field \x83\x66\x81\x5B\x83\x5E [Record %d/%d]-[Field-%d]", m_nRecord,
                   m_nRecordCount, field.m_nField);
    return caption;
}

bool CDBMerge::HasBinding(int field) const
{
    // A linear scan of the bindings. AddBinding does not reject duplicates, so a field can appear
    // more than once.
    for (const CDBMergeField& binding : m_fields)
        if (binding.m_nField == field)
            return true;
    return false;
}

void CDBMerge::RemoveBinding(int field)
{
    // Removes every binding for `field`, including duplicates.
    std::erase_if(m_fields,
                  [field](const CDBMergeField& binding) { return binding.m_nField == field; });
}
