/*
 * Serves the merge dialog for one kind, chosen at construction as customers (0) or inspectors.
 * ActiveItems lists the rows to pick from, CheckSelection vets the chosen target and sources, and
 * Merge then folds each source into the target through MergeOne. MergeOne repoints the referring
 * columns first and hides the source row last, so a failure midway leaves the source still listed
 * and able to be merged again.
 */
#include "editors/MergeDatabaseItems.h"

#include "database/core/CustomersRecordset.h"
#include "database/core/Inspectors.h"
#include "database/core/IsRecordsetEmpty.h"
#include "odbc/DBException.h"

MergeDatabaseItems::MergeDatabaseItems(CDatabaseConnection* connection, int kind)
    : m_pConnection(connection), m_nKind(kind)
{
}

bool MergeDatabaseItems::IsConnectionOpen() const
{
    return m_pConnection != nullptr && m_pConnection->IsOpen();
}

const char* MergeDatabaseItems::WindowTitle() const
{
    // Any kind other than kCustomers is treated as inspectors, here and in the reads and merges.
    return m_nKind == kCustomers ? "Merge Customer Entries" : "Merge Inspector Entries";
}

std::vector<MergeDatabaseItems::Item> MergeDatabaseItems::ActiveItems()
{
    return ReportingDBErrors("The entries could not be read from the database.",
                             std::vector<Item>(), [this] { return ReadActiveItems(); });
}

std::vector<MergeDatabaseItems::Item> MergeDatabaseItems::ReadActiveItems()
{
    std::vector<Item> items;
    if (!IsConnectionOpen())
        return items;
    if (m_nKind == kCustomers)
    {
        CCustomersRecordset customers(m_pConnection);
        // A table that opens with no rows gives an empty list.
        if (customers.Open(CRecordset::forwardOnly) && !IsRecordsetEmpty(customers))
            for (; !customers.IsEOF(); customers.MoveNext())
                items.push_back({customers.m_ID, customers.m_strName});
    }
    else
    {
        CInspectors inspectors(m_pConnection);
        if (inspectors.Open(CRecordset::forwardOnly) && !IsRecordsetEmpty(inspectors))
            for (; !inspectors.IsEOF(); inspectors.MoveNext())
                items.push_back({inspectors.m_ID, inspectors.m_strName});
    }
    return items;
}

CString MergeDatabaseItems::CheckSelection(const int* targetID, const std::vector<int>& sourceIDs)
{
    if (targetID == nullptr)
        return kNoTargetMessage;
    if (sourceIDs.empty())
        return kNoSourceMessage;
    // Example: target 5 with sources {5} is refused, but {5, 7} passes, and Merge then skips the 5
    // and merges only 7.
    if (sourceIDs.size() == 1 && sourceIDs.front() == *targetID)
        return kSameItemMessage;
    return CString();
}

// The statements run one by one, without a transaction: after a database
// error the rest are skipped, and those that ran stay applied.
bool MergeDatabaseItems::Merge(int targetID, const std::vector<int>& sourceIDs)
{
    try
    {
        for (int sourceID : sourceIDs)
            if (sourceID != targetID)
                MergeOne(targetID, sourceID);
    }
    catch (const CDBException& error)
    {
        error.ReportError();
        return false;
    }
    return true;
}

void MergeDatabaseItems::MergeOne(int targetID, int sourceID)
{
    // Bound in SET-then-WHERE order, so the target id replaces each reference to the source id.
    const std::vector<CDBValue> moveParams = {CDBValue::Long(targetID), CDBValue::Long(sourceID)};
    const std::vector<CDBValue> hideParams = {CDBValue::Long(sourceID)};
    if (m_nKind == kCustomers)
    {
        m_pConnection->ExecuteSQL(
            "UPDATE InspectionRecords SET CustomerID = ? WHERE CustomerID = ?", moveParams);
        m_pConnection->ExecuteSQL("UPDATE Customers SET IsDeleted = 1 WHERE ID = ?", hideParams);
        return;
    }
    m_pConnection->ExecuteSQL(
        "UPDATE InspectionRecords SET InspectedByID = ? WHERE InspectedByID = ?", moveParams);
    // The hydro station names its data-entry operator, visual inspector and
    // supervisor on the inspection too: they follow the merge as well, so
    // that no record keeps pointing at the hidden row.
    for (const char* column : {"DataEntryByID", "VisualInspectionByID", "HydroTestingSupervisorID"})
        m_pConnection->ExecuteSQL(CString("UPDATE InspectionRecords SET ") + column +
                                      " = ? WHERE " + column + " = ?",
                                  moveParams);
    // Calibration and hydro records also name the inspector, each in a column of its own.
    m_pConnection->ExecuteSQL(
        "UPDATE CalibrationRecords SET InspectedByID = ? WHERE InspectedByID = ?", moveParams);
    m_pConnection->ExecuteSQL("UPDATE HydroRecords SET TestedByID = ? WHERE TestedByID = ?",
                              moveParams);
    m_pConnection->ExecuteSQL("UPDATE Inspectors SET IsDeleted = 1 WHERE ID = ?", hideParams);
}
