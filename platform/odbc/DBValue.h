#pragma once
// One value crossing the database boundary: a column value fetched into a
// recordset, or a parameter bound to a statement. Text is the program's
// Windows-1252 text; it is converted to UTF-8 only at the driver.

#include "base/OleDateTime.h"
#include "base/String.h"

#include <cstdint>
#include <vector>

struct CDBValue
{
    enum Kind
    {
        kLong,
        kDouble,
        kText,
        kBinary,
        kDateTime
    };

    Kind m_kind = kLong;
    // A NULL of its kind (a parameter then binds the SQL type of the kind).
    bool m_bNull = false;
    std::int32_t m_long = 0;
    double m_double = 0.0;
    CString m_text;
    std::vector<unsigned char> m_binary;
    COleDateTime m_date;

    static CDBValue Long(std::int32_t value);
    static CDBValue Double(double value);
    static CDBValue Text(const CString& value);
    static CDBValue Binary(std::vector<unsigned char> value);
    // A date that is not valid (null or invalid status) binds as NULL.
    static CDBValue DateTime(const COleDateTime& value);
    static CDBValue Null(Kind kind);

    friend bool operator==(const CDBValue& a, const CDBValue& b);
};
