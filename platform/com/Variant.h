#pragma once
// One value of an automation call: empty, a byte, a truth value, a 32-bit
// integer, a double, an OLE date (days since 1899-12-30), a string, or a
// one-dimensional array of 32-bit integers or doubles. Values convert
// between the number types as COM's coercion does where the callers rely on
// it (an integer for a byte or a truth value, a double for a date).

#include "base/OleDateTime.h"
#include "base/String.h"
#include "com/ComTypes.h"

#include <string>
#include <string_view>
#include <vector>

class COleVariant
{
public:
    COleVariant() = default;
    COleVariant(LONG value) : vt(VT_I4), m_long(value) {}
    COleVariant(double value) : vt(VT_R8), m_double(value) {}
    COleVariant(bool value) : vt(VT_BOOL), m_long(value ? 1 : 0) {}
    COleVariant(const char* value) : vt(VT_BSTR), m_string(value) {}
    COleVariant(const CString& value) : vt(VT_BSTR), m_string(value) {}
    COleVariant(std::vector<LONG> values) : vt(VT_ARRAY | VT_I4), m_longs(std::move(values)) {}
    COleVariant(const COleDateTime& date) : vt(VT_DATE), m_double(date.m_dt) {}

    // A string that arrives in UTF-8 (from D-Bus): held in the code page,
    // with the characters the code page could not hold remembered, so that
    // a server can refuse such a text instead of taking it with '?' in
    // their place.
    static COleVariant FromUtf8(std::string_view utf8);
    static COleVariant FromByte(BYTE value);
    static COleVariant FromDate(DATE value);
    static COleVariant FromDoubles(std::vector<double> values);

    VARTYPE vt = VT_EMPTY;

    LONG GetLong() const;
    double GetDouble() const;
    bool GetBool() const { return GetLong() != 0; }
    BYTE GetByte() const { return static_cast<BYTE>(GetLong()); }
    COleDateTime GetDate() const { return COleDateTime(GetDouble()); }
    const CString& GetString() const { return m_string; }
    // The characters of a string made by FromUtf8 that its 8-bit text lost
    // (written as '?' or a letter without its mark), each once; empty for
    // every other value.
    const std::u32string& GetUnheldCharacters() const { return m_unheld; }
    const std::vector<LONG>& GetLongs() const { return m_longs; }
    const std::vector<double>& GetDoubles() const { return m_doubles; }

    // Converts to `type` in place; false (unchanged) when the value has no
    // form of that type (a string for a number, an array for a scalar).
    bool ChangeType(VARTYPE type);

    // "I4 5", "BSTR \"text\"", "ARRAY I4 [1,2]": for logs and tests.
    CString Describe() const;

    bool operator==(const COleVariant& other) const;

private:
    LONG m_long = 0;
    double m_double = 0.0;
    CString m_string;
    std::u32string m_unheld;
    std::vector<LONG> m_longs;
    std::vector<double> m_doubles;
};
