/*
 * Wraps one database connection and three look-up objects built on it; the connection is shared by
 * all of them and by the recordsets opened here. Open passes the caller's shop ID through the
 * connection and hands back what opening settled on. The listing, finding and relocating methods
 * each run their queries on that same connection. IsUsableDatabaseFile is static and uses a
 * separate probe connection, so checking a file never touches the open one.
 */
#include "program/ProgramDatabase.h"

#include "base/File.h"
#include "base/MessageBox.h"
#include "database/core/DatabaseConnection.h"
#include "database/DocumentDatabase.h"
#include "database/core/CustomersRecordset.h"
#include "database/core/InspectionRecordValues.h"
#include "database/core/InspectionRecords.h"
#include "odbc/DBException.h"
#include "program/panes/InspectionInfoDatabase.h"
#include "program/ShopDatabase.h"

// Members are built in declaration order, and m_pConnection is declared first, so *m_pConnection
// already exists when the other three take a reference or pointer to it.
CProgramDatabase::CProgramDatabase()
    : m_pConnection(std::make_unique<CDatabaseConnection>()),
      m_pDocumentDatabase(std::make_unique<CDocumentDatabase>(*m_pConnection)),
      m_pInfoDatabase(std::make_unique<CInspectionInfoDatabase>(m_pConnection.get())),
      m_pShopDatabase(std::make_unique<CShopDatabase>(m_pConnection.get()))
{
}

CProgramDatabase::~CProgramDatabase()
{
    // The connection is closed here, before any member is destroyed, so the three helpers still
    // exist while it closes.
    Close();
}

bool CProgramDatabase::Open(int connectionType, const CString& dsn,
                            const CString& applicationFolder, int& shopID)
{
    // The shop ID is put into the connection before opening so the open can use or replace it. On
    // failure the caller's shopID is left as it was.
    m_pConnection->m_nShopID = shopID;
    if (!OpenCorvaneDatabase(*m_pConnection, connectionType, dsn, applicationFolder))
        return false;
    shopID = m_pConnection->m_nShopID;
    return true;
}

void CProgramDatabase::Close()
{
    // Guarded so that a second Close, or a Close after a failed Open, does nothing.
    if (m_pConnection && m_pConnection->IsOpen())
        m_pConnection->Close();
}

bool CProgramDatabase::IsOpen() const
{
    // The connection reports a BOOL; comparing with FALSE turns it into bool.
    return m_pConnection->IsOpen() != FALSE;
}

void CProgramDatabase::SetTimeout(int seconds)
{
    m_pConnection->SetStepTimeout(seconds);
}

int CProgramDatabase::GetTimeout() const
{
    return m_pConnection->GetTimeout();
}

bool CProgramDatabase::IsConnectionLost() const
{
    return m_pConnection->IsConnectionLost();
}

bool CProgramDatabase::Reconnect()
{
    try
    {
        // Only CDBException is caught below; any other exception reaches the caller.
        m_pConnection->Reconnect();
        return true;
    }
    catch (const CDBException& e)
    {
        CString error;
        e.GetErrorMessage(error);
        AfxMessageBox("The database could not be connected again.\n\n" + error, MB_ICONEXCLAMATION);
        return false;
    }
}

IDocumentDatabase& CProgramDatabase::GetDocumentDatabase()
{
    return *m_pDocumentDatabase;
}

IShopDatabase& CProgramDatabase::GetShopDatabase()
{
    return *m_pShopDatabase;
}

void CProgramDatabase::SetShopID(int shopID)
{
    m_pConnection->m_nShopID = shopID;
}

IInspectionInfoDatabase& CProgramDatabase::GetInspectionInfoDatabase()
{
    return *m_pInfoDatabase;
}

void CProgramDatabase::SetCurrentCalibrationRecord(std::function<int()> recordID)
{
    // The cast relies on the constructor having made a CDocumentDatabase. The callable is stored
    // here, not called.
    static_cast<CDocumentDatabase&>(*m_pDocumentDatabase).m_currentCalibrationRecordID =
        std::move(recordID);
}

int CProgramDatabase::GetBlankCalibrationRecordID() const
{
    return m_pConnection->m_nBlankCalibrationRecordID;
}

std::vector<CProgramDatabase::InspectionRow> CProgramDatabase::ListInspections(int maxRows)
{
    std::vector<InspectionRow> rows;
    // A closed database gives an empty list instead of an error.
    if (!IsOpen())
        return rows;
    CInspectionRecords records(m_pConnection.get());
    records.m_strFilter = "IsDeleted = 0";
    // Newest inspection date first; rows on the same date are ordered by the higher ID first.
    records.m_strSort = "InspectionDate DESC, ID DESC";
    if (!records.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly))
        return rows;
    // With maxRows 50 and 120 live rows, only the first 50 are read; a maxRows of 0 or less gives
    // an empty list.
    while (!records.IsEOF() && static_cast<int>(rows.size()) < maxRows)
    {
        InspectionRow row;
        row.m_nID = records.m_ID;
        // Three spaces separate the parts, for example "date   serial   manufacturer".
        row.m_strText = records.m_InspectionDate.Format(VAR_DATEVALUEONLY) + "   " +
                        records.m_strSerialNumber + "   " + records.m_strManufacturer;
        rows.push_back(row);
        records.MoveNext();
    }
    records.Close();
    return rows;
}

