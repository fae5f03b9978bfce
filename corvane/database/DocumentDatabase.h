#pragma once
// The document's database on the application's connection: the inspection
// and hydro rows written when an inspection is saved, the data file stored
// whole as a DataFiles row and found again, the shop information and the
// inspector's PSI number. The application object owns one beside its
// CDatabaseConnection and hands it to documents through IDocumentHost.
//
// Database errors are thrown as CDBException to the document's caller.

#include "document/IDocumentDatabase.h"
#include "database/core/DatabaseConnection.h"

#include <functional>

class CDocumentDatabase : public IDocumentDatabase
{
public:
    explicit CDocumentDatabase(CDatabaseConnection& connection);

    bool IsOpen() const override;
    bool WriteDatabaseRecords(CCorvaneDoc& document, LPCTSTR fileName, int dataFileID,
                              int dataEntryInspectorID, int visualInspectorID,
                              int hydroSupervisorID, bool testRecord) override;
    bool LoadShopInfo(CCorvaneDoc& document) override;
    bool FindPSIInspectorNumber(const CString& inspectorName, CString& number) override;
    int SaveDataFile(CMemFile& file, ULONGLONG length, int dataFileID) override;
    bool FindInspectionFile(int recordID, CInspectionFileInfo& info) override;
    bool LoadDataFile(int dataFileID, CMemFile& file) override;
    bool GetShopRIN(CString& rin) override;
    void BeginTransaction() override;
    void CommitTransaction() override;
    void RollbackTransaction() override;
    bool IsConnectionLost() const override;

    // The calibration record an inspection without its own refers to: the
    // application's current one (the blank calibration record when unset).
    std::function<int()> m_currentCalibrationRecordID;

private:
    CDatabaseConnection& m_connection;
};
