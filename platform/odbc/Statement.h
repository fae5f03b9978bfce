#pragma once
// One ODBC statement handle: executes a statement with its parameters bound
// in order to the "?" markers, fetches rows and reads their columns as
// CDBValues. Used by CDatabase and CRecordset; throws CDBException.

#include "odbc/DBValue.h"
#include "odbc/FieldExchange.h"
#include "odbc/SqlType.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CDatabase;

class CStatement
{
public:
    // A statement on `database`'s connection as it is now.
    explicit CStatement(CDatabase& database);
    ~CStatement();
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    void Execute(const CString& sql, const std::vector<CDBValue>& params);
    // Prepares a statement once, to execute it again and again with new
    // parameters (a recordset's INSERT for each new row, a kept query).
    void Prepare(const CString& sql);
    void ExecutePrepared(const std::vector<CDBValue>& params);
    // Has each run's whole result read at once (a static cursor), for a
    // query of a single row run again and again: the embedded driver then
    // keeps it prepared from run to run, where it prepares a query read row
    // by row anew once its rows are done. Set before Prepare.
    void ReadWholeResults();
    // False after the last row.
    bool Fetch();
    int GetColumnCount();
    // Column `column` (from 1) of the current row as a value of `kind`. Text
    // longer than `maxLength` characters is cut there; a binary value longer
    // than `maxLength` bytes is refused with a CDBException before anything
    // is allocated for it.
    CDBValue GetValue(int column, CDBValue::Kind kind, std::size_t maxLength);
    // Every column of the current row, read as `fields` say, into `row`:
    // values already there keep their buffers (a recordset reads row after
    // row into the same values).
    void ReadRow(const std::vector<CFieldInfo>& fields, std::vector<CDBValue>& row);
    // Binds the result's columns to buffers of the statement for ReadRow
    // with the same `fields`, once the statement ran and before its first
    // fetch. Running the statement again, or another, unbinds them.
    void BindRow(const std::vector<CFieldInfo>& fields);
    // Rows the last UPDATE, INSERT or DELETE changed.
    long GetRowCount();
    void CloseCursor();
    // Whether the connection the statement was made on was closed or opened
    // again since (its server dropped out): the statement went with it, and
    // every step on it fails as a lost connection.
    bool IsOrphaned() const;

    // A result column as the driver describes it. What the driver does not
    // say keeps its default here.
    struct ColumnDescription
    {
        CString name;
        CString label;
        SqlType type = SqlType::Unknown;
        long size = 0;
        short digits = 0;
        SqlNullable nullable = SqlNullable::No;
        long autoIncrement = 0;
        bool updatable = true;
    };
    // Column `column` (from 1) of the result. Not under the connection's
    // watch: the driver answers from the result it holds.
    ColumnDescription DescribeColumn(int column);
    // Column `column` of the current row as the driver's own text (UTF-8),
    // at most `limit` bytes of it; `isNull` tells a NULL. A piece the
    // driver fails to give ends the text where it is.
    std::string GetDriverText(int column, std::size_t limit, bool& isNull);
    // Whether column `column` of the current row is NULL, without reading
    // its value (for a blob).
    bool IsNullValue(int column);

    // A parameter's value as the driver reads it.
    struct BoundParameter;
    // A result column's buffer as the driver fills it.
    struct BoundColumn;

private:
    // The driver's handles (defined inside this folder, see OdbcHandles.h).
    struct Handles;

    void BindParameters(const std::vector<CDBValue>& params);
    void ReadValue(int column, CDBValue::Kind kind, std::size_t maxLength, CDBValue& value);
    void BindColumn(unsigned short number, const CFieldInfo& field, BoundColumn& column);
    void Unbind();
    // The value of a bound column; false when it must be read with
    // ReadValue (a text longer than its bound piece, bytes).
    static bool ReadBound(int number, const CFieldInfo& field, const BoundColumn& column,
                          CDBValue& value);
    // A text or binary column of the current row, read in pieces.
    void ReadPieces(int column, std::size_t maxLength, CDBValue& value);
    // Throws a lost connection for a step on an orphaned statement.
    void CheckConnection() const;
    // Throws the statement's error for a failed call, told apart as a lost
    // or timed-out connection where it is one.
    void Check(short rc);
    // Throws for a failure; an UPDATE or DELETE that touched no row is none.
    void CheckExecuted(short rc);
    unsigned char* Chunk(std::size_t size);

    std::unique_ptr<Handles> m_handles;
    unsigned long m_nConnectionSerial = 0;
    std::vector<BoundParameter> m_bound;
    std::vector<BoundColumn> m_boundColumns;
    // Whether m_bound is what the driver holds for the statement prepared
    // now, so that a parameter bound alike need not be bound again.
    bool m_reuseBindings = false;
    // The buffer column pieces are read into, reused from row to row. The
    // drivers may pad all of it, so it is as small as the field allows.
    std::unique_ptr<unsigned char[]> m_chunk;
    std::size_t m_chunkSize = 0;
    // The prepared statement's text, and whether it gives rows: the
    // embedded SQLite driver, reading rows as they are asked for (its
    // StepAPI), goes on with the next run of a prepared SELECT without
    // parameters where its last run stopped, so such a statement whose
    // rows were not all read is prepared again before it runs.
    std::string m_preparedText;
    bool m_preparedGivesRows = false;
    bool m_rowsPending = false;
};
