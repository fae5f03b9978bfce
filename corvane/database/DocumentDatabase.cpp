/*
 * Implements the document's database calls over one CDatabaseConnection held by reference, so the
 * connection must outlive this object. WriteDatabaseRecords is the main path: it writes or clears
 * the hydro link first, then fills a CInspectionRecordValues from the document and its PSI form,
 * opens only that inspection row, and writes the resulting keys back into the document. The other
 * methods are single lookups or loads through short-lived recordsets, plus pass-throughs for
 * transactions and connection state. None of them begins a transaction itself.
 */
#include "database/DocumentDatabase.h"

#include "document/CorvaneDoc.h"
#include "database/core/DataFiles.h"
#include "database/core/InspectionRecords.h"
#include "database/core/InspectionRecordsFileInfo.h"
#include "database/core/Inspectors.h"
#include "database/core/ShopInfoRecordset.h"
#include "database/hydro/HydroRecords.h"

#include <cmath>

namespace
{
constexpr const char* kNotTested = "Not Tested";

// Counts cracks on the inspection trace when the document's source is inspection data, and on the
// calibration trace for any other source; the count is narrowed to int.
int CurrentCracks(const CCorvaneDoc& document)
{
    const CAngularTrace& trace = document.m_nDataSource == CCorvaneDoc::kDataSourceInspection
                                     ? document.m_InspectionTrace
                                     : document.m_CalibrationTrace;
    return static_cast<int>(trace.GetCracks().GetSize());
}
} // namespace

CDocumentDatabase::CDocumentDatabase(CDatabaseConnection& connection) : m_connection(connection) {}

bool CDocumentDatabase::IsOpen() const
{
    return m_connection.IsOpen() != FALSE;
}

