#pragma once
// The database steps of the inspection document: writing the inspection's
// rows when it is saved, taking the shop information into a new inspection,
// and looking up the inspector's PSI number. The database layer implements
// it on the application's connection; CNoDocumentDatabase stands in while
// there is none (every step then succeeds and does nothing).
//
// All calls come from the user-interface thread. Database errors reach the
// caller as the database layer's exceptions.

#include "base/String.h"

class CCorvaneDoc;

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
    // when nothing more is to be done (also when the recordset would not
    // open), false when the save must fail.
    virtual bool WriteDatabaseRecords(CCorvaneDoc& document, LPCTSTR fileName, int dataFileID,
                                      int dataEntryInspectorID, int visualInspectorID,
                                      int hydroSupervisorID, bool testRecord) = 0;

    // Copies the shop row of the application's shop into the document's shop
    // texts; false when there is no such row.
    virtual bool LoadShopInfo(CCorvaneDoc& document) = 0;

    // The PSI inspector number of the inspector of that name; false when
    // there is no such inspector.
    virtual bool FindPSIInspectorNumber(const CString& inspectorName, CString& number) = 0;
};
