/*
 * Reads and writes the registry editor's text format for a hive held as a RegKeyNode tree. Parse
 * removes a UTF-8 byte order mark or turns a UTF-16LE file into UTF-8, then Parser walks the text
 * line by line. Section lines pick, create or remove the current key, and value lines are decoded
 * by ParseData into a type and bytes and stored on that key. Format walks the tree depth first
 * through FormatKey and FormatValue, choosing the quoted, dword or hex form for each value. Names
 * cross between the file's UTF-8 and the tree's Windows-1252, and string data stays UTF-8 in the
 * tree, becoming UTF-16LE only inside hex lists.
 */
#include "registry/RegFileCodec.h"

#include "base/Win1252.h"
#include "registry/FileUtil.h"
#include "registry/Registry.h"

#include <cstdio>

namespace
{

// A hex list is broken after the comma that brings its line to this many characters or more; see
// AppendHex.
constexpr std::size_t kHexLineWidth = 76;
bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// The value 0 to 15 of a hex digit of either case, or -1, which callers use to stop a digit run or
// to reject the text.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// File text to the program's Windows-1252: UTF-8 when it is valid UTF-8,
// otherwise taken as Windows-1252 already (a file saved in the code page).
// Key and value names are held so.
std::string DecodeText(std::string_view bytes)
{
    return IsValidUtf8(bytes) ? Utf8ToWin1252(bytes) : std::string(bytes);
}

// A string value's text as the hive holds it, in UTF-8: the file's own when
// it is valid UTF-8, else taken from Windows-1252.
std::string DecodeValueText(std::string_view bytes)
{
    return IsValidUtf8(bytes) ? std::string(bytes) : Win1252ToUtf8(bytes);
}

// Encodes one code point in one to four bytes; its only caller has already replaced surrogates
// with '?'.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A whole file saved as UTF-16LE (after its byte order mark) as UTF-8.
std::string Utf16LeFileToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() / 2);
    // Steps through two-byte units, and a trailing odd byte is dropped. A high surrogate followed
    // by a low one joins into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        char32_t unit =
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size())
        {
            const char32_t low = static_cast<unsigned char>(bytes[i + 2]) |
                                 (static_cast<unsigned char>(bytes[i + 3]) << 8);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A surrogate left unpaired (a lone high or low unit) is written as '?' rather than
        // encoded.
        if (unit >= 0xD800 && unit <= 0xDFFF)
            unit = U'?';
        AppendUtf8(out, unit);
    }
    return out;
}

// The string kinds are UTF-16LE in the file, UTF-8 in the hive.
std::vector<BYTE> Utf8ToUtf16Le(const std::vector<BYTE>& text)
{
    std::vector<BYTE> out;
    out.reserve(text.size() * 2);
    const std::string_view utf8(reinterpret_cast<const char*>(text.data()), text.size());
    auto unit = [&out](char32_t u)
    {
        out.push_back(static_cast<BYTE>(u & 0xFF));
        out.push_back(static_cast<BYTE>((u >> 8) & 0xFF));
    };
    for (std::size_t pos = 0; pos < utf8.size();)
    {
        char32_t cp = 0;
        // Text that is not valid UTF-8 becomes '?' in the output.
        if (!DecodeUtf8(utf8, pos, cp))
            cp = U'?';
        // Code points above the 16-bit range go out as a surrogate pair, the reverse of the join
        // in Utf16LeFileToUtf8.
        if (cp >= 0x10000)
        {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        else
            unit(cp);
    }
    return out;
}

// The bytes of a hex(1), hex(2) or hex(7) list, read as UTF-16LE and turned into the UTF-8 the
// tree holds.
std::vector<BYTE> Utf16LeToUtf8(const std::vector<BYTE>& units)
{
    const std::string text = Utf16LeFileToUtf8(
        std::string_view(reinterpret_cast<const char*>(units.data()), units.size()));
    return std::vector<BYTE>(text.begin(), text.end());
}

bool IsUtf16Kind(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Reads a "quoted" string starting at text[pos] == '"'; on success `pos` is
// just past the closing quote.
bool ParseQuoted(std::string_view text, std::size_t& pos, std::string& out)
{
    out.clear();
    for (std::size_t i = pos + 1; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '"')
        {
            pos = i + 1;
            return true;
        }
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"'))
            ++i;
        out += text[i];
    }
    // With no closing quote on the line, the caller reports the line as unreadable.
    return false;
}

// Reads a comma-separated list such as "00, 1f,ab" into bytes. Each entry has one or two hex
// digits, with blanks allowed around it. A third digit, an empty entry or any other separator
// fails. A trailing comma is accepted, and empty text gives no bytes.
bool ParseHexBytes(std::string_view text, std::vector<BYTE>& out)
{
    out.clear();
    std::size_t i = 0;
    while (i < text.size())
    {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i == text.size())
            break;
        int value = 0;
        int digits = 0;
        while (i < text.size() && HexDigit(text[i]) >= 0)
        {
            value = value * 16 + HexDigit(text[i++]);
            if (++digits > 2)
                return false;
        }
        if (digits == 0)
            return false;
        out.push_back(static_cast<BYTE>(value));
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        // After an entry only a comma or the end may follow; the ++i below steps over that comma.
        if (i < text.size() && text[i] != ',')
            return false;
        ++i;
    }
    return true;
}

