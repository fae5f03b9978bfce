/*
 * Loads the postal address file into one object that does not change once built. Load reads the
 * bytes whole. Parse checks the format line and converts the rest to code page 932 into m_text.
 * ParseEntries and ParseLine then cut that text into entries whose fields are views into it, and
 * BuildIndex derives the searchable name texts and the code order from them. Every failure returns
 * null and puts a result in the status; a bad line also sets the file's line number there. The
 * const finds only read the built index.
 */
#include "zipdb/AddressData.h"

#include "zipdb/record/CodePage932.h"
#include "zipdb/record/ZipDBRecord.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <new>

namespace zipdb
{
// Named, not anonymous: the library is built in batches.
namespace datafile
{
constexpr std::string_view kFormatLine = "corvane postal addresses 1";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kOpenParenthesis = "\x81\x69";  // （
constexpr std::string_view kCloseParenthesis = "\x81\x6A"; // ）

// The 1-based line that holds byte `at` of `text`.
uint32_t LineAt(std::string_view text, size_t at)
{
    return static_cast<uint32_t>(1 + std::count(text.begin(), text.begin() + at, '\n'));
}

// The file's text in code page 932; false with the line of the first
// character that is not UTF-8 or has no code page 932 form.
bool ToCodePage932(std::string_view utf8, std::string& out, AddressData::Status& status)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
    {
        status.result = kOpenFailed;
        return false;
    }
    // Every character takes no more bytes in code page 932 than in UTF-8.
    out.assign(utf8.size() + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t left = utf8.size();
    char* to = out.data();
    size_t room = out.size();
    // On failure iconv leaves `in` at the first byte it did not convert, and the line reported
    // below comes from that position.
    const size_t done = iconv(cd, &in, &left, &to, &room);
    // errno is saved before iconv_close, which could overwrite it.
    const int error = errno;
    iconv_close(cd);
    if (done == static_cast<size_t>(-1))
    {
        // E2BIG means the output ran out of room rather than bad input; any other error is input
        // that does not convert.
        status.result = error == E2BIG ? kOpenFailed : kOpenDamaged;
        // The line counts from the text after the format line; Parse adds one.
        status.line = LineAt(utf8, static_cast<size_t>(in - utf8.data()));
        return false;
    }
    out.resize(out.size() - room);
    return true;
}

// A name of at most 100 bytes with no control character.
bool IsName(std::string_view name)
{
    // The limit counts code page 932 bytes, so a two-byte character uses two of the 100.
    if (name.size() > AddressData::kMaxName)
        return false;
    for (size_t i = 0; i < name.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(name[i]);
        if (IsLeadByte(c))
            ++i; // the converter wrote whole characters: a trail byte follows
        else if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

// "1000001" or "100-0001": the 7 digits (a dash is taken out in place, so
// that the digits stay in the text the entries look into); false for
// anything else.
bool ReadCode(char* field, size_t length, std::string_view& digits)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Example: "100-0001" shifts "0001" left over the dash, leaving "10000011" in the buffer, of
    // which the first 7 bytes are the code.
    if (length == 8 && field[3] == '-')
    {
        std::copy(field + 4, field + 8, field + 3);
        length = 7;
    }
    digits = std::string_view(field, length);
    // Any other length fails here, and so does a length of 8 without a dash as its fourth byte.
    return length == 7 && std::all_of(digits.begin(), digits.end(), isDigit);
}

bool ReadFlag(std::string_view field, uint8_t highest, uint8_t& value)
{
    if (field.size() != 1 || field[0] < '0' || field[0] > '0' + highest)
        return false;
    value = static_cast<uint8_t>(field[0] - '0');
    return true;
}

bool IsNote(std::string_view part)
{
    // The parentheses take two bytes each, so "（）" still counts as a note with nothing inside.
    return part.size() >= 4 && part.starts_with(kOpenParenthesis) &&
           part.ends_with(kCloseParenthesis);
}
} // namespace datafile

using namespace datafile;

std::shared_ptr<const AddressData> AddressData::Load(const std::string& path, Status& status)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        status.result = kOpenUnreadable;
        return nullptr;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0)
    {
        status.result = kOpenUnreadable; // a folder, or a file that cannot seek
        return nullptr;
    }
    if (static_cast<uint64_t>(size) > kMaxFileBytes)
    {
        status.result = kOpenTooLarge;
        return nullptr;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), size))
    {
        status.result = kOpenUnreadable;
        return nullptr;
    }
    return Parse(bytes, status);
}

std::shared_ptr<const AddressData> AddressData::Parse(std::string_view bytes, Status& status)
{
    status = {};
    // The size is checked again here because Parse can be called with bytes that never went
    // through Load.
    if (bytes.size() > kMaxFileBytes)
    {
        status.result = kOpenTooLarge;
        return nullptr;
    }
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    // With no newline, the whole input is the format line and the file has no entries.
    const size_t end = bytes.find('\n');
    std::string_view first = bytes.substr(0, end);
    if (first.ends_with('\r'))
        first.remove_suffix(1);
    if (first != kFormatLine)
    {
        status.result = kOpenNotAddressData;
        return nullptr;
    }
    std::shared_ptr<AddressData> data(new AddressData);
    const std::string_view rest = end == std::string_view::npos ? "" : bytes.substr(end + 1);
    // Both steps work on data->m_text itself, because the entries keep views into that buffer and
    // must outlive this call.
    if (!ToCodePage932(rest, data->m_text, status) || !data->ParseEntries(data->m_text, status))
    {
        ++status.line; // counted from the format line
        return nullptr;
    }
    data->BuildIndex();
    return data;
}

