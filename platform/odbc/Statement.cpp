#include "odbc/Statement.h"

#include "base/Win1252.h"
#include "odbc/ConnectionWatch.h"
#include "odbc/DBException.h"
#include "odbc/OdbcHandles.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <cstring>
#include <limits>

#include <strings.h>

struct CStatement::BoundParameter
{
    std::string text;
    SQLINTEGER integer = 0;
    double real = 0.0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    SQLLEN indicator = 0;
    // How the driver was last told of this parameter.
    struct Binding
    {
        SQLSMALLINT cType = 0;
        SQLSMALLINT sqlType = 0;
        SQLULEN columnSize = 0;
        SQLSMALLINT digits = 0;
        SQLPOINTER data = nullptr;
        SQLLEN bufferLength = 0;
        bool operator==(const Binding& other) const
        {
            return cType == other.cType && sqlType == other.sqlType &&
                   columnSize == other.columnSize && digits == other.digits &&
                   data == other.data && bufferLength == other.bufferLength;
        }
    };
    Binding binding;
    bool bound = false;
};

// A result column bound to a buffer of its own, which each fetch fills.
struct CStatement::BoundColumn
{
    SQLLEN indicator = 0;
    SQLBIGINT integer = 0;
    double real = 0.0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    std::unique_ptr<char[]> text;
    std::size_t textSize = 0;
    bool bound = false;
};

