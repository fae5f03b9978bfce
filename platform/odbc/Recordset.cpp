/*
 * A recordset over one statement. Open resolves the requested SQL (a bare table name or a SELECT)
 * and lets DoFieldExchange describe the columns once. It then builds the final statement with
 * filter and sort and executes it, loading the first row into the members. Rows are fetched only
 * as moves need them: a forward-only recordset keeps just the current row, and other types keep
 * every row fetched so far so they can move back. Edit snapshots the members, Update writes the
 * changed columns by the key column, and rows added after AddNew go through one prepared INSERT.
 */
#include "odbc/Recordset.h"

#include "odbc/DBException.h"
#include "odbc/Statement.h"

#include <algorithm>
#include <string_view>

namespace
{
// Taken by value, so trimming never touches the caller's string.
CString StripBrackets(CString name)
{
    name.Trim();
    if (name.GetLength() >= 2 && name[0] == '[' && name[name.GetLength() - 1] == ']')
        name = name.Mid(1, name.GetLength() - 2);
    return name;
}

CString Upper(CString text)
{
    text.MakeUpper();
    return text;
}

// Where the keyword (upper case, plain ASCII) first stands in `sql`, in any
// case; -1 when it does not. Found in place: a statement is searched
// several times each time a recordset opens.
int FindKeyword(const CString& sql, std::string_view keyword)
{
    const std::string_view text = sql.view();
    const auto hit = std::search(text.begin(), text.end(), keyword.begin(), keyword.end(),
                                 [](char a, char b)
                                 {
                                     // Only a–z in the text are raised, by the ASCII case distance
                                     // 0x20. The keyword must already be upper case, so " from "
                                     // matches " FROM ".
                                     return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 0x20)
                                                                  : a) == b;
                                 });
    return hit == text.end() ? -1 : static_cast<int>(hit - text.begin());
}

// The first table named after FROM.
CString FirstTable(const CString& sql)
{
    // The spaces on both sides keep a name such as "FROMDATE" from matching.
    const int from = FindKeyword(sql, " FROM ");
    if (from < 0)
        return CString();
    // 6 is the length of " FROM ". For "SELECT a FROM [T] WHERE x" the rest is "[T] WHERE x", cut
    // at the space to "[T]" and unbracketed to "T".
    CString rest = sql.Mid(from + 6);
    rest.TrimLeft();
    const int end = rest.FindOneOf(" ,)\t\r\n");
    return StripBrackets(end < 0 ? rest : rest.Left(end));
}
} // namespace

CRecordset::CRecordset(CDatabase* database) : m_pDatabase(database) {}

CRecordset::~CRecordset()
{
    Close();
}

const std::vector<CFieldInfo>& CRecordset::Fields()
{
    // Close does not clear m_fields, so the columns are described once for the object's life and
    // reused by every open.
    if (m_fields.empty())
    {
        CFieldExchange fx(CFieldExchange::Describe);
        fx.m_pFields = &m_fields;
        DoFieldExchange(&fx);
        m_nFields = static_cast<int>(m_fields.size());
    }
    return m_fields;
}

BOOL CRecordset::Open(UINT openType, LPCTSTR sql, DWORD options)
{
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        AfxThrowDBException("The database is not open.");
    // Reopens a lost connection before anything runs, and throws inside a transaction.
    m_pDatabase->EnsureConnected();
    m_nOpenType = openType == AFX_DB_USE_DEFAULT_TYPE ? m_nDefaultType : openType;
    m_dwOptions = options;
    // A null or empty SQL falls back to GetDefaultSQL.
    m_strRequestedSQL = (sql && *sql) ? CString(sql) : GetDefaultSQL();
    Fields();
    m_strSQL = BuildSQL();
    Execute();
    return TRUE;
}

void CRecordset::Close()
{
    m_pStatement.reset();
    m_pInsertStatement.reset();
    m_rows.clear();
    m_nullFlags.clear();
    m_nEditMode = noMode;
    m_bBOF = m_bEOF = TRUE;
    m_bFetchedAll = false;
    m_nRowsSeen = 0;
}

