#pragma once
// Stored inspection data files: one row per file, its bytes whole in
// DataFile, as large as the file is.

#include "base/MemFile.h"
#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CDataFiles : public CRecordset
{
public:
    CDataFiles(CDatabaseConnection* database, int id = 0);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    static constexpr const char* kShortReadMessage =
        "Could not read all data from the memory file while saving to database.";

    // Stores `length` bytes of `file` from its position in the row `id` (a
    // new row for 0). Returns the row's key, 0 on failure (after a message).
    int SaveDataFile(CMemFile& file, ULONGLONG length, int id);
    // Writes the stored bytes of row `id` into `file`, rewound (none for a
    // row without bytes). FALSE when there is no such row.
    BOOL LoadDataFile(CMemFile& file, int id);

    int m_ID = 0;
    CByteArray m_DataFile;

    CDatabaseConnection* m_pConnection;
};