namespace
{
using BoundParameter = CStatement::BoundParameter;

// Pieces of long values are read in blocks of this size.
constexpr std::size_t kLongChunk = 64 * 1024;
// The first piece of a text value (see CStatement::ReadPieces).
constexpr std::size_t kFirstTextPiece = 256;

SQL_TIMESTAMP_STRUCT ToTimestamp(const COleDateTime& date)
{
    SQL_TIMESTAMP_STRUCT ts{};
    // The fields from one breaking down of the date (each GetYear, GetMonth
    // ... breaks it down anew); an invalid date gives the error fields.
    std::tm fields{};
    if (date.GetAsTm(fields))
    {
        ts.year = static_cast<SQLSMALLINT>(fields.tm_year + 1900);
        ts.month = static_cast<SQLUSMALLINT>(fields.tm_mon + 1);
        ts.day = static_cast<SQLUSMALLINT>(fields.tm_mday);
        ts.hour = static_cast<SQLUSMALLINT>(fields.tm_hour);
        ts.minute = static_cast<SQLUSMALLINT>(fields.tm_min);
        ts.second = static_cast<SQLUSMALLINT>(fields.tm_sec);
        return ts;
    }
    ts.year = static_cast<SQLSMALLINT>(date.GetYear());
    ts.month = static_cast<SQLUSMALLINT>(date.GetMonth());
    ts.day = static_cast<SQLUSMALLINT>(date.GetDay());
    ts.hour = static_cast<SQLUSMALLINT>(date.GetHour());
    ts.minute = static_cast<SQLUSMALLINT>(date.GetMinute());
    ts.second = static_cast<SQLUSMALLINT>(date.GetSecond());
    return ts;
}

// Binds the parameter `number` to `value` through `bound`, whose buffers
// must stay where they are until the statement ran. A parameter bound the
// same way as for the last run (a prepared INSERT's next row) only has its
// buffers filled: the driver reads them again when the statement runs.
void BindParameter(SQLHSTMT statement, SQLUSMALLINT number, const CDBValue& value,
                   BoundParameter& bound)
{
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN columnSize = 0;
    SQLSMALLINT digits = 0;
    SQLPOINTER data = nullptr;
    SQLLEN bufferLength = 0;
    switch (value.m_kind)
    {
    case CDBValue::kLong:
        cType = SQL_C_SLONG;
        sqlType = SQL_INTEGER;
        bound.integer = value.m_long;
        data = &bound.integer;
        break;
    case CDBValue::kDouble:
        cType = SQL_C_DOUBLE;
        sqlType = SQL_DOUBLE;
        bound.real = value.m_double;
        data = &bound.real;
        columnSize = 15;
        break;
    case CDBValue::kText:
        // Converted into the buffer already there, which keeps its place
        // when it is large enough.
        Win1252ToUtf8(value.m_text.view(), bound.text);
        cType = SQL_C_CHAR;
        sqlType = SQL_VARCHAR;
        data = bound.text.data();
        bufferLength = static_cast<SQLLEN>(bound.text.size());
        columnSize = bound.text.empty() ? 1 : bound.text.size();
        break;
    case CDBValue::kBinary:
        cType = SQL_C_BINARY;
        sqlType = SQL_LONGVARBINARY;
        data = const_cast<unsigned char*>(value.m_binary.data());
        bufferLength = static_cast<SQLLEN>(value.m_binary.size());
        columnSize = value.m_binary.empty() ? 1 : value.m_binary.size();
        break;
    case CDBValue::kDateTime:
        cType = SQL_C_TYPE_TIMESTAMP;
        sqlType = SQL_TYPE_TIMESTAMP;
        if (!value.m_bNull)
            bound.timestamp = ToTimestamp(value.m_date);
        data = &bound.timestamp;
        columnSize = 19;
        break;
    }
    if (value.m_bNull)
        bound.indicator = SQL_NULL_DATA;
    else if (value.m_kind == CDBValue::kText && !bound.text.empty() &&
             std::memchr(bound.text.data(), '\0', bound.text.size()) == nullptr)
        // Text without a NUL in it is passed as terminated text: the
        // embedded driver then reads it where it is, where a text of a
        // given length is copied for every run.
        bound.indicator = SQL_NTS;
    else if (value.m_kind == CDBValue::kText || value.m_kind == CDBValue::kBinary)
        bound.indicator = bufferLength;
    else
        bound.indicator = 0;
    const BoundParameter::Binding binding{cType, sqlType, columnSize, digits, data, bufferLength};
    if (bound.bound && bound.binding == binding)
        return;
    bound.bound = false;
    const SQLRETURN rc = SQLBindParameter(statement, number, SQL_PARAM_INPUT, cType, sqlType,
                                          columnSize, digits, data, bufferLength, &bound.indicator);
    ThrowIfFailed(rc, SQL_HANDLE_STMT, statement);
    bound.binding = binding;
    bound.bound = true;
}

// Whether a statement's text is a query that gives rows. Told from its
// first word rather than asked of the driver, which may need the server
// for that before the statement has run.
bool IsQuery(const std::string& sql)
{
    const std::size_t start = sql.find_first_not_of(" \t\r\n(");
    if (start == std::string::npos)
        return false;
    const auto startsWith = [&](const char* word)
    {
        const std::size_t length = std::strlen(word);
        return sql.size() - start >= length && strncasecmp(sql.c_str() + start, word, length) == 0;
    };
    return startsWith("SELECT") || startsWith("WITH") || startsWith("VALUES");
}

// A text column's value from its UTF-8 bytes, cut at its field's length,
// into the value's own buffer.
void SetText(CDBValue& value, std::string_view utf8, std::size_t maxLength)
{
    value.m_text.AssignUtf8(utf8);
    if (static_cast<std::size_t>(value.m_text.GetLength()) > maxLength)
        value.m_text = value.m_text.Left(static_cast<int>(maxLength));
}

// A text field's limit in UTF-8 bytes: up to four a character.
std::size_t TextByteLimit(std::size_t maxLength)
{
    return maxLength > SIZE_MAX / 4 ? SIZE_MAX : maxLength * 4;
}

[[noreturn]] void ThrowColumnError(int column, const char* what)
{
    CString text;
    text.Format("Column %d of the row read from the database %s.", column, what);
    AfxThrowDBException(text);
}
} // namespace

CStatement::CStatement(CDatabase& database) : m_handles(std::make_unique<Handles>())
{
    const SQLHDBC connection = database.m_handles->hdbc;
    m_handles->hdbc = connection;
    m_nConnectionSerial = CConnectionWatch::Serial(connection);
    const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, connection, &m_handles->hstmt);
    ThrowIfFailed(rc, SQL_HANDLE_DBC, connection);
}

CStatement::~CStatement()
{
    // Closing the connection freed its statements: freeing this one again
    // could free another statement that took its handle's place.
    if (m_handles->hstmt != SQL_NULL_HSTMT && !IsOrphaned())
        SQLFreeHandle(SQL_HANDLE_STMT, m_handles->hstmt);
}