CString CRecordset::BuildSQL()
{
    CString columns;
    for (const CFieldInfo& field : m_fields)
    {
        if (!columns.IsEmpty())
            columns += ", ";
        columns += field.m_strName;
    }

    CString sql = m_strRequestedSQL;
    sql.Trim();
    // A text that starts with a bracket or has no whitespace is a table name: "[Parts]" becomes
    // "SELECT <columns> FROM Parts".
    if (sql.GetLength() > 0 && (sql[0] == '[' || sql.FindOneOf(" \t\r\n") < 0))
    {
        m_strTable = StripBrackets(sql);
        sql = "SELECT " + columns + " FROM " + m_strTable;
    }
    else
    {
        // Mid(8) keeps " FROM ..." of "SELECT * FROM T", so the star is replaced by the described
        // columns: "SELECT a, b FROM T".
        if (Upper(sql.Left(14)) == "SELECT * FROM ")
            sql = "SELECT " + columns + sql.Mid(8);
        m_strTable = FirstTable(sql);
    }

    // The filter goes before an ORDER BY the statement has; a condition
    // already there is kept whole by its brackets.
    const int order = FindKeyword(sql, " ORDER BY ");
    CString head = order < 0 ? sql : sql.Left(order);
    CString tail = order < 0 ? CString() : sql.Mid(order);
    if (!m_strFilter.IsEmpty())
    {
        // 7 is the length of " WHERE ". "SELECT a FROM T WHERE x=1" with filter "y=2" becomes
        // "SELECT a FROM T WHERE (x=1) AND (y=2)".
        const int where = FindKeyword(head, " WHERE ");
        if (where < 0)
            head += " WHERE " + m_strFilter;
        else
            head =
                head.Left(where) + " WHERE (" + head.Mid(where + 7) + ") AND (" + m_strFilter + ")";
    }
    // The sort adds keys after those of an ORDER BY already present.
    if (!m_strSort.IsEmpty())
        tail = tail.IsEmpty() ? " ORDER BY " + m_strSort : tail + ", " + m_strSort;
    return head + tail;
}

void CRecordset::Execute()
{
    // Any previous cursor and rows are dropped first, and the statement is kept only after it has
    // run and its row is bound.
    m_pStatement.reset();
    m_rows.clear();
    m_nullFlags.clear();
    m_bFetchedAll = false;
    m_nRowsSeen = 0;
    m_nEditMode = noMode;
    auto statement = std::make_unique<CStatement>(*m_pDatabase);
    statement->Execute(m_strSQL, m_params);
    statement->BindRow(m_fields);
    m_pStatement = std::move(statement);
    try
    {
        if (FetchRow())
        {
            m_nCurrent = 0;
            m_bBOF = m_bEOF = FALSE;
            LoadCurrent();
        }
        else
        {
            m_bBOF = m_bEOF = TRUE;
            // An empty result clears the members and leaves both BOF and EOF TRUE.
            CFieldExchange fx(CFieldExchange::SetNull);
            DoFieldExchange(&fx);
        }
    }
    catch (...)
    {
        // A failed first fetch closes the recordset instead of leaving it half open.
        Close();
        throw;
    }
}

BOOL CRecordset::Requery()
{
    if (!IsOpen())
        return FALSE;
    // Rebuilding picks up a changed m_strFilter or m_strSort; the columns and open type stay.
    m_strSQL = BuildSQL();
    Execute();
    return TRUE;
}

bool CRecordset::FetchRow()
{
    // After the end is reached, the driver is not asked again.
    if (m_bFetchedAll)
        return false;
    if (!m_pStatement->Fetch())
    {
        m_bFetchedAll = true;
        m_pStatement->CloseCursor();
        return false;
    }
    // A row is read whole before it takes the place of the last (a
    // forward-only recordset keeps one) or joins the others; the vector read
    // into, and the texts in it, keep their buffers from row to row.
    std::vector<CDBValue>& row = m_readRow;
    m_pStatement->ReadRow(m_fields, row);
    if (m_nOpenType == forwardOnly)
    {
        // Forward-only keeps a single slot. The swap hands the old row back to m_readRow, whose
        // buffers the next read reuses.
        if (m_rows.size() != 1)
            m_rows.resize(1);
        m_rows[0].swap(row);
    }
    else
        m_rows.push_back(std::move(row));
    ++m_nRowsSeen;
    return true;
}

