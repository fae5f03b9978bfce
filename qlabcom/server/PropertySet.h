#pragma once
// A property set as a stream of a compound file stores it (the summary
// information of a label is one): the byte order mark 0xFFFE, the format
// version, the writer's system version, a class id, the section count, each
// section's format id and offset, then the sections. Every count and offset
// read is checked against the stream before it is used.

#include "server/PropertySection.h"

#include <vector>

class CPropertySet
{
public:
    using FormatId = CPropertySection::FormatId;
    static constexpr WORD kByteOrder = 0xFFFE;
    // The low word of the system's version with 2 (the platform's number)
    // in the high word, as this program writes it.
    static constexpr DWORD kSystemVersion = 0x00020006;

    WORD m_wFormat = 0;
    DWORD m_dwSystemVersion = kSystemVersion;
    FormatId m_classId{};
    std::vector<CPropertySection> m_sections;

    // The first section of that format id, or null.
    CPropertySection* GetSection(const FormatId& formatId);
    const CPropertySection* GetSection(const FormatId& formatId) const;

    std::vector<BYTE> Write() const;
    // False, with the reason, when the bytes are not a property set or its
    // section table does not fit in them; the set is then left empty.
    bool Read(const std::vector<BYTE>& bytes, CString& reason);

    bool operator==(const CPropertySet&) const = default;
};
