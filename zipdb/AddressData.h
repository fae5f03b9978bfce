#pragma once
// The address data file, read whole into memory: one entry a line, its
// names turned into code page 932 (the text the label server searches
// with), and an index of the texts an address query may lead into.
//
// The file is UTF-8 text. Its first line is "corvane postal addresses 1";
// lines starting with "#" and empty lines are skipped; every other line is
// one entry of seven fields separated by tabs:
//   postal code   7 digits, or 3 digits, "-" and 4 digits
//   prefecture    not empty
//   city or ward  not empty
//   town          not empty
//   part of town  may be empty; a note in full-width parentheses, such as
//                 "（その他）", "（丁目）" or "（１～３番地）", or a name
//   kind          1: the city's entry for addresses no town names (first
//                 among its towns), 2: its entry for addresses whose lot
//                 number follows the city's name (second), 0 otherwise
//   final         1 when the part of town is a complete place by itself (a
//                 street crossing with its direction), 0 otherwise
// Each name holds at most 100 bytes in code page 932, and only characters
// that code page has. Anything else makes the whole file unreadable.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zipdb
{
struct AddressEntry
{
    std::string_view code; // 7 digits
    std::string_view prefecture;
    std::string_view city;
    std::string_view town;
    std::string_view part;
    uint8_t kind = 0;
    uint8_t final = 0;
};

class AddressData
{
public:
    static constexpr size_t kMaxFileBytes = size_t{256} << 20;
    static constexpr size_t kMaxEntries = 2'000'000;
    static constexpr size_t kMaxName = 100;

    struct Status
    {
        uint16_t result = 0; // an open result of ZipDB_Open
        uint32_t line = 0;   // the damaged line
    };

    // The file at `path`; null with the reason in `status`.
    static std::shared_ptr<const AddressData> Load(const std::string& path, Status& status);
    // The same from the file's bytes.
    static std::shared_ptr<const AddressData> Parse(std::string_view bytes, Status& status);

    const std::vector<AddressEntry>& Entries() const { return m_entries; }
    // The entries (in file order) one of whose texts begins with `query`:
    // prefecture + city + town + place, city + town + place, town + place,
    // and a complete place by itself, the place being the part of town
    // unless that is a note in parentheses (then the note's inside for a
    // complete place, else nothing).
    std::vector<uint32_t> FindByAddress(std::string_view query) const;
    // The entries whose code is `digits` (whole) or begins with it.
    std::vector<uint32_t> FindByCode(std::string_view digits, bool leading) const;

private:
    AddressData() = default;
    bool ParseEntries(std::string_view text, Status& status);
    bool ParseLine(std::string_view line, AddressEntry& entry);
    void BuildIndex();

    std::string m_text; // the file in code page 932; the entries look into it
    std::vector<AddressEntry> m_entries;
    std::string m_names; // the searchable texts, one after another
    struct Name
    {
        uint32_t offset;
        uint32_t length;
        uint32_t entry;
    };
    std::vector<Name> m_index;      // sorted by text
    std::vector<uint32_t> m_byCode; // entry numbers sorted by code
};
} // namespace zipdb