void CRecordset::LoadCurrent()
{
    m_nullFlags.clear();
    CFieldExchange fx(CFieldExchange::Load);
    fx.m_pRow = &m_rows[m_nCurrent];
    // Null flags are rebuilt, one per column, for IsFieldNull.
    fx.m_pNullFlags = &m_nullFlags;
    DoFieldExchange(&fx);
}

std::vector<CDBValue> CRecordset::StoreFields()
{
    std::vector<CDBValue> values;
    values.reserve(m_fields.size());
    CFieldExchange fx(CFieldExchange::Store);
    fx.m_pValues = &values;
    DoFieldExchange(&fx);
    return values;
}

void CRecordset::MoveNext()
{
    if (!IsOpen() || m_bEOF)
        AfxThrowDBException("Attempt to move past the last row of a recordset.");
    m_nEditMode = noMode;
    if (m_nOpenType == forwardOnly)
    {
        // Forward-only stays at index 0. At the end, EOF is set and the members keep the last row.
        if (FetchRow())
        {
            m_nCurrent = 0;
            LoadCurrent();
        }
        else
            m_bEOF = TRUE;
        m_bBOF = FALSE;
        return;
    }
    // Rows fetched already are reused before the driver is asked, so MoveNext after MovePrev reads
    // from m_rows.
    if (m_nCurrent + 1 < m_rows.size() || FetchRow())
    {
        ++m_nCurrent;
        m_bBOF = FALSE;
        LoadCurrent();
    }
    else
    {
        // One past the last row, so a MovePrev from EOF decrements to size - 1, the last row.
        m_nCurrent = m_rows.size();
        m_bEOF = TRUE;
    }
}

void CRecordset::MovePrev()
{
    if (!IsOpen() || m_nOpenType == forwardOnly || m_bBOF)
        AfxThrowDBException("Attempt to move before the first row of a recordset.");
    m_nEditMode = noMode;
    // At the first row, MovePrev only sets BOF and keeps the members; a further MovePrev throws.
    if (m_nCurrent == 0)
    {
        m_bBOF = TRUE;
        return;
    }
    --m_nCurrent;
    m_bEOF = FALSE;
    LoadCurrent();
}

void CRecordset::MoveFirst()
{
    if (!IsOpen())
        AfxThrowDBException("The recordset is not open.");
    if (m_nOpenType == forwardOnly)
        AfxThrowDBException("A forward-only recordset cannot move back to its first row.");
    m_nEditMode = noMode;
    if (m_rows.empty())
        return;
    m_nCurrent = 0;
    m_bBOF = m_bEOF = FALSE;
    LoadCurrent();
}

void CRecordset::MoveLast()
{
    if (!IsOpen())
        AfxThrowDBException("The recordset is not open.");
    if (m_nOpenType == forwardOnly)
        AfxThrowDBException("A forward-only recordset cannot move to its last row.");
    m_nEditMode = noMode;
    // Fetches every remaining row, which a scrollable recordset then keeps.
    while (FetchRow())
    {
    }
    // An empty result leaves BOF and EOF as they were.
    if (m_rows.empty())
        return;
    m_nCurrent = m_rows.size() - 1;
    m_bBOF = m_bEOF = FALSE;
    LoadCurrent();
}

BOOL CRecordset::IsFieldNull(int index) const
{
    // An index out of range, or one asked before any row was loaded, reads as null.
    if (index < 0 || index >= static_cast<int>(m_nullFlags.size()))
        return TRUE;
    return m_nullFlags[static_cast<std::size_t>(index)] ? TRUE : FALSE;
}

void CRecordset::RequireUpdatable() const
{
    if (!CanUpdate())
        AfxThrowDBException("The recordset cannot be updated.");
    if (m_strTable.IsEmpty())
        AfxThrowDBException("The recordset names no table it could update.");
}

int CRecordset::KeyIndex()
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
    {
        const CString& name = m_fields[i].m_strName;
        // The first column named "ID" in any case, or ending in ".ID" such as "Parts.Id", is the
        // key.
        if (name.CompareNoCase("ID") == 0 || Upper(name).Right(3) == ".ID")
            return static_cast<int>(i);
    }
    AfxThrowDBException("The recordset has no key column to update its rows by.");
}