std::vector<CProgramDatabase::InspectionOfFile>
CProgramDatabase::FindInspectionsOfFile(const CString& path)
{
    std::vector<InspectionOfFile> found;
    // An empty path returns an empty list without running a query.
    if (!IsOpen() || path.IsEmpty())
        return found;
    {
        // The inner scope closes and destroys this recordset before any customer recordset is
        // opened on the same connection.
        CInspectionRecords records(m_pConnection.get());
        records.m_strFilter = "FilePathName = ?";
        // The path is bound as a parameter, not pasted into the filter text.
        records.m_params = {CDBValue::Text(path)};
        records.m_strSort = "ID";
        if (!records.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly))
            return found;
        for (; !records.IsEOF(); records.MoveNext())
        {
            InspectionOfFile row;
            row.m_nID = records.m_ID;
            row.m_strSerialNumber = records.m_strSerialNumber;
            row.m_nCustomerID = records.m_CustomerID;
            row.m_InspectionDate = records.m_InspectionDate;
            found.push_back(row);
        }
        records.Close();
    }
    // Customer names are filled in a second pass. A customer ID of 0 or less, a failed FindByID,
    // or no row found leaves the name empty.
    for (InspectionOfFile& row : found)
    {
        if (row.m_nCustomerID <= 0)
            continue;
        CCustomersRecordset customer(m_pConnection.get());
        if (!customer.FindByID(row.m_nCustomerID, CRecordset::forwardOnly))
            continue;
        if (!customer.IsEOF())
            row.m_strCustomerName = customer.m_strName;
        customer.Close();
    }
    return found;
}

int CProgramDatabase::RelocateInspectionFiles(const std::function<CString(const CString&)>& where)
{
    if (!IsOpen())
        return 0;
    std::vector<std::pair<int, CString>> moves;
    {
        CInspectionRecords records(m_pConnection.get());
        // Selects only rows whose path differs from kNoFilePath.
        records.m_strFilter = "FilePathName <> ?";
        records.m_params = {CDBValue::Text(kNoFilePath)};
        if (!records.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly))
            return 0;
        // A row moves only if where returns a non-empty path that differs from the stored one; a
        // row answered with its own path is not counted.
        for (; !records.IsEOF(); records.MoveNext())
            if (const CString moved = where(records.m_strFilePathName);
                !moved.IsEmpty() && moved != records.m_strFilePathName)
                moves.emplace_back(records.m_ID, moved);
        records.Close();
    }
    // Nothing to change means no transaction is started.
    if (moves.empty())
        return 0;
    // All updates commit together. Any exception rolls every one back and is rethrown, so either
    // all listed rows change or none do.
    m_pConnection->BeginTrans();
    try
    {
        for (const auto& [id, path] : moves)
            m_pConnection->ExecuteSQL("UPDATE InspectionRecords SET FilePathName = ? WHERE ID = ?",
                                      {CDBValue::Text(path), CDBValue::Long(id)});
        m_pConnection->CommitTrans();
    }
    catch (...)
    {
        m_pConnection->Rollback();
        throw;
    }
    // For example, 3 rows given new paths and 1 answered with its own path returns 3.
    return static_cast<int>(moves.size());
}

std::string CProgramDatabase::DatabaseFilePath(const CString& applicationFolder)
{
    // The folder and file name are joined with no separator added.
    return CFile::ToSystemPath(applicationFolder + CDatabaseConnection::kDatabaseFileName);
}

bool CProgramDatabase::IsUsableDatabaseFile(const std::string& path)
{
    // The driver takes the path as it stands: a ";" would end the attribute.
    if (path.find(';') != std::string::npos)
        return false;
    // The probe is a separate connection, so the program's open database is left alone.
    CDatabaseConnection probe;
    CString connect;
    // The path is converted from UTF-8 for the connect string, and the busy timeout is the probe's
    // own default.
    connect.Format("ODBC;DRIVER={%s};Database=%s;Timeout=%d;FKSupport=0",
                   CDatabaseConnection::kEmbeddedDriver,
                   static_cast<LPCTSTR>(CString::FromUtf8(path)), probe.m_nBusyTimeoutMs);
    try
    {
        // noOdbcDialog keeps the driver from prompting; a failed open simply reports the file
        // unusable.
        if (!probe.OpenEx(connect, CDatabase::noOdbcDialog))
            return false;
        probe.DetectDBMS();
        // An older schema is brought up to date when the program opens it; a
        // newer one belongs to a newer program.
        const int version = probe.ReadSchemaVersion().value_or(-1);
        probe.Close();
        // Version 0 or anything above kSchemaVersion is refused.
        return version >= 1 && version <= CDatabaseConnection::kSchemaVersion;
    }
    catch (const CDBException&)
    {
        // The probe is closed on the failure path as well.
        probe.Close();
        return false;
    }
}
