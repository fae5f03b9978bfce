/*
 * Reads the active inspectors and resolves a chosen name to an inspector id for the selection
 * dialog. Each public call wraps a private worker in ReportingDBErrors with its own message, so a
 * database error yields an empty list or false instead of escaping. The workers return nothing,
 * without a message, when the connection is not open.
 */
#include "editors/InspectorSelection.h"

#include "database/core/Inspectors.h"
#include "database/core/IsRecordsetEmpty.h"
#include "odbc/DBException.h"

InspectorSelection::InspectorSelection(CDatabaseConnection* connection) : m_pConnection(connection)
{
}

bool InspectorSelection::IsConnectionOpen() const
{
    return m_pConnection != nullptr && m_pConnection->IsOpen();
}

std::vector<InspectorSelection::Inspector> InspectorSelection::ActiveInspectors()
{
    return ReportingDBErrors("The inspectors could not be read from the database.",
                             std::vector<Inspector>(), [this] { return ReadActiveInspectors(); });
}

bool InspectorSelection::FindOrAddInspector(const CString& name, int& id)
{
    // Cleared first so that every failed path, an error included, leaves id at 0.
    id = 0;
    return ReportingDBErrors("The inspector could not be looked up or added in the database.",
                             false,
                             [&]
                             {
                                 id = FindOrAdd(name);
                                 return true;
                             });
}

std::vector<InspectorSelection::Inspector> InspectorSelection::ReadActiveInspectors()
{
    std::vector<Inspector> inspectors;
    if (!IsConnectionOpen())
        return inspectors;
    CInspectors set(m_pConnection);
    if (set.Open(CRecordset::forwardOnly) && !IsRecordsetEmpty(set))
        for (; !set.IsEOF(); set.MoveNext())
            inspectors.push_back({set.m_ID, set.m_strName});
    return inspectors;
}

int InspectorSelection::FindOrAdd(const CString& name)
{
    if (!IsConnectionOpen())
        return 0;
    // The look-up and the new row are one step that another station cannot
    // enter meanwhile: two stations choosing one new name store it once.
    CInspectors inspector(m_pConnection);
    bool added = false;
    // The new inspector gets an empty PSI number, and whether a row was added is not passed on.
    return inspector.FindOrAddInspector(name, CString(), added);
}
