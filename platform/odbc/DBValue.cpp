/*
 * Factory functions that each build a CDBValue of one kind with its value set, and an equality
 * that compares the kind, the NULL flag and only the field of that kind.
 */
#include "odbc/DBValue.h"

CDBValue CDBValue::Long(std::int32_t value)
{
    CDBValue v;
    v.m_kind = kLong;
    v.m_long = value;
    return v;
}

CDBValue CDBValue::Double(double value)
{
    CDBValue v;
    v.m_kind = kDouble;
    v.m_double = value;
    return v;
}

CDBValue CDBValue::Text(const CString& value)
{
    CDBValue v;
    v.m_kind = kText;
    v.m_text = value;
    return v;
}

CDBValue CDBValue::Binary(std::vector<unsigned char> value)
{
    CDBValue v;
    v.m_kind = kBinary;
    v.m_binary = std::move(value);
    return v;
}

CDBValue CDBValue::DateTime(const COleDateTime& value)
{
    CDBValue v;
    v.m_kind = kDateTime;
    v.m_date = value;
    // A null or invalid date is stored as a NULL of the date kind.
    v.m_bNull = value.GetStatus() != COleDateTime::valid;
    return v;
}

CDBValue CDBValue::Null(Kind kind)
{
    CDBValue v;
    v.m_kind = kind;
    v.m_bNull = true;
    return v;
}

// Two NULLs of the same kind are equal whatever their fields hold, and fields of other kinds are
// never compared. Doubles compare with ==, so a NaN is unequal to itself.
bool operator==(const CDBValue& a, const CDBValue& b)
{
    if (a.m_kind != b.m_kind || a.m_bNull != b.m_bNull)
        return false;
    if (a.m_bNull)
        return true;
    switch (a.m_kind)
    {
    case CDBValue::kLong:
        return a.m_long == b.m_long;
    case CDBValue::kDouble:
        return a.m_double == b.m_double;
    case CDBValue::kText:
        return a.m_text == b.m_text;
    case CDBValue::kBinary:
        return a.m_binary == b.m_binary;
    case CDBValue::kDateTime:
        // Dates must agree on status as well as on the stored number.
        return a.m_date.GetStatus() == b.m_date.GetStatus() && a.m_date.m_dt == b.m_date.m_dt;
    }
    return false;
}
