/*
 * Rewrites Access DDL for SQLite or PostgreSQL in one left-to-right scan. Quoted literals are
 * copied whole, other non-word characters pass one at a time, and each whole word is looked up,
 * ignoring case, in kReplacements and swapped for its dialect's pattern. IdentityQuery and
 * DateLiteral hold the other per-dialect texts.
 */
#include "database/core/SqlDialect.h"

#include <cctype>
#include <vector>

namespace
{
// Letters, digits and underscore make one word, so "BIT_FLAG" or "BITS" never matches BIT.
bool IsWordChar(char ch)
{
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
}

struct Replacement
{
    const char* word;   // upper case
    bool takesLength;   // followed by "(n)", kept or dropped below
    const char* sqlite; // "%s" stands for "(n)"
    const char* postgres;
};

// Longest words first so that "LONGBINARY" is not read as something else.
const Replacement kReplacements[] = {
    {"COUNTER", false, "INTEGER", "SERIAL"},
    {"LONGBINARY", false, "BLOB", "BYTEA"},
    {"DATETIME", false, "TIMESTAMP", "TIMESTAMP"},
    {"BIT", false, "INTEGER", "SMALLINT"},
    {"VARCHAR", true, "VARCHAR%s COLLATE NOCASE", "CITEXT"},
};

// Only the placeholder takes the length, so a pattern without one, such as CITEXT, drops a matched
// length.
CString Expand(const char* pattern, const CString& length)
{
    CString out = pattern;
    out.Replace("%s", length);
    return out;
}
} // namespace

namespace SqlDialect
{
CString MapStatement(const CString& statement, int dialect)
{
    if (dialect != kSQLite && dialect != kPostgreSQL)
        return statement;
    const std::string& in = statement.str();
    std::string out;
    out.reserve(in.size() + 32);
    std::size_t i = 0;
    while (i < in.size())
    {
        const char ch = in[i];
        if (ch == '\'')
        {
            // A quoted literal passes whole ('' is a quote inside it).
            std::size_t end = i + 1;
            while (end < in.size())
            {
                // A doubled quote is skipped as a pair so the literal does not end there; an
                // unterminated literal runs to the end of the text.
                if (in[end] == '\'' && end + 1 < in.size() && in[end + 1] == '\'')
                    end += 2;
                else if (in[end] == '\'')
                    break;
                else
                    ++end;
            }
            out.append(in, i, end + 1 - i);
            i = end + 1;
            continue;
        }
        if (!IsWordChar(ch))
        {
            out += ch;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < in.size() && IsWordChar(in[end]))
            ++end;
        CString word(in.substr(i, end - i));
        // Compared in upper case, so "LongBinary" matches LONGBINARY, while an unmatched word is
        // copied in its own case.
        CString upper = word;
        upper.MakeUpper();
        const Replacement* match = nullptr;
        for (const Replacement& r : kReplacements)
            if (upper == r.word)
                match = &r;
        if (!match)
        {
            out += word.str();
            i = end;
            continue;
        }
        CString length;
        if (match->takesLength)
        {
            // Spaces before the parenthesis are skipped and dropped: "VARCHAR (50)" gives SQLite
            // "VARCHAR(50) COLLATE NOCASE" and PostgreSQL "CITEXT". Without a parenthesis the
            // length stays empty.
            std::size_t open = end;
            while (open < in.size() && in[open] == ' ')
                ++open;
            if (open < in.size() && in[open] == '(')
            {
                const std::size_t close = in.find(')', open);
                if (close != std::string::npos)
                {
                    length = CString(in.substr(open, close + 1 - open));
                    end = close + 1;
                }
            }
        }
        // An Access counter key: "COUNTER PRIMARY KEY" becomes the dialect's
        // own auto-incremented key.
        if (upper == "COUNTER" && dialect == kSQLite)
        {
            // Exactly one space before PRIMARY KEY is matched, in any case. PostgreSQL needs no
            // such step, because SERIAL followed by the untouched PRIMARY KEY is already its key.
            std::size_t next = end;
            const std::string tail = " PRIMARY KEY";
            CString rest(in.substr(next, tail.size()));
            rest.MakeUpper();
            if (rest == tail.c_str())
            {
                out += "INTEGER PRIMARY KEY AUTOINCREMENT";
                i = next + tail.size();
                continue;
            }
        }
        out += Expand(dialect == kSQLite ? match->sqlite : match->postgres, length).str();
        i = end;
    }
    return CString(out);
}

CString IdentityQuery(int dialect)
{
    switch (dialect)
    {
    case kSQLite:
        return "SELECT last_insert_rowid() AS Identity";
    case kPostgreSQL:
        return "SELECT CAST(lastval() AS INTEGER) AS Identity";
    default:
        return "SELECT @@IDENTITY AS 'Identity'";
    }
}

CString DateLiteral(int year, int month, int day, int dialect)
{
    CString text;
    // SQLite and PostgreSQL take a year-month-day timestamp at zero time; the others take
    // month/day/year with a four-digit year.
    if (dialect == kSQLite || dialect == kPostgreSQL)
        text.Format("'%04d-%02d-%02d 00:00:00'", year, month, day);
    else
        text.Format("'%02d/%02d/%04d'", month, day, year);
    return text;
}
} // namespace SqlDialect