// Returns false when either the hydro row or the inspection row cannot be written. A new hydro key
// is already in the document by the time the inspection row fails.
bool CDocumentDatabase::WriteDatabaseRecords(CCorvaneDoc& document, LPCTSTR fileName,
                                             int dataFileID, int dataEntryInspectorID,
                                             int visualInspectorID, int hydroSupervisorID,
                                             bool testRecord)
{
    const CPSIFormData& form = document.m_PSIFormData;
    CString hydroResult = form.m_strTestedBy;
    hydroResult.Trim();
    // A cylinder entered at the hydro station (a data-entry operator named,
    // or the one the inspection was read from or stored with) has its hydro
    // row from the intake on, tester or not: the station finds it by that
    // row, and the main window's save of it keeps the row.
    const bool enteredAtStation = dataEntryInspectorID != 0 || document.m_nDataEntryByID != 0;
    // A hydro row is written when the trimmed TestedBy text is non-empty and not "Not Tested", or
    // when the cylinder came from the station. For example, " Not Tested " trims to the sentinel
    // and, with both data-entry IDs 0, clears the document's hydro key instead.
    if ((!hydroResult.IsEmpty() && hydroResult != kNotTested) || enteredAtStation)
    {
        CHydroRecords hydro(&m_connection);
        // The document's current key is passed in, and the returned key replaces it. A return of 0
        // stops before any inspection row is touched.
        const int hydroID = hydro.UpdateFromDocument(form, document.m_nHydroRecordID);
        if (hydroID == 0)
            return false;
        document.m_nHydroRecordID = hydroID;
    }
    else
        document.m_nHydroRecordID = 0;

    CInspectionRecordValues v;
    v.m_CustomerID = document.m_nCustomerID;
    v.m_InspectedByID = document.m_nInspectorID;
    const bool nothingRecorded =
        document.m_InspectionTrace.GetFirstIndex() == document.m_InspectionTrace.GetLastIndex();
    v.m_CalibrationRecordID = document.m_nCalibrationRecordID;
    // The calibration key is replaced when it is 0, or when the trace's first index equals its
    // last and this is not a test record. The replacement comes from the
    // m_currentCalibrationRecordID callback when set, else the connection's blank calibration key.
    // A test record keeps its own key even with an empty trace.
    if (v.m_CalibrationRecordID == 0 || (nothingRecorded && !testRecord))
        v.m_CalibrationRecordID = m_currentCalibrationRecordID
                                      ? m_currentCalibrationRecordID()
                                      : m_connection.m_nBlankCalibrationRecordID;
    v.m_strSerialNumber = document.m_strSerialNumber;
    v.m_strManufacturer = document.m_strManufacturer;
    v.m_LastHydroDate = document.m_LastHydroDate;
    v.m_LastCRDate = document.m_LastCRDate;
    v.m_MfgDate = document.m_MfgDate;
    v.m_InspectionResult = document.m_nInspectionResult;
    v.m_InspectionDate = document.m_InspectionDate;
    v.m_strComments = document.m_strComments;
    v.m_strFilePathName = fileName ? CString(fileName) : CString(kNoFilePath);
    v.m_CracksFound = CurrentCracks(document);
    const double onTime = document.m_UnitOnTime.GetTotalSeconds();
    // Seconds are truncated toward zero, and a NaN, infinite or out-of-range total (magnitude 2e9
    // or more, close to the int limit) is stored as 0 so the cast cannot overflow. For example,
    // 3600.9 s becomes 3600.
    v.m_UnitOnTimeSec =
        std::isfinite(onTime) && std::fabs(onTime) < 2.0e9 ? static_cast<int>(onTime) : 0;
    v.m_DataFileID = dataFileID;
    v.m_ID = document.m_nInspectionRecordID;
    v.m_ShopID = m_connection.m_nShopID;
    v.m_strDOTSpecExempt = document.m_strSpecification;
    // A document without a hydro row still points at the connection's blank hydro row rather than
    // key 0.
    v.m_HydroRecordID = document.m_nHydroRecordID != 0 ? document.m_nHydroRecordID
                                                       : m_connection.m_nBlankHydroRecordID;
    v.m_strVolume = form.m_strVolume;
    v.m_strMarket = form.m_strMarket;
    v.m_strColor = form.m_strColor;
    v.m_strWorkingPressure = form.m_strWorkingPressure;
    v.m_strMaterial = form.m_strMaterial;
    v.m_strValve = form.m_strValve;
    v.m_strGas = form.m_strGas;
    v.m_bBoot = form.m_nBoot ? TRUE : FALSE;
    v.m_bBackpack = form.m_nBackpack ? TRUE : FALSE;
    v.m_bValveCover = form.m_nValveCover ? TRUE : FALSE;
    // The document holds no visual inspection result: a save without a
    // visual inspector leaves the row's own (none for a new row), and the
    // hydro station, which names one, writes its result after the save.
    v.m_VisualInspectionResult = visualInspectorID != 0 ? 0 : kNoVisualInspectionResult;
    v.m_VisualInspectionByID = visualInspectorID;
    v.m_strAgency = form.m_strRegulatoryAgency;
    v.m_strSize = form.m_strSize;
    v.m_WorkflowFlags = document.m_nWorkflowFlags;
    v.m_DataEntryByID = dataEntryInspectorID;
    v.m_HydroTestingSupervisorID = hydroSupervisorID;
    v.m_strCustomerTrackingNo = form.m_strCustomerTrackingNumber;
    v.m_strValveTrackingNo = form.m_strValveTrackingNumber;
    // The keep flag is set exactly when the form marks the valve tracking number as not known.
    v.m_bKeepValveTrackingNo = !form.m_bValveTrackingNumberKnown;

    CInspectionRecords records(&m_connection);
    // Only the row being written is selected, never the whole table.
    records.m_strFilter = "ID = ?";
    records.m_params = {CDBValue::Long(v.m_ID)};
    // A failed open returns false before any value is written.
    if (!records.Open())
        return false;
    const int id = records.UpdateFromDocument(v);
    if (id == 0)
        return false;
    // Only a non-zero key updates the document; on every false return its inspection key and saved
    // flag stay as they were.
    document.m_nInspectionRecordID = id;
    document.m_nSavedToDatabase = 1;
    return true;
}

