#pragma once
// The SQL dialects the program speaks, and what differs between them beyond
// the schema steps' own texts: the type mapper that turns the Access DDL of
// the steps into the embedded SQLite and the PostgreSQL forms, the query of
// a new row's key, and date literals.

#include "base/String.h"

namespace SqlDialect
{
constexpr int kAccess = 0;
constexpr int kSqlServer = 1;
constexpr int kSQLite = 2;
constexpr int kPostgreSQL = 3;

// `statement` in the dialect's own form. Access and SQL Server texts pass
// unchanged. For SQLite and PostgreSQL: a COUNTER key becomes an
// auto-incremented integer key, LongBinary a blob, DATETIME a timestamp,
// BIT a small integer, and VARCHAR(n) text that compares without regard to
// case as Access does (COLLATE NOCASE on SQLite, citext on PostgreSQL).
// Words are matched whole and outside quoted literals only.
CString MapStatement(const CString& statement, int dialect);

// The statement that answers the key of the row last inserted on this
// connection, as one column named Identity.
CString IdentityQuery(int dialect);

// A date (midnight) as a literal of the dialect.
CString DateLiteral(int year, int month, int day, int dialect);
} // namespace SqlDialect