bool ParseHexNumber(std::string_view text, std::size_t maxDigits, DWORD& value)
{
    // At most maxDigits hex digits are taken, so with 8 the value fits a DWORD without overflow;
    // empty text fails.
    if (text.empty() || text.size() > maxDigits)
        return false;
    value = 0;
    for (const char c : text)
    {
        const int d = HexDigit(c);
        if (d < 0)
            return false;
        value = value * 16 + static_cast<DWORD>(d);
    }
    return true;
}

// Reads the data after "name=". An empty `type` result with true means "delete".
bool ParseData(std::string_view text, bool& remove, DWORD& type, std::vector<BYTE>& data)
{
    remove = false;
    data.clear();
    if (text == "-")
    {
        remove = true;
        return true;
    }
    // A quoted string must be the whole rest of the line. Its text is stored as UTF-8 with one
    // terminating zero, as REG_SZ.
    if (StartsWith(text, "\""))
    {
        std::size_t pos = 0;
        std::string raw;
        if (!ParseQuoted(text, pos, raw) || !TrimBlanks(text.substr(pos)).empty())
            return false;
        const std::string decoded = DecodeValueText(raw);
        data.assign(decoded.begin(), decoded.end());
        data.push_back(0);
        type = REG_SZ;
        return true;
    }
    // dword: takes one to eight hex digits and stores the number as four bytes, low byte first:
    // dword:0000001e gives 1e 00 00 00.
    if (StartsWith(text, "dword:"))
    {
        DWORD value = 0;
        if (!ParseHexNumber(TrimBlanks(text.substr(6)), 8, value))
            return false;
        for (int shift = 0; shift < 32; shift += 8)
            data.push_back(static_cast<BYTE>((value >> shift) & 0xFF));
        type = REG_DWORD;
        return true;
    }
    std::string_view rest;
    if (StartsWith(text, "hex:"))
    {
        type = REG_BINARY;
        rest = text.substr(4);
    }
    else if (StartsWith(text, "hex("))
    {
        // hex(N): reads N as up to eight hex digits, so hex(7): gives type 7 and hex(b): gives
        // type 11.
        const std::size_t close = text.find("):");
        if (close == std::string_view::npos || !ParseHexNumber(text.substr(4, close - 4), 8, type))
            return false;
        rest = text.substr(close + 2);
    }
    else
        return false;
    if (!ParseHexBytes(rest, data))
        return false;
    // String kinds arrive as UTF-16LE bytes and must be whole units; the tree keeps them as UTF-8.
    if (IsUtf16Kind(type))
    {
        if (data.size() % 2 != 0)
            return false;
        data = Utf16LeToUtf8(data);
    }
    return true;
}