bool AddressData::ParseEntries(std::string_view text, Status& status)
{
    uint32_t line = 0;
    for (size_t at = 0; at < text.size();)
    {
        // Searching byte-wise for '\n' and '\t' is sound on this text, since code page 932 trail
        // bytes are never below 0x40.
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view row = text.substr(at, end - at);
        // Past the last line `at` exceeds the size, which ends the loop, so a final newline adds
        // no empty line.
        at = end + 1;
        ++line;
        if (row.ends_with('\r'))
            row.remove_suffix(1);
        if (row.empty() || row.starts_with('#'))
            continue;
        // The limit is tested before each new entry, so only a file with more than kMaxEntries
        // entries fails, at the first entry line beyond the limit.
        if (m_entries.size() >= kMaxEntries)
        {
            status.result = kOpenTooLarge;
            status.line = line;
            return false;
        }
        AddressEntry entry;
        if (!ParseLine(row, entry))
        {
            status.result = kOpenDamaged;
            status.line = line;
            return false;
        }
        m_entries.push_back(entry);
    }
    return true;
}

bool AddressData::ParseLine(std::string_view line, AddressEntry& entry)
{
    std::string_view fields[7];
    size_t count = 0;
    for (size_t at = 0;;)
    {
        const size_t tab = line.find('\t', at);
        // Testing the count before storing rejects an eighth field without writing past the array.
        if (count == 7)
            return false; // more fields than an entry has
        fields[count++] = line.substr(at, tab == std::string_view::npos ? tab : tab - at);
        if (tab == std::string_view::npos)
            break;
        at = tab + 1;
    }
    if (count != 7)
        return false;
    // The fields look into the text this data owns.
    if (!ReadCode(const_cast<char*>(fields[0].data()), fields[0].size(), entry.code))
        return false;
    entry.prefecture = fields[1];
    entry.city = fields[2];
    entry.town = fields[3];
    entry.part = fields[4];
    for (const std::string_view name : {entry.prefecture, entry.city, entry.town})
        if (name.empty() || !IsName(name))
            return false;
    // The part may be empty, so it is checked apart from the three names that may not be.
    return IsName(entry.part) && ReadFlag(fields[5], 2, entry.kind) &&
           ReadFlag(fields[6], 1, entry.final);
}

void AddressData::BuildIndex()
{
    // Names store offsets rather than views because m_names reallocates as it grows; an empty text
    // gets no index entry.
    const auto add = [this](uint32_t entry, std::initializer_list<std::string_view> pieces)
    {
        Name name{static_cast<uint32_t>(m_names.size()), 0, entry};
        for (const std::string_view piece : pieces)
            m_names += piece;
        name.length = static_cast<uint32_t>(m_names.size() - name.offset);
        if (name.length > 0)
            m_index.push_back(name);
    };
    for (uint32_t i = 0; i < m_entries.size(); ++i)
    {
        const AddressEntry& e = m_entries[i];
        std::string_view place = e.part;
        // A note becomes its inside, without the two-byte parentheses, for a complete place, and
        // nothing otherwise: a non-final "（その他）" adds no place to the texts.
        if (IsNote(e.part))
            place = e.final ? e.part.substr(2, e.part.size() - 4) : std::string_view();
        add(i, {e.prefecture, e.city, e.town, place});
        add(i, {e.city, e.town, place});
        add(i, {e.town, place});
        if (e.final)
            add(i, {place});
    }
    const auto text = [this](const Name& n)
    { return std::string_view(m_names).substr(n.offset, n.length); };
    // Ties in text are broken by entry number, so equal texts stay in file order.
    std::sort(m_index.begin(), m_index.end(),
              [&](const Name& a, const Name& b)
              { return text(a) < text(b) || (text(a) == text(b) && a.entry < b.entry); });
    m_byCode.resize(m_entries.size());
    for (uint32_t i = 0; i < m_entries.size(); ++i)
        m_byCode[i] = i;
    // The stable sort keeps entries that share a code in file order.
    std::stable_sort(m_byCode.begin(), m_byCode.end(),
                     [this](uint32_t a, uint32_t b)
                     { return m_entries[a].code < m_entries[b].code; });
}

std::vector<uint32_t> AddressData::FindByAddress(std::string_view query) const
{
    std::vector<uint32_t> found;
    if (query.empty())
        return found;
    const auto text = [this](const Name& n)
    { return std::string_view(m_names).substr(n.offset, n.length); };
    // The texts that begin with the query sort together, starting at the first text not less than
    // it, so the scan stops at the first text that does not begin with the query.
    auto it = std::lower_bound(m_index.begin(), m_index.end(), query,
                               [&](const Name& n, std::string_view q) { return text(n) < q; });
    for (; it != m_index.end() && text(*it).starts_with(query); ++it)
        found.push_back(it->entry);
    // One entry can match through several of its texts; sorting and removing duplicates lists each
    // entry once, in file order.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::vector<uint32_t> AddressData::FindByCode(std::string_view digits, bool leading) const
{
    std::vector<uint32_t> found;
    // Codes that share a prefix sit together in m_byCode, so the walk stops at the first code that
    // differs; with `leading` and empty digits, every entry matches.
    auto it =
        std::lower_bound(m_byCode.begin(), m_byCode.end(), digits,
                         [this](uint32_t e, std::string_view d) { return m_entries[e].code < d; });
    for (; it != m_byCode.end(); ++it)
    {
        const std::string_view code = m_entries[*it].code;
        if (leading ? !code.starts_with(digits) : code != digits)
            break;
        found.push_back(*it);
    }
    std::sort(found.begin(), found.end());
    return found;
}
} // namespace zipdb
