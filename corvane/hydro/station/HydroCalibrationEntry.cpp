#include "hydro/station/HydroCalibrationEntry.h"

#include "base/MessageBox.h"
#include "database/core/CustomersRecordset.h"
#include "database/core/DatabaseConnection.h"
#include "document/CorvaneDoc.h"
#include "signal/InspectionOutcome.h"

const char* const CHydroCalibrationEntry::kCodeTexts[kCodeCount] = {
    "A - Pass", "B - Fail, Permanent Expansion Exceeds", "C - Fail, Excessive Elastic Expansion",
    "D - Fail, Visible Defects", "E - Fail, Equipment Failure"};

CHydroCalibrationEntry::CHydroCalibrationEntry(CCorvaneDoc& document,
                                               CDatabaseConnection* connection)
    : m_document(document), m_pConnection(connection)
{
}

std::vector<CHydroCalibrationEntry::Customer>
CHydroCalibrationEntry::LoadCustomers(CDatabaseConnection* connection)
{
    std::vector<Customer> customers;
    if (connection == nullptr || !connection->IsOpen())
        return customers;
    try
    {
        CCustomersRecordset rs(connection);
        if (!rs.Open(CRecordset::forwardOnly))
            return customers;
        for (; !rs.IsEOF(); rs.MoveNext())
            customers.push_back({rs.m_strName, rs.m_ID});
    }
    catch (const CException&)
    {
        AfxMessageBox(kCustomerTableMessage);
    }
    return customers;
}

bool CHydroCalibrationEntry::Store(Values& values, int& newCustomerID)
{
    newCustomerID = 0;
    if (m_pConnection == nullptr || !m_pConnection->IsOpen())
    {
        AfxMessageBox(kNoDatabaseMessage);
        return false;
    }
    values.m_strSerialNumber.Trim();
    values.m_strSerialNumber.MakeUpper();
    values.m_strOwner.Trim();
    if (values.m_strOwner.IsEmpty())
    {
        AfxMessageBox(kOwnerBlankMessage);
        return false;
    }
    // Asked before anything is written, so that Cancel leaves the database
    // as it was.
    if (!HydroSaveModified::Ask(m_saveModified, m_document))
        return false;
    int customerID = 0;
    if (!FindOrAddCustomer(m_pConnection, values.m_strOwner, customerID, newCustomerID))
        return false;

    // A new inspection each time: the previous entry's rows are never
    // written over.
    m_document.OnNewDocument();
    FillDocument(values, customerID);
    if (!m_document.SaveToDatabase(TRUE, m_nOperatorID, 0, m_nSupervisorID, FALSE))
    {
        AfxMessageBox(kNotStoredMessage);
        return false;
    }

    ++m_nStoredCount;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    CString code = values.m_strCode.IsEmpty() ? CString("E") : values.m_strCode;
    CString line;
    line.Format("%s, #%d, Ser#: %s, Total: %.1f, Permanent: %.1f, Pressure: %.0f, Test Code: %s, "
                "Remarks: %s\r\n",
                static_cast<const char*>(now.Format()), m_nStoredCount,
                static_cast<const char*>(values.m_strSerialNumber), values.m_dTotalExpansion,
                values.m_dPermanentExpansion, values.m_dTestPressure,
                static_cast<const char*>(code), static_cast<const char*>(values.m_strRemarks));
    m_strLog = line + m_strLog;
    return true;
}

bool CHydroCalibrationEntry::FindOrAddCustomer(CDatabaseConnection* connection, const CString& name,
                                               int& customerID, int& newCustomerID)
{
    newCustomerID = 0;
    try
    {
        // One step that another station cannot enter meanwhile: two
        // stations taking in one new owner store it once.
        CCustomersRecordset customers(connection);
        bool added = false;
        customerID = customers.FindOrAddCustomer(name, added);
        if (added)
            newCustomerID = customerID;
        return customerID != 0;
    }
    catch (const CException&)
    {
        AfxMessageBox(kCustomerTableMessage);
        return false;
    }
}

void CHydroCalibrationEntry::FillDocument(const Values& values, int customerID)
{
    CCorvaneDoc& doc = m_document;
    CPSIFormData& form = doc.m_PSIFormData;
    doc.m_nCustomerID = customerID;
    doc.m_strCustomerName = values.m_strOwner;
    doc.m_strSerialNumber = values.m_strSerialNumber;
    doc.m_strInspectorName = m_strOperatorName;
    doc.m_nInspectorID = m_nOperatorID;
    form.m_strTestedBy = m_strOperatorName;
    form.m_nTestedByInspectorID = m_nOperatorID;
    form.m_strSupervisorName = m_strSupervisorName;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    doc.m_InspectionDate = now;
    form.m_hydroTestDate = now;
    form.m_dActualPressure = values.m_dTestPressure;
    form.m_dTotalExpansion = values.m_dTotalExpansion;
    form.m_dPermanentExpansion = values.m_dPermanentExpansion;
    form.m_dElasticExpansion = values.m_dTotalExpansion - values.m_dPermanentExpansion;
    form.m_dPercentPermanent =
        values.m_dTotalExpansion == 0.0
            ? 0.0
            : values.m_dPermanentExpansion / values.m_dTotalExpansion * 100.0;
    form.m_strRemarks = values.m_strRemarks;
    doc.m_strManufacturer = "N/A";
    doc.m_strSpecification = "N/A";
    form.m_strGas = "CAL. CYL.";
    doc.m_MfgDate.SetStatus(COleDateTime::null);
    doc.m_nWorkflowFlags = InspectionOutcome::kAllWorkflowSteps;
    doc.m_nInspectionResult = kCalibrationCylinderResult;
    form.m_strTestResultCode = values.m_strCode.IsEmpty() ? CString("E") : values.m_strCode;
}
