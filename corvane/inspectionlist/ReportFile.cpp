#include "inspectionlist/ReportFile.h"

#include "base/Archive.h"
#include "base/ArchiveException.h"
#include "base/File.h"
#include "base/FileException.h"
#include "inspectionlist/InspectionRecordQuery.h"
#include "inspectionlist/ReportCatalogue.h"

namespace
{
void StoreList(CArchive& ar, const CDWordArray& values)
{
    ar.WriteCount(static_cast<DWORD_PTR>(values.GetSize()));
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        ar << static_cast<unsigned>(values[i]);
}

void LoadList(CArchive& ar, CDWordArray& values)
{
    const DWORD_PTR count = ar.ReadCheckedCount(sizeof(DWORD));
    values.RemoveAll();
    values.SetSize(static_cast<INT_PTR>(count));
    for (DWORD_PTR i = 0; i < count; ++i)
    {
        unsigned value = 0;
        ar >> value;
        values[static_cast<INT_PTR>(i)] = value;
    }
}
} // namespace

namespace ReportFile
{
void Store(CArchive& ar, const CDWordArray& columns, CInspectionRecordQuery& query,
           const CDWordArray& widths)
{
    ar << static_cast<int>(kVersion);
    StoreList(ar, columns);
    query.Serialize(ar);
    StoreList(ar, widths);
}

void Load(CArchive& ar, Contents& contents, CInspectionRecordQuery& query)
{
    int version = 0;
    ar >> version;
    if (version != 1 && version != 2)
        AfxThrowArchiveException(CArchiveException::badSchema);
    Contents read;
    LoadList(ar, read.columns);
    for (INT_PTR i = 0; i < read.columns.GetSize(); ++i)
        if (!ReportCatalogue::IsValid(read.columns[i]))
            AfxThrowArchiveException(CArchiveException::badIndex);
    CInspectionRecordQuery readQuery(query);
    readQuery.Serialize(ar);
    if (version > 1)
    {
        LoadList(ar, read.widths);
        read.hasWidths = true;
    }
    // Anything after the layout means the file is something else.
    if (ar.GetRemainingBytes() != 0 && ar.GetRemainingBytes() != CArchive::kUnknownRemaining)
        AfxThrowArchiveException(CArchiveException::badSchema);
    contents = read;
    query = readQuery;
}

bool Write(const CString& path, const CDWordArray& columns, CInspectionRecordQuery& query,
           const CDWordArray& widths, CString& error)
{
    // Written beside the file and renamed into place, so a failed save
    // never leaves half a report where a good one was.
    const CString temporary = path + ".saving";
    try
    {
        CFile file;
        if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite))
        {
            error = "Could not save the report.";
            return false;
        }
        {
            CArchive ar(&file, CArchive::store);
            Store(ar, columns, query, widths);
            ar.Close();
        }
        file.Close();
        CFile::Rename(temporary, path);
        return true;
    }
    catch (CException& e)
    {
        try
        {
            CFile::Remove(temporary);
        }
        catch (CException&)
        {
        }
        error = "Could not save the report.";
        return false;
    }
}

bool Read(const CString& path, Contents& contents, CInspectionRecordQuery& query, CString& error)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
    {
        error = "Could not open report file '" + path + "'";
        return false;
    }
    try
    {
        CArchive ar(&file, CArchive::load);
        Load(ar, contents, query);
        return true;
    }
    catch (CException& e)
    {
        error = "The report file '" + path +
                "' is damaged or is not a Corvane report. Nothing was loaded from it.";
        return false;
    }
}
} // namespace ReportFile
