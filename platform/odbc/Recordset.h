#pragma once
// A recordset: the rows of one statement moved into the derived class's
// member variables by its DoFieldExchange, column by column in order.
//
// The statement is GetDefaultSQL() or the text given to Open: a table name
// ("[Table]" or "Table") selects the bound columns of that table; "SELECT *
// FROM Table ..." selects the bound columns by name; any other SELECT is
// bound by column order. m_strFilter is added as a WHERE condition (ANDed
// to one already there) and m_strSort as the ORDER BY. m_params are bound
// in order to the "?" markers of the whole statement: values a user typed
// go there, never into the statement's text.
//
// Rows are read as they are needed. Forward-only recordsets keep only the
// current row; the others keep the rows read so far and move both ways.
// AddNew/Edit/Update/Delete change the statement's first table through its
// "ID" column (the key of every table of the program).
//
// Errors of the driver, and rows that cannot be read into their fields, are
// thrown as CDBException.

#include "odbc/Database.h"
#include "odbc/FieldExchange.h"

#include <memory>
#include <vector>

class CStatement;

constexpr UINT AFX_DB_USE_DEFAULT_TYPE = 0xFFFFFFFF;

class CRecordset
{
public:
    enum OpenType
    {
        dynaset = 0,
        snapshot = 1,
        dynamic = 2,
        forwardOnly = 3
    };
    enum OpenOptions : DWORD
    {
        none = 0,
        readOnly = 0x0004,
        appendOnly = 0x0008
    };

    explicit CRecordset(CDatabase* database);
    virtual ~CRecordset();
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;

    virtual BOOL Open(UINT openType = AFX_DB_USE_DEFAULT_TYPE, LPCTSTR sql = nullptr,
                      DWORD options = none);
    virtual void Close();
    BOOL IsOpen() const { return m_pStatement != nullptr; }

    BOOL IsBOF() const { return m_bBOF; }
    BOOL IsEOF() const { return m_bEOF; }
    BOOL IsDeleted() const { return FALSE; }
    void MoveNext();
    void MovePrev();
    void MoveFirst();
    void MoveLast();
    // Runs the statement again with the current filter, sort and parameters.
    virtual BOOL Requery();

    BOOL CanUpdate() const { return IsOpen() && (m_dwOptions & readOnly) == 0; }
    BOOL CanAppend() const { return CanUpdate(); }
    BOOL CanScroll() const { return m_nOpenType != forwardOnly; }
    // Starts a new row: every field cleared.
    void AddNew();
    // Starts changing the current row.
    void Edit();
    // Writes the new row (every bound column but the key) or the changed
    // columns of the edited row. FALSE when an edited row had no change.
    BOOL Update();
    void CancelUpdate();
    // Deletes the current row.
    void Delete();

    // Whether the column at `index` (from 0) of the current row is NULL.
    BOOL IsFieldNull(int index) const;
    // Rows read so far (all of them once the end was reached).
    long GetRecordCount() const { return m_nRowsSeen; }
    // The statement of the last Open or Requery.
    const CString& GetSQL() const { return m_strSQL; }

    virtual CString GetDefaultSQL() = 0;
    virtual void DoFieldExchange(CFieldExchange* pFX) = 0;
    virtual CString GetDefaultConnect() { return CString(); }

    CString m_strFilter;
    CString m_strSort;
    std::vector<CDBValue> m_params;
    UINT m_nDefaultType = snapshot;
    int m_nFields = 0;
    CDatabase* m_pDatabase;

protected:
    const std::vector<CFieldInfo>& Fields();

private:
    enum EditMode
    {
        noMode,
        edit,
        addnew
    };

    CString BuildSQL();
    void Execute();
    bool FetchRow();
    void LoadCurrent();
    std::vector<CDBValue> StoreFields();
    int KeyIndex();
    CString InsertSQL(int key) const;
    void RequireUpdatable() const;

    std::unique_ptr<CStatement> m_pStatement;
    std::unique_ptr<CStatement> m_pInsertStatement;
    std::vector<CFieldInfo> m_fields;
    CString m_strRequestedSQL;
    CString m_strSQL;
    CString m_strTable;
    UINT m_nOpenType = snapshot;
    DWORD m_dwOptions = none;
    std::vector<std::vector<CDBValue>> m_rows;
    // The row being read (see FetchRow).
    std::vector<CDBValue> m_readRow;
    std::vector<bool> m_nullFlags;
    std::size_t m_nCurrent = 0;
    bool m_bFetchedAll = false;
    BOOL m_bBOF = TRUE;
    BOOL m_bEOF = TRUE;
    long m_nRowsSeen = 0;
    EditMode m_nEditMode = noMode;
    std::vector<CDBValue> m_editBase;
};
