#include "program/panes/InspectionInfoDatabase.h"

#include "base/MessageBox.h"
#include "database/core/CustomersRecordset.h"
#include "database/core/DatabaseConnection.h"
#include "database/core/Inspectors.h"
#include "database/core/IsRecordsetEmpty.h"
#include "database/core/SelectionValues.h"
#include "database/core/SettingsRecordset.h"
#include "odbc/DBException.h"

#include <chrono>

namespace
{
constexpr const char* kLookUpFailedMessage =
    "The inspection details could not be looked up in the database.";

// After a database error the pane's look-ups rest for a while: taking the
// header runs several of them, and each would report the same error again.
constexpr auto kQuietAfterError = std::chrono::seconds(5);
std::chrono::steady_clock::time_point g_quietUntil;

// Runs a look-up; a database error gives `fallback`. A database another
// program holds locked, or one that cannot be reached, is not reported here:
// the command that needed the header meets the same state at once (the
// connection waits for a lock once an action) and says so in its own
// words. Other errors are shown in the program's words with the driver's
// text below.
template <typename Result, typename Work> Result Guarded(Result fallback, Work work)
{
    if (std::chrono::steady_clock::now() < g_quietUntil)
        return fallback;
    try
    {
        return work();
    }
    catch (const CDBException& error)
    {
        g_quietUntil = std::chrono::steady_clock::now() + kQuietAfterError;
        if (!error.m_bBusy && !error.m_bConnectionLost)
        {
            CString detail;
            error.GetErrorMessage(detail);
            AfxMessageBox(CString(kLookUpFailedMessage) + "\n\n" + detail, MB_ICONEXCLAMATION);
        }
        return fallback;
    }
}

// The look-ups that give a customer's or inspector's id run even while the
// others rest: an answer they skipped would read as "not there" and end in
// a record of id 0. Their failure is the caller's to tell; the driver's
// text is kept for it in `lastError` (emptied by a look-up that worked).
template <typename Result, typename Work>
Result Identifying(CString& lastError, Result fallback, Work work)
{
    lastError.Empty();
    try
    {
        return work();
    }
    catch (const CDBException& error)
    {
        g_quietUntil = std::chrono::steady_clock::now() + kQuietAfterError;
        error.GetErrorMessage(lastError);
        if (lastError.IsEmpty())
            lastError = kLookUpFailedMessage;
        return fallback;
    }
}

} // namespace

CInspectionInfoDatabase::CInspectionInfoDatabase(CDatabaseConnection* connection)
    : m_pConnection(connection)
{
}

bool CInspectionInfoDatabase::IsOpen() const
{
    return m_pConnection != nullptr && m_pConnection->IsOpen();
}

bool CInspectionInfoDatabase::HasDeleteButtonPassword()
{
    return Guarded(false,
                   [&]
                   {
                       CSettingsRecordset settings(m_pConnection);
                       return settings.GetSetting(CSettingsRecordset::kDeleteButtonPassword) &&
                              !IsRecordsetEmpty(settings);
                   });
}

std::vector<IInspectionInfoDatabase::NamedRecord> CInspectionInfoDatabase::GetCustomers()
{
    return Guarded(std::vector<NamedRecord>(),
                   [&]
                   {
                       std::vector<NamedRecord> customers;
                       CCustomersRecordset records(m_pConnection);
                       if (!records.Open())
                           return customers;
                       for (; !records.IsEOF(); records.MoveNext())
                           customers.push_back({records.m_strName, records.m_ID});
                       return customers;
                   });
}

std::vector<IInspectionInfoDatabase::NamedRecord> CInspectionInfoDatabase::GetInspectors()
{
    return Guarded(std::vector<NamedRecord>(),
                   [&]
                   {
                       std::vector<NamedRecord> inspectors;
                       CInspectors records(m_pConnection);
                       if (!records.Open())
                           return inspectors;
                       for (; !records.IsEOF(); records.MoveNext())
                           inspectors.push_back({records.m_strName, records.m_ID});
                       return inspectors;
                   });
}

std::vector<CString> CInspectionInfoDatabase::GetSelectionValues(int valueType)
{
    return Guarded(std::vector<CString>(),
                   [&]
                   {
                       std::vector<CString> values;
                       CSelectionValues records(m_pConnection);
                       if (!records.OpenByValueType(valueType))
                           return values;
                       for (; !records.IsEOF(); records.MoveNext())
                           values.push_back(records.m_strVal);
                       return values;
                   });
}

bool CInspectionInfoDatabase::FindOrAddCustomer(const CString& name, int& id, bool& added)
{
    added = false;
    return Identifying(m_strLastError, false,
                       [&]
                       {
                           CCustomersRecordset records(m_pConnection);
                           id = records.FindOrAddCustomer(name, added);
                           return id > 0;
                       });
}

bool CInspectionInfoDatabase::FindInspectorByName(const CString& name, Inspector& inspector)
{
    return Identifying(m_strLastError, false,
                       [&]
                       {
                           CInspectors records(m_pConnection);
                           if (!records.FindByName(name, 0) || IsRecordsetEmpty(records))
                               return false;
                           inspector.m_nID = records.m_ID;
                           inspector.m_strName = records.m_strName;
                           inspector.m_strPSINumber = records.m_strPSIInspectorNumber;
                           return true;
                       });
}

bool CInspectionInfoDatabase::FindOrAddInspector(const CString& name, const CString& psiNumber,
                                                 Inspector& inspector, bool& added)
{
    added = false;
    return Identifying(m_strLastError, false,
                       [&]
                       {
                           CInspectors records(m_pConnection);
                           inspector.m_nID = records.FindOrAddInspector(name, psiNumber, added);
                           inspector.m_strName = records.m_strName;
                           inspector.m_strPSINumber = records.m_strPSIInspectorNumber;
                           return inspector.m_nID > 0;
                       });
}

void CInspectionInfoDatabase::UpdateInspectorPSINumber(int id, const CString& psiNumber)
{
    Guarded(false,
            [&]
            {
                CInspectors records(m_pConnection);
                if (!records.FindByID(id) || IsRecordsetEmpty(records) || !records.CanUpdate())
                    return false;
                records.Edit();
                records.m_strPSIInspectorNumber = psiNumber;
                return records.Update() != FALSE;
            });
}
