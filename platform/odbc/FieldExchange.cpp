/*
 * Implements the RFX_ functions. Each one hands Exchange three lambdas over the member it is
 * given: one wraps the member as a CDBValue, one copies a loaded value into it, and one clears it.
 * Exchange picks among them by the exchange's operation. Describe, Store and SetNull advance
 * m_nField after their work, while Load advances it through Next, which reads the row at m_nField.
 * A loaded value that is missing or NULL clears the member and is recorded as a null flag.
 */
#include "odbc/FieldExchange.h"

#include <cstring>
#include <string_view>

namespace
{
// Made once for each column each time a recordset opens: trimmed in place
// before the one copy.
CString PlainName(LPCTSTR name)
{
    // A null name is treated as empty. Whitespace is trimmed first and the brackets are dropped
    // after, so "  [Part No] " becomes "Part No".
    std::string_view text = name ? name : "";
    constexpr std::string_view kWhitespace = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos)
        return CString();
    // The length runs from the first to the last non-whitespace character inclusive: for " ab "
    // first is 1 and last is 2, giving "ab".
    text = text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
    // Only a pair of brackets at both ends is dropped, so "[a" keeps its bracket.
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    return CString(text);
}

// Describes the column, or returns the loaded value to assign (null when
// the operation is not a load).
template <typename Store, typename Load, typename Clear>
void Exchange(CFieldExchange* pFX, LPCTSTR name, CDBValue::Kind kind, std::size_t maxLength,
              Store store, Load load, Clear clear)
{
    switch (pFX->m_nOperation)
    {
    case CFieldExchange::Describe:
        pFX->m_pFields->push_back(CFieldInfo{PlainName(name), kind, maxLength});
        break;
    case CFieldExchange::Store:
        pFX->m_pValues->push_back(store());
        break;
    case CFieldExchange::SetNull:
        clear();
        break;
    case CFieldExchange::Load:
    {
        // Next has already stepped m_nField, which is why Load returns before the increment below;
        // stepping it again would skip a column.
        const CDBValue* value = pFX->Next();
        // A row shorter than the RFX_ calls reads as NULL for the columns past its end rather than
        // failing.
        const bool isNull = value == nullptr || value->m_bNull;
        if (pFX->m_pNullFlags)
            pFX->m_pNullFlags->push_back(isNull);
        if (isNull)
            clear();
        else
            load(*value);
        return;
    }
    }
    if (pFX->m_nOperation != CFieldExchange::Load)
        ++pFX->m_nField;
}
} // namespace

const CDBValue* CFieldExchange::Next()
{
    // The counter moves even past the end of the row, so each RFX_ call uses up exactly one
    // position.
    const int index = m_nField++;
    if (!m_pRow || index >= static_cast<int>(m_pRow->size()))
        return nullptr;
    return &(*m_pRow)[static_cast<std::size_t>(index)];
}

void RFX_Long(CFieldExchange* pFX, LPCTSTR name, int& value)
{
    Exchange(
        pFX, name, CDBValue::kLong, 0, [&] { return CDBValue::Long(value); },
        [&](const CDBValue& v) { value = v.m_long; }, [&] { value = 0; });
}

void RFX_Long(CFieldExchange* pFX, LPCTSTR name, long& value)
{
    Exchange(
        pFX, name, CDBValue::kLong, 0,
        [&] { return CDBValue::Long(static_cast<std::int32_t>(value)); },
        [&](const CDBValue& v) { value = v.m_long; }, [&] { value = 0; });
}

void RFX_Bool(CFieldExchange* pFX, LPCTSTR name, BOOL& value)
{
    // Stored as 1 or 0; any nonzero value reads back as TRUE.
    Exchange(
        pFX, name, CDBValue::kLong, 0, [&] { return CDBValue::Long(value ? 1 : 0); },
        [&](const CDBValue& v) { value = v.m_long != 0 ? TRUE : FALSE; }, [&] { value = FALSE; });
}

void RFX_Double(CFieldExchange* pFX, LPCTSTR name, double& value)
{
    Exchange(
        pFX, name, CDBValue::kDouble, 0, [&] { return CDBValue::Double(value); },
        [&](const CDBValue& v) { value = v.m_double; }, [&] { value = 0.0; });
}

void RFX_Text(CFieldExchange* pFX, LPCTSTR name, CString& value, int maxLength)
{
    // A zero or negative maxLength is described with a limit of 0.
    const std::size_t limit = maxLength > 0 ? static_cast<std::size_t>(maxLength) : 0;
    Exchange(
        pFX, name, CDBValue::kText, limit, [&] { return CDBValue::Text(value); },
        [&](const CDBValue& v) { value = v.m_text; }, [&] { value.Empty(); });
}

void RFX_Date(CFieldExchange* pFX, LPCTSTR name, COleDateTime& value)
{
    Exchange(
        pFX, name, CDBValue::kDateTime, 0, [&] { return CDBValue::DateTime(value); },
        [&](const CDBValue& v) { value = v.m_date; },
        [&]
        {
            // Clearing gives a date whose status is null, so a NULL column reads as a null date
            // and not as a zero time.
            value = COleDateTime();
            value.SetStatus(COleDateTime::null);
        });
}

void RFX_Binary(CFieldExchange* pFX, LPCTSTR name, CByteArray& value, std::size_t maxLength)
{
    Exchange(
        pFX, name, CDBValue::kBinary, maxLength,
        [&]
        {
            const BYTE* data = value.GetData();
            return CDBValue::Binary(std::vector<unsigned char>(data, data + value.GetSize()));
        },
        [&](const CDBValue& v)
        {
            // The array is sized to the value first, then filled. memcpy is skipped for an empty
            // value, whose data pointer may be null.
            value.SetSize(static_cast<INT_PTR>(v.m_binary.size()));
            if (!v.m_binary.empty())
                std::memcpy(value.GetData(), v.m_binary.data(), v.m_binary.size());
        },
        [&] { value.RemoveAll(); });
}
