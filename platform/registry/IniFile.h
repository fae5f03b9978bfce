#pragma once
// The contents of one INI file as lines, so that a change rewrites only the
// line it touches and keeps comments, order and line ends. Text inside is
// Windows-1252; the file itself is UTF-8 (a file that is not valid UTF-8 is
// taken as Windows-1252). Sections and keys match without regard to case;
// the first of duplicates counts.

#include <string>
#include <string_view>
#include <vector>

class IniFile
{
public:
    void Parse(std::string_view fileBytes);
    std::string Serialize() const;

    std::vector<std::string> SectionNames() const;
    // False when there is no such section.
    bool KeyNames(std::string_view section, std::vector<std::string>& keys) const;
    // The value with surrounding blanks removed; false when the key is missing.
    bool Find(std::string_view section, std::string_view key, std::string& value) const;

    // Each returns true when the contents changed.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

private:
    enum class Kind
    {
        Other,
        Section,
        Entry
    };
    struct Line
    {
        std::string text;
        Kind kind = Kind::Other;
        std::string name; // the section's name or the entry's key
        std::string value;
        bool crlf = false; // the line ended in CR LF
    };

    // A line ending like the file's first line.
    Line MakeLine(std::string text) const;
    // The index of the section's header line, or npos; `end` gets the index
    // just past its last line.
    std::size_t FindSection(std::string_view section, std::size_t& end) const;
    std::size_t FindKey(std::size_t header, std::size_t end, std::string_view key) const;

    std::vector<Line> m_lines;
    bool m_crlf = false; // new lines end like the file's first line
    bool m_bom = false;
};