bool CStatement::IsOrphaned() const
{
    return CConnectionWatch::Serial(m_handles->hdbc) != m_nConnectionSerial;
}

void CStatement::CheckConnection() const
{
    if (!IsOrphaned())
        return;
    CDBException error(SQL_ERROR, "The connection to the database was opened again since this "
                                  "query ran; it has to run again.");
    error.m_bConnectionLost = true;
    throw error;
}

void CStatement::BindParameters(const std::vector<CDBValue>& params)
{
    CheckConnection();
    SQLFreeStmt(m_handles->hstmt, SQL_CLOSE);
    // The bound buffers must stay where they are until the statement ran.
    // The same prepared statement run again with as many parameters keeps
    // their buffers and bindings; anything else starts afresh.
    if (!m_reuseBindings || m_bound.size() != params.size())
    {
        SQLFreeStmt(m_handles->hstmt, SQL_RESET_PARAMS);
        m_bound.clear();
        m_bound.resize(params.size());
    }
    m_reuseBindings = true;
    for (std::size_t i = 0; i < params.size(); ++i)
        BindParameter(m_handles->hstmt, static_cast<SQLUSMALLINT>(i + 1), params[i], m_bound[i]);
}

void CStatement::Check(short rc)
{
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        return;
    try
    {
        ThrowDBException(rc, SQL_HANDLE_STMT, m_handles->hstmt);
    }
    catch (CDBException& error)
    {
        CConnectionWatch::Classify(m_handles->hdbc, error);
        throw;
    }
}

void CStatement::CheckExecuted(short rc)
{
    // An UPDATE or DELETE that touched no row answers SQL_NO_DATA.
    if (rc == SQL_NO_DATA)
        return;
    Check(rc);
}

void CStatement::Execute(const CString& sql, const std::vector<CDBValue>& params)
{
    Unbind();
    m_preparedText.clear();
    m_preparedGivesRows = false;
    m_rowsPending = false;
    // A new statement text: its parameters are bound afresh.
    m_reuseBindings = false;
    BindParameters(params);
    std::string text = sql.ToUtf8();
    CConnectionWatch::Guard guard(m_handles->hdbc);
    CheckExecuted(SQLExecDirect(m_handles->hstmt, reinterpret_cast<SQLCHAR*>(text.data()),
                                static_cast<SQLINTEGER>(text.size())));
}

void CStatement::Prepare(const CString& sql)
{
    CheckConnection();
    Unbind();
    SQLFreeStmt(m_handles->hstmt, SQL_CLOSE);
    std::string text = sql.ToUtf8();
    CConnectionWatch::Guard guard(m_handles->hdbc);
    Check(SQLPrepare(m_handles->hstmt, reinterpret_cast<SQLCHAR*>(text.data()),
                     static_cast<SQLINTEGER>(text.size())));
    m_preparedText = std::move(text);
    m_preparedGivesRows = IsQuery(m_preparedText);
    m_rowsPending = false;
    m_reuseBindings = false;
}

