/*
 * Parse splits the file into Line records. Each record is a section header, a key entry or other
 * text, and keeps its own line end. Lookups scan the records in order, and edits replace, insert
 * or erase records, so Serialize writes each untouched line's text back as it was read. Entries
 * before the first section header belong to no section, and no lookup finds them.
 */
#include "registry/IniFile.h"

#include "base/String.h"
#include "base/Win1252.h"
#include "registry/FileUtil.h"

namespace
{

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Compares byte by byte after Windows-1252 upper-casing, with no locale involved.
bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Win1252ToUpper(a[i]) != Win1252ToUpper(b[i]))
            return false;
    return true;
}

} // namespace

IniFile::Line IniFile::MakeLine(std::string text) const
{
    Line line;
    line.crlf = m_crlf;
    const std::string_view trimmed = TrimBlanks(text);
    // Blank lines, lines starting with ';' and lines without '=' stay Kind::Other and are kept
    // only as text.
    if (!trimmed.empty() && trimmed[0] == '[')
    {
        line.kind = Kind::Section;
        const std::size_t close = trimmed.find(']');
        // Without a ']', the rest of the line is the name. Text after ']' is ignored, so "[ a ]x"
        // names "a".
        line.name = TrimBlanks(trimmed.substr(
            1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    else if (!trimmed.empty() && trimmed[0] != ';')
    {
        const std::size_t equals = trimmed.find('=');
        if (equals != std::string_view::npos)
        {
            line.kind = Kind::Entry;
            line.name = TrimBlanks(trimmed.substr(0, equals));
            // For "key = a=b ", the name is "key" and the value is "a=b"; only the first '='
            // splits the line.
            line.value = TrimBlanks(trimmed.substr(equals + 1));
        }
    }
    line.text = std::move(text);
    return line;
}

void IniFile::Parse(std::string_view fileBytes)
{
    m_lines.clear();
    m_bom = fileBytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    if (m_bom)
        fileBytes.remove_prefix(kUtf8Bom.size());
    const std::string text =
        IsValidUtf8(fileBytes) ? Utf8ToWin1252(fileBytes) : std::string(fileBytes);
    m_crlf = false;
    std::size_t pos = 0;
    while (pos < text.size())
    {
        std::size_t end = text.find('\n', pos);
        // A final line without '\n' is still a line, and a trailing '\n' does not start an empty
        // one, so "a\nb\n" is two lines.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        // A '\r' counts as part of the line end only before '\n'; a '\r' at the very end of the
        // file stays in the text.
        const bool crlf = end < text.size() && !line.empty() && line.back() == '\r';
        if (crlf)
            line.pop_back();
        if (m_lines.empty())
            m_crlf = crlf;
        m_lines.push_back(MakeLine(std::move(line)));
        // MakeLine gave the file-wide default ending; the line's own ending overrides it.
        m_lines.back().crlf = crlf;
        pos = end + 1;
    }
}

std::string IniFile::Serialize() const
{
    std::string out(m_bom ? kUtf8Bom : std::string_view());
    for (const Line& line : m_lines)
    {
        out += Win1252ToUtf8(line.text);
        out += line.crlf ? "\r\n" : "\n";
    }
    return out;
}

std::vector<std::string> IniFile::SectionNames() const
{
    std::vector<std::string> names;
    for (const Line& line : m_lines)
    {
        if (line.kind != Kind::Section)
            continue;
        bool seen = false;
        for (const std::string& name : names)
            seen = seen || SameText(name, line.name);
        if (!seen)
            names.push_back(line.name);
    }
    return names;
}

std::size_t IniFile::FindSection(std::string_view section, std::size_t& end) const
{
    const std::string_view wanted = TrimBlanks(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i)
    {
        if (m_lines[i].kind != Kind::Section || !SameText(m_lines[i].name, wanted))
            continue;
        end = i + 1;
        // A section runs up to the next header of any name, so a repeated header further down
        // starts a section no lookup reaches.
        while (end < m_lines.size() && m_lines[end].kind != Kind::Section)
            ++end;
        return i;
    }
    return std::string::npos;
}

std::size_t IniFile::FindKey(std::size_t header, std::size_t end, std::string_view key) const
{
    const std::string_view wanted = TrimBlanks(key);
    for (std::size_t i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Entry && SameText(m_lines[i].name, wanted))
            return i;
    return std::string::npos;
}

bool IniFile::KeyNames(std::string_view section, std::vector<std::string>& keys) const
{
    keys.clear();
    std::size_t end = 0;
    const std::size_t header = FindSection(section, end);
    if (header == std::string::npos)
        return false;
    for (std::size_t i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Entry &&
            FindKey(header, i, m_lines[i].name) == std::string::npos)
            keys.push_back(m_lines[i].name);
    return true;
}

bool IniFile::Find(std::string_view section, std::string_view key, std::string& value) const
{
    std::size_t end = 0;
    const std::size_t header = FindSection(section, end);
    if (header == std::string::npos)
        return false;
    const std::size_t line = FindKey(header, end, key);
    if (line == std::string::npos)
        return false;
    value = m_lines[line].value;
    return true;
}

bool IniFile::Set(std::string_view section, std::string_view key, std::string_view value)
{
    std::size_t end = 0;
    const std::size_t header = FindSection(section, end);
    if (header == std::string::npos)
    {
        // A new section is set off from preceding non-blank text by one empty line.
        if (!m_lines.empty() && !TrimBlanks(m_lines.back().text).empty())
            m_lines.push_back(MakeLine(""));
        m_lines.push_back(MakeLine("[" + std::string(TrimBlanks(section)) + "]"));
        m_lines.push_back(MakeLine(std::string(TrimBlanks(key)) + "=" + std::string(value)));
        return true;
    }
    const std::size_t line = FindKey(header, end, key);
    if (line != std::string::npos)
    {
        // The key keeps the spelling the file has.
        const std::string text = m_lines[line].name + "=" + std::string(value);
        // Rewriting drops the line's own spacing, so "Key = 1" set to "1" becomes "Key=1" and
        // counts as a change.
        if (text == m_lines[line].text)
            return false;
        const bool crlf = m_lines[line].crlf;
        m_lines[line] = MakeLine(text);
        m_lines[line].crlf = crlf;
        return true;
    }
    // A new key goes after the section's last line that is not blank.
    std::size_t at = end;
    // Example: with the header at 3, "a=1" at 4, a blank line at 5 and end at 6, at becomes 5, so
    // the new key lands before the blank line.
    while (at > header + 1 && TrimBlanks(m_lines[at - 1].text).empty())
        --at;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at),
                   MakeLine(std::string(TrimBlanks(key)) + "=" + std::string(value)));
    return true;
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    std::size_t end = 0;
    const std::size_t header = FindSection(section, end);
    if (header == std::string::npos)
        return false;
    const std::size_t line = FindKey(header, end, key);
    if (line == std::string::npos)
        return false;
    // Only the first matching entry is removed; a duplicate further down then becomes the one Find
    // sees.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(line));
    return true;
}

bool IniFile::DeleteSection(std::string_view section)
{
    std::size_t end = 0;
    const std::size_t header = FindSection(section, end);
    if (header == std::string::npos)
        return false;
    // Erases the header and everything up to the next header, comments and blank lines included; a
    // later duplicate section stays.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}
