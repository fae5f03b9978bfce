/*
 * Implements COleVariant's conversions. Integers, bytes and truth values share m_long, while
 * doubles and dates share m_double, so each getter, ChangeType and the comparison switch on vt to
 * pick the field.
 */
#include "com/Variant.h"

#include "base/AnsiCodePage.h"

#include <algorithm>
#include <cmath>

COleVariant COleVariant::FromUtf8(std::string_view utf8)
{
    COleVariant result(CString::FromUtf8(utf8));
    // Plain ASCII is held by every code page.
    if (std::any_of(utf8.begin(), utf8.end(),
                    [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }))
        result.m_unheld = AnsiCodePage::Unrepresentable(utf8);
    return result;
}

COleVariant COleVariant::FromByte(BYTE value)
{
    // A byte is held as a LONG with vt relabelled, so GetLong and Describe read it from m_long.
    COleVariant result(static_cast<LONG>(value));
    result.vt = VT_UI1;
    return result;
}

COleVariant COleVariant::FromDate(DATE value)
{
    COleVariant result(value);
    result.vt = VT_DATE;
    return result;
}

COleVariant COleVariant::FromDoubles(std::vector<double> values)
{
    COleVariant result;
    result.vt = VT_ARRAY | VT_R8;
    result.m_doubles = std::move(values);
    return result;
}

LONG COleVariant::GetLong() const
{
    switch (vt)
    {
    // Doubles round to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives
    // -3.
    case VT_R8:
    case VT_DATE:
        return static_cast<LONG>(std::lround(m_double));
    default:
        return m_long;
    }
}

double COleVariant::GetDouble() const
{
    switch (vt)
    {
    case VT_R8:
    case VT_DATE:
        return m_double;
    // Every other type reads m_long, so an empty value, a string or an array gives 0.
    default:
        return m_long;
    }
}

bool COleVariant::ChangeType(VARTYPE type)
{
    // An equal type succeeds without conversion, strings and arrays included.
    if (type == vt)
        return true;
    const bool isNumber =
        vt == VT_I4 || vt == VT_UI1 || vt == VT_BOOL || vt == VT_R8 || vt == VT_DATE;
    switch (type)
    {
    case VT_I4:
    case VT_UI1:
    case VT_BOOL:
    {
        if (!isNumber)
            return false;
        LONG value = GetLong();
        // The range is checked after rounding: 255.4 becomes 255 and fits, while 255.6 becomes 256
        // and fails.
        if (type == VT_UI1 && (value < 0 || value > 255))
            return false;
        if (type == VT_BOOL)
            value = value != 0 ? 1 : 0;
        m_long = value;
        vt = type;
        return true;
    }
    case VT_R8:
    case VT_DATE:
        if (!isNumber)
            return false;
        // GetDouble must read before vt changes, since it picks the field by the current vt.
        m_double = GetDouble();
        vt = type;
        return true;
    default:
        return false;
    }
}

CString COleVariant::Describe() const
{
    CString text;
    switch (vt)
    {
    case VT_EMPTY:
        return "EMPTY";
    case VT_I4:
        text.Format("I4 %d", m_long);
        return text;
    case VT_UI1:
        text.Format("UI1 %d", m_long);
        return text;
    case VT_BOOL:
        return m_long != 0 ? "BOOL true" : "BOOL false";
    case VT_R8:
        text.Format("R8 %.17g", m_double);
        return text;
    case VT_DATE:
        text.Format("DATE %.17g", m_double);
        return text;
    case VT_BSTR:
        return "BSTR \"" + m_string + "\"";
    case VT_ARRAY | VT_I4:
    {
        text = "ARRAY I4 [";
        for (size_t i = 0; i < m_longs.size(); ++i)
        {
            CString item;
            item.Format(i == 0 ? "%d" : ",%d", m_longs[i]);
            text += item;
        }
        return text + "]";
    }
    case VT_ARRAY | VT_R8:
        text.Format("ARRAY R8 (%d)", static_cast<int>(m_doubles.size()));
        return text;
    default:
        text.Format("VT %d", vt);
        return text;
    }
}

bool COleVariant::operator==(const COleVariant& other) const
{
    if (vt != other.vt)
        return false;
    switch (vt)
    {
    case VT_EMPTY:
        return true;
    case VT_R8:
    case VT_DATE:
        return m_double == other.m_double;
    case VT_BSTR:
        return m_string == other.m_string;
    case VT_ARRAY | VT_I4:
        return m_longs == other.m_longs;
    case VT_ARRAY | VT_R8:
        return m_doubles == other.m_doubles;
    default:
        // Integers, bytes and truth values compare by m_long; an R8 and a DATE of the same number
        // differ by vt, and m_unheld is never compared.
        return m_long == other.m_long;
    }
}