void CStatement::ReadWholeResults()
{
    CheckConnection();
    // A driver that knows no static cursor reads row by row as before.
    SQLSetStmtAttr(m_handles->hstmt, SQL_ATTR_CURSOR_TYPE,
                   reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
}

void CStatement::ExecutePrepared(const std::vector<CDBValue>& params)
{
    CheckConnection();
    CConnectionWatch::Guard guard(m_handles->hdbc);
    // A statement with parameters starts again from its first row when it
    // runs after its cursor was closed (the driver resets it to bind them);
    // one without parameters would go on where its last run stopped.
    if (m_rowsPending && params.empty())
    {
        SQLFreeStmt(m_handles->hstmt, SQL_CLOSE);
        Check(SQLPrepare(m_handles->hstmt, reinterpret_cast<SQLCHAR*>(m_preparedText.data()),
                         static_cast<SQLINTEGER>(m_preparedText.size())));
        m_rowsPending = false;
        // Prepared again: nothing is assumed of the bindings before.
        m_reuseBindings = false;
    }
    BindParameters(params);
    CheckExecuted(SQLExecute(m_handles->hstmt));
    m_rowsPending = m_preparedGivesRows;
}

unsigned char* CStatement::Chunk(std::size_t size)
{
    if (m_chunkSize < size)
    {
        m_chunk = std::make_unique_for_overwrite<unsigned char[]>(size);
        m_chunkSize = size;
    }
    return m_chunk.get();
}

bool CStatement::Fetch()
{
    CheckConnection();
    CConnectionWatch::Guard guard(m_handles->hdbc);
    const SQLRETURN rc = SQLFetch(m_handles->hstmt);
    if (rc == SQL_NO_DATA)
    {
        m_rowsPending = false;
        return false;
    }
    Check(rc);
    return true;
}

int CStatement::GetColumnCount()
{
    CheckConnection();
    SQLSMALLINT count = 0;
    ThrowIfFailed(SQLNumResultCols(m_handles->hstmt, &count), SQL_HANDLE_STMT, m_handles->hstmt);
    return count;
}

long CStatement::GetRowCount()
{
    CheckConnection();
    SQLLEN count = 0;
    ThrowIfFailed(SQLRowCount(m_handles->hstmt, &count), SQL_HANDLE_STMT, m_handles->hstmt);
    return static_cast<long>(count);
}

void CStatement::CloseCursor()
{
    if (IsOrphaned())
        return;
    SQLFreeStmt(m_handles->hstmt, SQL_CLOSE);
}

CDBValue CStatement::GetValue(int column, CDBValue::Kind kind, std::size_t maxLength)
{
    CheckConnection();
    CDBValue value;
    ReadValue(column, kind, maxLength, value);
    return value;
}

void CStatement::BindRow(const std::vector<CFieldInfo>& fields)
{
    CheckConnection();
    Unbind();
    // Bound columns are read by the fetch itself, one call to the driver a
    // row instead of one a column; the columns left unbound (bytes, and a
    // text longer than its bound piece) are read after them. Only a driver
    // that reads any column that way, bound or not, gets bindings.
    SQLUINTEGER extensions = 0;
    SQLGetInfo(m_handles->hdbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr);
    constexpr SQLUINTEGER kNeeded = SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND;
    if ((extensions & kNeeded) != kNeeded)
        return;
    const auto count = static_cast<std::size_t>(std::max(GetColumnCount(), 0));
    m_boundColumns.resize(std::min(count, fields.size()));
    for (std::size_t i = 0; i < m_boundColumns.size(); ++i)
        BindColumn(static_cast<SQLUSMALLINT>(i + 1), fields[i], m_boundColumns[i]);
}

void CStatement::BindColumn(unsigned short number, const CFieldInfo& field, BoundColumn& column)
{
    SQLSMALLINT cType = SQL_C_SBIGINT;
    SQLPOINTER data = &column.integer;
    SQLLEN size = 0;
    switch (field.m_kind)
    {
    case CDBValue::kLong:
        break;
    case CDBValue::kDouble:
        cType = SQL_C_DOUBLE;
        data = &column.real;
        break;
    case CDBValue::kDateTime:
        cType = SQL_C_TYPE_TIMESTAMP;
        data = &column.timestamp;
        size = sizeof column.timestamp;
        break;
    case CDBValue::kText:
    {
        const std::size_t limit = TextByteLimit(field.m_nMaxLength);
        column.textSize =
            std::min(kFirstTextPiece, limit == SIZE_MAX ? kFirstTextPiece : limit + 1);
        column.text = std::make_unique_for_overwrite<char[]>(column.textSize);
        cType = SQL_C_CHAR;
        data = column.text.get();
        size = static_cast<SQLLEN>(column.textSize);
        break;
    }
    case CDBValue::kBinary:
        return;
    }
    ThrowIfFailed(SQLBindCol(m_handles->hstmt, number, cType, data, size, &column.indicator),
                  SQL_HANDLE_STMT, m_handles->hstmt);
    column.bound = true;
}

void CStatement::Unbind()
{
    if (m_boundColumns.empty())
        return;
    SQLFreeStmt(m_handles->hstmt, SQL_UNBIND);
    m_boundColumns.clear();
}

void CStatement::ReadRow(const std::vector<CFieldInfo>& fields, std::vector<CDBValue>& row)
{
    CheckConnection();
    row.resize(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        const int number = static_cast<int>(i + 1);
        const CFieldInfo& field = fields[i];
        if (i >= m_boundColumns.size() || !m_boundColumns[i].bound ||
            !ReadBound(number, field, m_boundColumns[i], row[i]))
            ReadValue(number, field.m_kind, field.m_nMaxLength, row[i]);
    }
}

bool CStatement::ReadBound(int number, const CFieldInfo& field, const BoundColumn& column,
                           CDBValue& value)
{
    value.m_kind = field.m_kind;
    value.m_bNull = column.indicator == SQL_NULL_DATA;
    switch (field.m_kind)
    {
    case CDBValue::kLong:
        if (!value.m_bNull && (column.integer < INT32_MIN || column.integer > INT32_MAX))
            ThrowColumnError(number, "holds a number too large for its field");
        value.m_long = value.m_bNull ? 0 : static_cast<std::int32_t>(column.integer);
        return true;
    case CDBValue::kDouble:
        value.m_double = value.m_bNull ? 0.0 : column.real;
        return true;
    case CDBValue::kDateTime:
    {
        const SQL_TIMESTAMP_STRUCT& ts = column.timestamp;
        value.m_date = COleDateTime();
        // Out-of-range fields leave the date invalid, which callers test.
        if (!value.m_bNull)
            value.m_date.SetDateTime(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second);
        return true;
    }
    case CDBValue::kText:
        if (value.m_bNull)
        {
            value.m_text.Empty();
            return true;
        }
        // A value longer than its piece is read whole after the fetch.
        if (column.indicator == SQL_NO_TOTAL || column.indicator < 0 ||
            static_cast<std::size_t>(column.indicator) >= column.textSize)
            return false;
        SetText(value,
                std::string_view(column.text.get(), static_cast<std::size_t>(column.indicator)),
                field.m_nMaxLength);
        return true;
    case CDBValue::kBinary:
        break;
    }
    return false;
}

void CStatement::ReadValue(int column, CDBValue::Kind kind, std::size_t maxLength, CDBValue& value)
{
    const auto number = static_cast<SQLUSMALLINT>(column);
    SQLLEN indicator = 0;
    value.m_kind = kind;
    value.m_bNull = false;
    switch (kind)
    {
    case CDBValue::kLong:
    {
        SQLBIGINT number64 = 0;
        ThrowIfFailed(SQLGetData(m_handles->hstmt, number, SQL_C_SBIGINT, &number64, 0, &indicator),
                      SQL_HANDLE_STMT, m_handles->hstmt);
        value.m_bNull = indicator == SQL_NULL_DATA;
        if (!value.m_bNull && (number64 < INT32_MIN || number64 > INT32_MAX))
            ThrowColumnError(column, "holds a number too large for its field");
        value.m_long = value.m_bNull ? 0 : static_cast<std::int32_t>(number64);
        return;
    }
    case CDBValue::kDouble:
    {
        double real = 0.0;
        ThrowIfFailed(SQLGetData(m_handles->hstmt, number, SQL_C_DOUBLE, &real, 0, &indicator),
                      SQL_HANDLE_STMT, m_handles->hstmt);
        value.m_bNull = indicator == SQL_NULL_DATA;
        value.m_double = value.m_bNull ? 0.0 : real;
        return;
    }
    case CDBValue::kDateTime:
    {
        SQL_TIMESTAMP_STRUCT ts{};
        ThrowIfFailed(
            SQLGetData(m_handles->hstmt, number, SQL_C_TYPE_TIMESTAMP, &ts, sizeof(ts), &indicator),
            SQL_HANDLE_STMT, m_handles->hstmt);
        value.m_date = COleDateTime();
        value.m_bNull = indicator == SQL_NULL_DATA;
        // Out-of-range fields leave the date invalid, which callers test.
        if (!value.m_bNull)
            value.m_date.SetDateTime(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second);
        return;
    }
    case CDBValue::kText:
    case CDBValue::kBinary:
        ReadPieces(column, maxLength, value);
        return;
    }
}

void CStatement::ReadPieces(int column, std::size_t maxLength, CDBValue& value)
{
    // Text and bytes arrive in pieces. Text is cut at its field's length
    // (UTF-8 may take up to four bytes a character); bytes beyond the field's
    // limit are refused before anything is reserved for them.
    const auto number = static_cast<SQLUSMALLINT>(column);
    const bool text = value.m_kind == CDBValue::kText;
    const SQLSMALLINT cType = text ? SQL_C_CHAR : SQL_C_BINARY;
    const std::size_t byteLimit = text ? TextByteLimit(maxLength) : maxLength;
    std::vector<unsigned char> bytes;
    // The embedded driver fills the whole of a text piece (its terminator
    // padded to the end), so the first piece is small: most values fit it,
    // and a longer one is read on in a piece of the length the first told.
    std::size_t pieceSize =
        text ? std::min(kFirstTextPiece, byteLimit == SIZE_MAX ? kFirstTextPiece : byteLimit + 1)
             : kLongChunk;
    bool first = true;
    for (;;)
    {
        unsigned char* const chunk = Chunk(pieceSize);
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(m_handles->hstmt, number, cType, chunk,
                                        static_cast<SQLLEN>(pieceSize), &indicator);
        if (rc == SQL_NO_DATA)
            break;
        ThrowIfFailed(rc, SQL_HANDLE_STMT, m_handles->hstmt);
        if (indicator == SQL_NULL_DATA)
        {
            value.m_bNull = true;
            value.m_text.Empty();
            value.m_binary.clear();
            return;
        }
        if (first && !text && indicator != SQL_NO_TOTAL && indicator >= 0)
        {
            if (static_cast<std::size_t>(indicator) > byteLimit)
                ThrowColumnError(column, "holds more bytes than its field may take");
            bytes.reserve(static_cast<std::size_t>(indicator));
        }
        // SQL_C_CHAR pieces end in a terminator that is not part of the data.
        const std::size_t room = text ? pieceSize - 1 : pieceSize;
        std::size_t got = room;
        if (indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) < room)
            got = static_cast<std::size_t>(indicator);
        // Text that came whole in its first piece (most fields) is read
        // from the piece itself.
        if (first && text && rc == SQL_SUCCESS && got <= byteLimit)
        {
            SetText(value, std::string_view(reinterpret_cast<const char*>(chunk), got), maxLength);
            return;
        }
        first = false;
        if (bytes.size() + got > byteLimit)
        {
            if (!text)
                ThrowColumnError(column, "holds more bytes than its field may take");
            bytes.insert(bytes.end(), chunk, chunk + (byteLimit - bytes.size()));
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        // Text cut at its field's length needs no further piece.
        if (rc == SQL_SUCCESS || (text && bytes.size() == byteLimit))
            break;
        if (text)
        {
            // The rest as the driver told it (all that was left before this
            // piece, less the piece), as far as the field takes it.
            std::size_t wanted = byteLimit - bytes.size();
            if (indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) > got)
                wanted = std::min(wanted, static_cast<std::size_t>(indicator) - got);
            pieceSize = std::min(kLongChunk, wanted + 1);
        }
    }
    if (!text)
    {
        value.m_binary = std::move(bytes);
        return;
    }
    SetText(value, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            maxLength);
}