void CRecordset::AddNew()
{
    RequireUpdatable();
    m_nEditMode = addnew;
    CFieldExchange fx(CFieldExchange::SetNull);
    DoFieldExchange(&fx);
}

void CRecordset::Edit()
{
    RequireUpdatable();
    if (m_bBOF || m_bEOF)
        AfxThrowDBException("There is no current row to edit.");
    // Called only to fail before edit mode is set when there is no key column.
    KeyIndex();
    // Update compares against this snapshot and takes the key from it, so the row is found by its
    // key as it was before the edit.
    m_editBase = StoreFields();
    m_nEditMode = edit;
}

BOOL CRecordset::Update()
{
    if (m_nEditMode == noMode)
        AfxThrowDBException("Update was called without AddNew or Edit.");
    const int key = KeyIndex();
    std::vector<CDBValue> values = StoreFields();
    const EditMode mode = m_nEditMode;
    // Cleared before any SQL runs, so a failing statement leaves no edit pending.
    m_nEditMode = noMode;
    std::vector<CDBValue> params;
    CString sql;
    if (mode == addnew)
    {
        // A new row's values go to the statement as they are: nothing
        // else reads them.
        params.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            // The key column is left out, matching the column list InsertSQL(key) builds.
            if (static_cast<int>(i) != key)
                params.push_back(std::move(values[i]));
        }
        if (!m_pDatabase || !m_pDatabase->IsOpen())
            AfxThrowDBException("The database is not open.");
        // The same INSERT for every new row: prepared once, run with each
        // row's values.
        if (!m_pInsertStatement)
        {
            auto statement = std::make_unique<CStatement>(*m_pDatabase);
            statement->Prepare(InsertSQL(key));
            m_pInsertStatement = std::move(statement);
        }
        m_pInsertStatement->ExecutePrepared(params);
        // The members are reloaded from the current row, so they stop showing the added values.
        if (!m_bBOF && !m_bEOF && m_nCurrent < m_rows.size())
            LoadCurrent();
        return TRUE;
    }

    CString assignments;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        // Unchanged columns are skipped. With base {1,"a",5} and values {1,"b",5}, the statement
        // is "UPDATE T SET Name = ? WHERE ID = ?" with parameters "b" and 1.
        if (static_cast<int>(i) == key || values[i] == m_editBase[i])
            continue;
        if (!assignments.IsEmpty())
            assignments += ", ";
        assignments += m_fields[i].m_strName + " = ?";
        params.push_back(values[i]);
    }
    // Nothing changed: no statement runs and FALSE is returned.
    if (params.empty())
        return FALSE;
    params.push_back(m_editBase[static_cast<std::size_t>(key)]);
    sql = "UPDATE " + m_strTable + " SET " + assignments + " WHERE " +
          m_fields[static_cast<std::size_t>(key)].m_strName + " = ?";
    m_pDatabase->ExecuteSQL(sql, params);
    // The kept row takes the new values, so moving back to it shows them.
    if (m_nCurrent < m_rows.size())
        m_rows[m_nCurrent] = values;
    return TRUE;
}

CString CRecordset::InsertSQL(int key) const
{
    CString names;
    CString markers;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
    {
        if (static_cast<int>(i) == key)
            continue;
        if (!names.IsEmpty())
        {
            names += ", ";
            markers += ", ";
        }
        names += m_fields[i].m_strName;
        markers += "?";
    }
    return "INSERT INTO " + m_strTable + " (" + names + ") VALUES (" + markers + ")";
}

void CRecordset::CancelUpdate()
{
    if (m_nEditMode == noMode)
        return;
    m_nEditMode = noMode;
    if (!m_bBOF && !m_bEOF && m_nCurrent < m_rows.size())
        LoadCurrent();
}

void CRecordset::Delete()
{
    RequireUpdatable();
    if (m_bBOF || m_bEOF)
        AfxThrowDBException("There is no current row to delete.");
    const int key = KeyIndex();
    // The key is read from the members as they stand.
    const std::vector<CDBValue> values = StoreFields();
    m_pDatabase->ExecuteSQL("DELETE FROM " + m_strTable + " WHERE " +
                                m_fields[static_cast<std::size_t>(key)].m_strName + " = ?",
                            {values[static_cast<std::size_t>(key)]});
}