bool CDocumentDatabase::LoadShopInfo(CCorvaneDoc& document)
{
    CShopInfoRecordset shop(&m_connection);
    // Returns false when the open fails or no row has the connection's shop ID; the document's
    // shop fields are then left unchanged.
    if (!shop.OpenByID(m_connection.m_nShopID) || shop.IsEOF())
        return false;
    document.m_strShopName = shop.m_strName;
    document.m_strShopAddress = shop.m_strAddress;
    document.m_strShopAddress2 = shop.m_strAddress2;
    document.m_strShopCity = shop.m_strCity;
    document.m_strShopState = shop.m_strState;
    document.m_strShopZip = shop.m_strZipCode;
    document.m_strShopEmail = shop.m_strEmail;
    document.m_strShopPhone = shop.m_strPhone;
    document.m_strShopCode = shop.m_strShopCode;
    document.m_strShopRIN = shop.m_strRIN;
    return true;
}

bool CDocumentDatabase::FindPSIInspectorNumber(const CString& inspectorName, CString& number)
{
    CInspectors inspector(&m_connection);
    if (!inspector.FindByName(inspectorName, 0) || inspector.IsEOF())
        return false;
    number = inspector.m_strPSIInspectorNumber;
    return true;
}

int CDocumentDatabase::SaveDataFile(CMemFile& file, ULONGLONG length, int dataFileID)
{
    CDataFiles files(&m_connection, dataFileID);
    files.Open();
    // The inspection's row was deleted since it was stored (another
    // workstation cleaned the table): the file goes into a new row rather
    // than nowhere.
    if (dataFileID != 0 && files.IsEOF())
        dataFileID = 0;
    // The possibly reset key is what CDataFiles::SaveDataFile receives, and its return value is
    // passed back unchanged.
    return files.SaveDataFile(file, length, dataFileID);
}

bool CDocumentDatabase::FindInspectionFile(int recordID, CInspectionFileInfo& info)
{
    CInspectionRecordsFileInfo row(&m_connection, recordID);
    if (!row.Open() || row.IsEOF())
        return false;
    info.m_nDataFileID = row.m_DataFileID;
    info.m_strFilePathName = row.m_strFilePathName;
    // Surrounding whitespace is removed from the stored path; the other columns are copied as
    // read.
    info.m_strFilePathName.Trim();
    info.m_nWorkflowFlags = row.m_WorkflowFlags;
    info.m_nDataEntryByID = row.m_DataEntryByID;
    info.m_nCustomerID = row.m_CustomerID;
    info.m_InspectionDate = row.m_InspectionDate;
    return true;
}

bool CDocumentDatabase::LoadDataFile(int dataFileID, CMemFile& file)
{
    CDataFiles files(&m_connection, dataFileID);
    // The key goes both to the recordset's constructor and to LoadDataFile; the BOOL result
    // becomes bool.
    return files.LoadDataFile(file, dataFileID) != FALSE;
}

bool CDocumentDatabase::GetShopRIN(CString& rin)
{
    CShopInfoRecordset shop(&m_connection);
    if (!shop.OpenByID(m_connection.m_nShopID) || shop.IsEOF())
        return false;
    rin = shop.m_strRIN;
    return true;
}

// The three transaction calls forward to the connection unchanged, so nesting and failure
// behaviour are the connection's.
void CDocumentDatabase::BeginTransaction()
{
    m_connection.BeginTrans();
}

void CDocumentDatabase::CommitTransaction()
{
    m_connection.CommitTrans();
}

void CDocumentDatabase::RollbackTransaction()
{
    m_connection.Rollback();
}

bool CDocumentDatabase::IsConnectionLost() const
{
    return m_connection.IsConnectionLost();
}