namespace
{
// The ODBC 3 date and time codes and the wide text codes the drivers answer
// with, as the codes of SqlType; any other code keeps its number.
SqlType NormalisedType(SQLSMALLINT type)
{
    switch (type)
    {
    case SQL_TYPE_DATE:
        return SqlType::Date;
    case SQL_TYPE_TIME:
        return SqlType::Time;
    case SQL_TYPE_TIMESTAMP:
        return SqlType::Timestamp;
    case SQL_WCHAR:
        return SqlType::Char;
    case SQL_WVARCHAR:
        return SqlType::VarChar;
    case SQL_WLONGVARCHAR:
        return SqlType::LongVarChar;
    default:
        return static_cast<SqlType>(type);
    }
}

static_assert(static_cast<short>(SqlType::Char) == SQL_CHAR &&
              static_cast<short>(SqlType::Numeric) == SQL_NUMERIC &&
              static_cast<short>(SqlType::Decimal) == SQL_DECIMAL &&
              static_cast<short>(SqlType::Integer) == SQL_INTEGER &&
              static_cast<short>(SqlType::SmallInt) == SQL_SMALLINT &&
              static_cast<short>(SqlType::Float) == SQL_FLOAT &&
              static_cast<short>(SqlType::Real) == SQL_REAL &&
              static_cast<short>(SqlType::Double) == SQL_DOUBLE &&
              static_cast<short>(SqlType::Date) == SQL_DATE &&
              static_cast<short>(SqlType::Time) == SQL_TIME &&
              static_cast<short>(SqlType::Timestamp) == SQL_TIMESTAMP &&
              static_cast<short>(SqlType::VarChar) == SQL_VARCHAR &&
              static_cast<short>(SqlType::LongVarChar) == SQL_LONGVARCHAR &&
              static_cast<short>(SqlType::Binary) == SQL_BINARY &&
              static_cast<short>(SqlType::VarBinary) == SQL_VARBINARY &&
              static_cast<short>(SqlType::LongVarBinary) == SQL_LONGVARBINARY &&
              static_cast<short>(SqlType::BigInt) == SQL_BIGINT &&
              static_cast<short>(SqlType::TinyInt) == SQL_TINYINT &&
              static_cast<short>(SqlType::Bit) == SQL_BIT);
static_assert(static_cast<short>(SqlNullable::No) == SQL_NO_NULLS &&
              static_cast<short>(SqlNullable::Yes) == SQL_NULLABLE &&
              static_cast<short>(SqlNullable::Unknown) == SQL_NULLABLE_UNKNOWN);
} // namespace