// A quoted text of the file, from UTF-8.
std::string EscapeUtf8(std::string_view utf8)
{
    std::string out;
    for (const char c : utf8)
    {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

// A value name, held in Windows-1252, written as escaped UTF-8.
std::string Escape(std::string_view win1252)
{
    return EscapeUtf8(Win1252ToUtf8(win1252));
}

// A REG_SZ goes between quotes when that form holds it exactly: one
// terminating zero and no other, and no line break.
bool FitsQuotes(const RegKeyNode::Value& value)
{
    const auto& d = value.data;
    if (value.type != REG_SZ || d.empty() || d.back() != 0)
        return false;
    // Every byte but the last is checked. An inner zero or a line break sends the value to the
    // hex(1): form instead.
    for (std::size_t i = 0; i + 1 < d.size(); ++i)
        if (d[i] == 0 || d[i] == '\r' || d[i] == '\n')
            return false;
    return true;
}

// Appends bytes as "xx,xx,..." to `line`. Once the line reaches kHexLineWidth after a comma, it is
// moved to `out` with a backslash and a line end, and a new line starts with two blanks. `line`
// keeps the unfinished last line for the caller to end.
void AppendHex(std::string& line, std::string& out, const std::vector<BYTE>& bytes)
{
    char digits[4];
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        line += digits;
        if (i + 1 == bytes.size())
            break;
        line += ',';
        if (line.size() >= kHexLineWidth)
        {
            out += line;
            out += "\\\n";
            line = "  ";
        }
    }
}

void FormatValue(const RegKeyNode::Value& value, std::string& out)
{
    // The default value (empty name) is written as @.
    std::string line = value.name.IsEmpty() ? "@=" : "\"" + Escape(value.name.view()) + "\"=";
    const auto& d = value.data;
    if (FitsQuotes(value))
    {
        line +=
            "\"" +
            EscapeUtf8(std::string_view(reinterpret_cast<const char*>(d.data()), d.size() - 1)) +
            "\"";
    }
    else if (value.type == REG_DWORD && d.size() == 4)
    {
        char digits[16];
        // A four-byte REG_DWORD is read low byte first, so bytes 1e 00 00 00 give dword:0000001e.
        // A REG_DWORD of any other size falls through to hex(4):.
        const DWORD number = d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<DWORD>(d[3]) << 24);
        std::snprintf(digits, sizeof digits, "dword:%08x", number);
        line += digits;
    }
    else
    {
        char prefix[24];
        if (value.type == REG_BINARY)
            std::snprintf(prefix, sizeof prefix, "hex:");
        else
            std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
        line += prefix;
        // String kinds are written as UTF-16LE bytes; the other kinds are written byte for byte.
        AppendHex(line, out, IsUtf16Kind(value.type) ? Utf8ToUtf16Le(d) : d);
    }
    out += line;
    out += '\n';
}

void FormatKey(const RegKeyNode& key, const std::string& name, bool isRoot, std::string& out)
{
    // The root's section is written only when it has values. Every other key gets a section even
    // when empty, so empty keys come back on reading.
    if (!isRoot || !key.Values().empty())
    {
        out += "[" + name + "]\n";
        for (const auto& value : key.Values())
            FormatValue(value, out);
        out += '\n';
    }
    // Children come in folded-name order. Each path adds a backslash and the child's name in
    // UTF-8.
    for (const auto& [fold, child] : key.Children())
        FormatKey(*child, name + "\\" + Win1252ToUtf8(child->Name().view()), false, out);
}

// Holds views into the text, the caller's tree and its problem list, so it must not outlive them;
// Parse builds it and runs it once.
class Parser
{
public:
    Parser(std::string_view text, std::string_view rootName, RegKeyNode& root,
           std::vector<std::string>& problems)
        : m_text(text), m_rootName(rootName), m_root(root), m_problems(problems)
    {
    }

    void Run()
    {
        std::string_view line;
        bool first = true;
        while (NextLine(line))
        {
            const std::string_view trimmed = TrimBlanks(line);
            // Only the first non-blank line may be the header. When it is not, it is reported and
            // then still read as an ordinary line.
            if (first && !trimmed.empty())
            {
                first = false;
                if (trimmed == RegFileCodec::kHeader)
                    continue;
                Problem("the header line is missing");
            }
            if (trimmed.empty() || trimmed[0] == ';')
                continue;
            if (trimmed[0] == '[')
                Section(trimmed);
            else if (trimmed[0] == '"' || trimmed[0] == '@')
                ValueLine(trimmed);
            else
                Problem("unreadable line");
        }
    }

private:
    // Yields the next line without its '\n' or a trailing '\r' and counts it, so Problem's line
    // numbers start at 1. Continued hex lines are counted too.
    bool NextLine(std::string_view& line)
    {
        if (m_pos >= m_text.size())
            return false;
        std::size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos)
            end = m_text.size();
        line = m_text.substr(m_pos, end - m_pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_pos = end + 1;
        ++m_lineNumber;
        return true;
    }

    void Problem(const std::string& what)
    {
        m_problems.push_back("line " + std::to_string(m_lineNumber) + ": " + what);
    }

