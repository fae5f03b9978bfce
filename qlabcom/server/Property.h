#pragma once
// One property of a property-set section: its identifier and its typed
// value, or, for identifier 0, the section's dictionary of property names
// (which has no type of its own: a count, then each name's identifier and
// its counted characters in the section's code page).

#include "server/PropertyValue.h"

#include <vector>

class CProperty
{
public:
    static constexpr DWORD kDictionary = 0;
    static constexpr DWORD kCodePage = 1;

    struct Name
    {
        DWORD id = 0;
        // The characters as stored, terminator included (two bytes each in
        // a section of code page 1200).
        std::vector<BYTE> characters;
        bool operator==(const Name&) const = default;
    };

    CProperty() = default;
    CProperty(DWORD id, CPropertyValue value) : m_dwID(id), m_value(std::move(value)) {}
    static CProperty Dictionary(std::vector<Name> names);

    DWORD m_dwID = 0;
    CPropertyValue m_value;
    std::vector<Name> m_names;

    // Appends the property's value (or the dictionary), padded to 4 bytes.
    void Write(std::vector<BYTE>& out, WORD codePage) const;
    // Reads the value lying in `data[at, end)`, `end` being where the next
    // value of the section begins, counting its names and elements into
    // `items`. What cannot be laid out is kept as its bytes (see
    // CPropertyValue).
    void Read(const BYTE* data, size_t at, size_t end, WORD codePage, size_t& items);

    bool operator==(const CProperty&) const = default;

private:
    bool ReadDictionary(const BYTE* data, size_t at, size_t end, WORD codePage, size_t& items);
};