CStatement::ColumnDescription CStatement::DescribeColumn(int column)
{
    const SQLHSTMT statement = m_handles->hstmt;
    const auto number = static_cast<SQLUSMALLINT>(column);
    ColumnDescription description;
    SQLCHAR name[101] = {0};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    SQLDescribeCol(statement, number, name, sizeof name, &nameLength, &type, &size, &digits,
                   &nullable);
    description.name = CString::FromUtf8(reinterpret_cast<char*>(name));
    description.type = NormalisedType(type);
    description.size = static_cast<long>(size);
    description.digits = digits;
    description.nullable = static_cast<SqlNullable>(nullable);
    SQLCHAR label[256] = {0};
    SQLSMALLINT labelLength = 0;
    if (SQL_SUCCEEDED(SQLColAttribute(statement, number, SQL_DESC_LABEL, label, sizeof label,
                                      &labelLength, nullptr)))
        description.label = CString::FromUtf8(reinterpret_cast<char*>(label));
    SQLLEN value = 0;
    if (SQL_SUCCEEDED(SQLColAttribute(statement, number, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0,
                                      nullptr, &value)))
        description.autoIncrement = static_cast<long>(value);
    value = SQL_ATTR_WRITE;
    if (SQL_SUCCEEDED(
            SQLColAttribute(statement, number, SQL_DESC_UPDATABLE, nullptr, 0, nullptr, &value)))
        description.updatable = value != SQL_ATTR_READONLY;
    return description;
}