    void Section(std::string_view line)
    {
        // These are reset first, so values after a bad or removing section line go nowhere and are
        // skipped without a report of their own.
        m_current = nullptr;
        m_inBadSection = true;
        if (line.back() != ']')
        {
            Problem("unreadable key line");
            return;
        }
        std::string_view body = line.substr(1, line.size() - 2);
        const bool remove = StartsWith(body, "-");
        if (remove)
            body.remove_prefix(1);
        // The first name must be the hive's root name, matched without regard to case, and the
        // rest is the path below it. With root name HKEY_CURRENT_USER,
        // [HKEY_CURRENT_USER\Software\A] yields Software and A.
        const std::size_t slash = body.find('\\');
        const std::string_view root = body.substr(0, slash);
        const std::string_view path =
            slash == std::string_view::npos ? std::string_view() : body.substr(slash + 1);
        std::vector<std::string> names;
        if (!RegKeyNode::SameName(root, m_rootName))
        {
            Problem("key outside " + std::string(m_rootName));
            return;
        }
        if (!RegKeyNode::SplitPath(DecodeText(path), names))
        {
            Problem("key name too long or too deep");
            return;
        }
        RegKeyNode* node = &m_root;
        // A removal walks existing keys only and stops quietly when one is missing; otherwise each
        // step adds the key if it is absent. With no names at all, [-root] removes nothing and
        // [root] makes the root current.
        for (std::size_t i = 0; i < names.size() && node; ++i)
        {
            if (remove && i + 1 == names.size())
            {
                node->RemoveChild(names[i]);
                return;
            }
            node = remove ? node->FindChild(names[i]).get() : node->AddChild(names[i]).get();
        }
        if (remove)
            return;
        m_current = node;
        m_inBadSection = false;
    }

    void ValueLine(std::string_view line)
    {
        std::string name;
        std::size_t pos = 1;
        // A line starting with @ names the default value: the name stays empty and '=' is looked
        // for after the @.
        if (line[0] == '"')
        {
            pos = 0;
            if (!ParseQuoted(line, pos, name))
            {
                Problem("unreadable value name");
                return;
            }
        }
        std::string_view rest = TrimBlanks(line.substr(pos));
        if (!StartsWith(rest, "="))
        {
            Problem("value line without '='");
            return;
        }
        std::string data(TrimBlanks(rest.substr(1)));
        // Continuation lines are gathered before the key is checked, so a skipped value's
        // following lines are used up with it and are not reported as unreadable.
        if (StartsWith(data, "hex"))
        {
            // A long list of bytes continues on the next lines after a backslash.
            std::string_view next;
            while (!data.empty() && data.back() == '\\')
            {
                data.pop_back();
                if (!NextLine(next))
                {
                    Problem("hex data cut short");
                    return;
                }
                data += TrimBlanks(next);
            }
        }
        if (!m_current)
        {
            // A value after a bad section line was already reported with that line; a value before
            // any section is reported here.
            if (!m_inBadSection)
                Problem("value outside a key");
            return;
        }
        bool remove = false;
        DWORD type = REG_NONE;
        std::vector<BYTE> bytes;
        const std::string decodedName = DecodeText(name);
        // The name, in Windows-1252, must also fit the limit for value names.
        if (!ParseData(data, remove, type, bytes) ||
            decodedName.size() > RegKeyNode::kMaxValueNameLength)
        {
            Problem("unreadable value");
            return;
        }
        if (remove)
            m_current->DeleteValue(decodedName);
        else
            m_current->SetValue(decodedName, type, std::move(bytes));
    }

    std::string_view m_text;
    std::string_view m_rootName;
    RegKeyNode& m_root;
    std::vector<std::string>& m_problems;
    std::size_t m_pos = 0;
    std::size_t m_lineNumber = 0;
    RegKeyNode* m_current = nullptr;
    bool m_inBadSection = false;
};

} // namespace

void RegFileCodec::Parse(std::string_view text, std::string_view rootName, RegKeyNode& root,
                         std::vector<std::string>& problems)
{
    // Holds the UTF-8 form of a UTF-16LE file. It must stay alive while the parser reads `text`,
    // which then points into it.
    std::string converted;
    if (StartsWith(text, "\xFF\xFE"))
    {
        converted = Utf16LeFileToUtf8(text.substr(2));
        text = converted;
    }
    else if (StartsWith(text, "\xEF\xBB\xBF"))
        text.remove_prefix(3);
    Parser(text, rootName, root, problems).Run();
}

std::string RegFileCodec::Format(const RegKeyNode& root, std::string_view rootName)
{
    // The header and a blank line come before the sections.
    std::string out(kHeader);
    out += "\n\n";
    FormatKey(root, std::string(rootName), true, out);
    return out;
}
