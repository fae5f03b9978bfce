#pragma once
// The database steps of the inspection document: writing the inspection's
// rows when it is saved, taking the shop information into a new inspection,
// and looking up the inspector's PSI number. The database layer implements
// it on the application's connection; CNoDocumentDatabase stands in while
// there is none (every step then succeeds and does nothing).
//
// All calls come from the user-interface thread. Database errors reach the
// caller as the database layer's exceptions (CException); the document
// reports them and leaves the inspection open and unsaved.
//
// The inspection stored whole in the database (Save To Database, opening
// from the database) goes through SaveDataFile, FindInspectionFile and
// LoadDataFile: the document makes and reads the data stream itself.

#include "base/OleDateTime.h"
#include "base/String.h"

class CCorvaneDoc;
class CMemFile;

// Where an inspection row keeps its data file.
struct CInspectionFileInfo
{
    // The DataFiles row, 0 when the data file is a file on disk.
    int m_nDataFileID = 0;
    // The file's path (trimmed), "-None-" for one stored in the database.
    CString m_strFilePathName;
    int m_nWorkflowFlags = 0;
    // Set on a row the hydro station entered.
    int m_nDataEntryByID = 0;
    int m_nCustomerID = 0;
    COleDateTime m_InspectionDate;
};

class IDocumentDatabase
{
public:
    virtual ~IDocumentDatabase() = default;

    // Whether the connection is open; the document skips the database steps
    // when it is not.
    virtual bool IsOpen() const = 0;

    // Writes the hydro test row (when the form record holds a hydro result)
    // and the inspection row of `document`, editing the rows of its hydro and
    // inspection record IDs or adding them, and stores the rows' IDs and the
    // saved-to-database flag in the document. `fileName` is the data file's
    // path, or null when the inspection goes to the database ("-None-").
    // The document has already checked its mandatory fields. Returns true
    // when the rows were written, false when they were not (a row that could
    // not be selected or written); the save then fails.
    virtual bool WriteDatabaseRecords(CCorvaneDoc& document, LPCTSTR fileName, int dataFileID,
                                      int dataEntryInspectorID, int visualInspectorID,
                                      int hydroSupervisorID, bool testRecord) = 0;

    // Copies the shop row of the application's shop into the document's shop
    // texts; false when there is no such row.
    virtual bool LoadShopInfo(CCorvaneDoc& document) = 0;

    // The PSI inspector number of the inspector of that name; false when
    // there is no such inspector.
    virtual bool FindPSIInspectorNumber(const CString& inspectorName, CString& number) = 0;

    // The writes of one save are one transaction: begun before the first
    // row is written, committed once the data file is complete, rolled back
    // when anything fails, so the rows and the file never disagree.
    // Commit and rollback throw on a database error (a rolled-back
    // transaction is over either way).
    virtual void BeginTransaction() {}
    virtual void CommitTransaction() {}
    virtual void RollbackTransaction() {}
    // Whether the last failure was a lost link to the database (or a server
    // that did not answer in time): the next step opens it again, and a file
    // save may go on without the rows.
    virtual bool IsConnectionLost() const { return false; }

    // The operations below answer "nothing stored" unless a database
    // implements them.

    // Stores `length` bytes of `file` (from its position) as the data file
    // row `dataFileID`, a new row when 0. Returns the row's key, 0 when the
    // bytes could not be stored (the user has been told).
    virtual int SaveDataFile(CMemFile& file, ULONGLONG length, int dataFileID) { return 0; }

    // The live inspection row `recordID`; false when there is none.
    virtual bool FindInspectionFile(int recordID, CInspectionFileInfo& info) { return false; }

    // The stored bytes of data file row `dataFileID` into `file`, rewound;
    // false when the row or its bytes are missing.
    virtual bool LoadDataFile(int dataFileID, CMemFile& file) { return false; }

    // The RIN of the application's shop; false when there is no shop row.
    virtual bool GetShopRIN(CString& rin) { return false; }
};
