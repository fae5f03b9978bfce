#include "database/core/DataFiles.h"
#include "base/MessageBox.h"

#include "database/core/GetIdentityValue.h"
#include <algorithm>
#include <cstring>

CDataFiles::CDataFiles(CDatabaseConnection* database, int id)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
    // Never the whole table: every row holds a whole data file.
    m_strFilter = "ID = ?";
    m_params = {CDBValue::Long(id)};
}

CString CDataFiles::GetDefaultSQL()
{
    return "[DataFiles]";
}

void CDataFiles::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Binary(pFX, "DataFile", m_DataFile);
}

int CDataFiles::SaveDataFile(CMemFile& file, ULONGLONG length, int id)
{
    // The bytes are read before the row is touched, so a short read changes
    // nothing; the blob is as large as the file.
    std::vector<BYTE> bytes;
    if (length > file.GetLength() - std::min(file.GetPosition(), file.GetLength()) ||
        length > kMaxLongBinaryBytes)
    {
        AfxMessageBox(kShortReadMessage, MB_OK);
        return 0;
    }
    bytes.resize(static_cast<std::size_t>(length));
    const UINT read = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    if (read != bytes.size())
    {
        AfxMessageBox(kShortReadMessage, MB_OK);
        return 0;
    }
    if (id != 0)
    {
        m_strFilter = "ID = ?";
        m_params = {CDBValue::Long(id)};
        if (!Requery() || IsEOF())
            return 0;
        Edit();
    }
    else
        AddNew();
    m_DataFile.SetSize(static_cast<INT_PTR>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(m_DataFile.GetData(), bytes.data(), bytes.size());
    Update();
    return id != 0 ? id : CGetIdentityValue::Read(m_pConnection);
}

BOOL CDataFiles::LoadDataFile(CMemFile& file, int id)
{
    if (IsOpen() && !IsEOF() && !IsBOF() && m_ID == id && id != 0)
    {
        // The row is loaded already.
    }
    else
    {
        if (id == 0)
            return FALSE;
        m_strFilter = "ID = ?";
        m_params = {CDBValue::Long(id)};
        if (!IsOpen() ? !Open() : !Requery())
            return FALSE;
        if (IsEOF())
            return FALSE;
    }
    // An empty or NULL blob loads as an empty file: its reader tells that it
    // holds no inspection.
    file.SetLength(0);
    if (m_DataFile.GetSize() > 0)
        file.Write(m_DataFile.GetData(), static_cast<UINT>(m_DataFile.GetSize()));
    file.SeekToBegin();
    return TRUE;
}