std::string CStatement::GetDriverText(int column, std::size_t limit, bool& isNull)
{
    const auto number = static_cast<SQLUSMALLINT>(column);
    isNull = false;
    // The pieces go through the statement's buffer, one size for every cell.
    constexpr std::size_t kPiece = 4096;
    char* const buffer = reinterpret_cast<char*>(Chunk(kPiece));
    std::string text;
    for (;;)
    {
        SQLLEN indicator = 0;
        const SQLRETURN got = SQLGetData(m_handles->hstmt, number, SQL_C_CHAR, buffer,
                                         static_cast<SQLLEN>(kPiece), &indicator);
        if (got == SQL_NO_DATA || !SQL_SUCCEEDED(got))
            break;
        if (indicator == SQL_NULL_DATA)
        {
            isNull = true;
            break;
        }
        text += buffer;
        if (got != SQL_SUCCESS_WITH_INFO || text.size() >= limit)
            break;
    }
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

bool CStatement::IsNullValue(int column)
{
    SQLLEN indicator = 0;
    char probe[1];
    const SQLRETURN got = SQLGetData(m_handles->hstmt, static_cast<SQLUSMALLINT>(column),
                                     SQL_C_BINARY, probe, 0, &indicator);
    return SQL_SUCCEEDED(got) && indicator == SQL_NULL_DATA;
}
