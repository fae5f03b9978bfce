#pragma once
// One typed value of a stored property set, in the standard layout: a
// scalar's bytes, a counted value's bytes (a string's characters with their
// terminator, a blob's bytes, a clipboard value's format and data, the name
// of a stream or storage), or a vector's elements. A value this reader
// cannot lay out (a type it does not know, or a count that runs past the
// bytes the value owns) is kept as it was read, type included, and written
// back unchanged, so that a file's properties survive a save whole.

#include "base/String.h"
#include "base/WinTypes.h"
#include "com/ComTypes.h"

#include <cstdint>
#include <vector>

class CPropertyValue
{
public:
    // The code pages the strings of a section can be in besides the 8-bit
    // ones, which are kept byte for byte.
    static constexpr WORD kCodePageUnicode = 1200;
    static constexpr WORD kCodePageUtf8 = 65001;

    CPropertyValue() = default; // VT_EMPTY

    static CPropertyValue Integer(DWORD type, std::int64_t value);
    static CPropertyValue Real(DWORD type, double value);
    // A string type (VT_LPSTR, VT_BSTR, VT_LPWSTR or a stream or storage
    // name) holding `text` and its terminator, in the section's code page.
    static CPropertyValue Text(DWORD type, const CString& text, WORD codePage);
    // The bytes of a blob, a clipboard value (its format first) or a class id.
    static CPropertyValue Bytes(DWORD type, std::vector<BYTE> bytes);
    static CPropertyValue Vector(DWORD elementType, std::vector<CPropertyValue> elements);

    DWORD GetType() const { return m_type; }
    bool IsVector() const { return (m_type & VT_VECTOR) != 0; }
    // Kept as read: `GetBytes` holds the value's bytes, its type first.
    bool IsRaw() const { return m_bRaw; }
    // An integer type, VT_BOOL or VT_FILETIME, as read.
    bool IsInteger() const;
    // Integer types, VT_BOOL, VT_CY (in units of 1/10000) and VT_FILETIME.
    std::int64_t GetInteger() const;
    double GetReal() const;
    bool IsText() const;
    // The text up to its terminator, in the program's code page.
    CString GetText(WORD codePage) const;
    const std::vector<BYTE>& GetBytes() const { return m_bytes; }
    const std::vector<CPropertyValue>& GetElements() const { return m_elements; }

    // Appends the value: its type, then its content padded to 4 bytes.
    void Write(std::vector<BYTE>& out) const;
    // Reads a typed value from `data[at, end)`; false, with nothing read,
    // when it does not lie whole in that range, its layout is unknown, or
    // its elements would take `items` (the set's count so far) past
    // propertybytes::kMaxItems.
    static bool Read(const BYTE* data, size_t at, size_t end, CPropertyValue& value, size_t& items);
    // The bytes of `data[at, end)` kept as they are.
    static CPropertyValue Raw(const BYTE* data, size_t at, size_t end);

    // Text in a code page and back (1200: UTF-16; 65001: UTF-8; any other
    // as the program's own 8-bit text), with a terminator of that width.
    static std::vector<BYTE> EncodeText(const CString& text, WORD codePage);
    static CString DecodeText(const std::vector<BYTE>& bytes, WORD codePage);

    bool operator==(const CPropertyValue& other) const = default;

private:
    // The width of one scalar element, or 0 for a counted or unknown type.
    static size_t ScalarSize(DWORD type);
    // The width of one unit of a counted type's count, or 0.
    static size_t CountUnit(DWORD type);
    void WriteContent(std::vector<BYTE>& out) const;
    // Reads the content of one element of `type` (no type word).
    static bool ReadContent(const BYTE* data, size_t& at, size_t end, DWORD type,
                            CPropertyValue& value, bool inVector, size_t& items);

    DWORD m_type = VT_EMPTY;
    std::vector<BYTE> m_bytes;
    std::vector<CPropertyValue> m_elements;
    bool m_bRaw = false;
};
