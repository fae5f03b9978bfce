#pragma once
// One section of a property set: its format id and its properties in the
// order of the section's table. Stored as the section's size, the property
// count, the identifier and offset of each property, then the values in
// that order, each padded to 4 bytes. The strings of a section are in its
// code page (property 1).

#include "server/Property.h"

#include <array>
#include <cstdint>
#include <vector>

class CPropertySection
{
public:
    using FormatId = std::array<BYTE, 16>;
    // What a section without a code page property is taken to be in: the
    // program's own.
    static constexpr WORD kDefaultCodePage = 1252;

    CPropertySection() = default;
    explicit CPropertySection(const FormatId& formatId) : m_formatId(formatId) {}

    FormatId m_formatId{};
    std::vector<CProperty> m_properties;

    // The first property of that identifier, or null.
    const CProperty* Find(DWORD id) const;
    CProperty* Find(DWORD id);
    // Replaces the value of the property, or adds it at the end.
    void Set(DWORD id, CPropertyValue value);
    WORD GetCodePage() const;

    // A string property's text; false when there is none.
    bool GetText(DWORD id, CString& text) const;
    // A property holding that text already is left as it is; another
    // string keeps its kind (8-bit, BSTR or wide); a new one is VT_LPSTR.
    void SetText(DWORD id, const CString& text);
    // An integer, boolean or file time property's value; false when there
    // is none.
    bool GetInteger(DWORD id, std::int64_t& value) const;
    // A property holding that number already (in any integer type) is
    // left as it is; otherwise it becomes `type` with the value.
    void SetInteger(DWORD id, DWORD type, std::int64_t value);

    std::vector<BYTE> Write() const;
    // Reads the section lying in `section[0, size)`, counting its
    // properties, names and elements into `items` (the set's count so far);
    // false, with the reason, when its table does not fit in it, two
    // properties share one value, or the count would pass
    // propertybytes::kMaxItems.
    bool Read(const BYTE* section, size_t size, CString& reason, size_t& items);

    bool operator==(const CPropertySection&) const = default;
};
