/*
 * Implements CString as a wrapper over a std::string of raw bytes. Indices and counts passed to
 * the editing and slicing methods are clamped or ignored rather than raising errors. Null `const
 * char*` arguments act as empty text. Case mapping uses the Windows-1252 byte tables, and MapCase
 * narrows them to ASCII under a double-byte code page. Formatting measures with vsnprintf before
 * writing, and LoadString defers to the registered string table.
 */
#include "base/String.h"

#include "base/AnsiCodePage.h"
#include "base/StringTable.h"
#include "base/Win1252.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

// The set that the argument-less Trim, TrimLeft and TrimRight strip.
constexpr const char* kWhitespace = " \t\n\v\f\r";

bool Contains(const char* chars, char ch)
{
    // NUL is excluded because strchr would find the terminator. A null set matches nothing, so
    // SpanIncluding(nullptr) is empty and SpanExcluding(nullptr) is the whole string.
    return ch != '\0' && chars != nullptr && std::strchr(chars, ch) != nullptr;
}

// Pulls `value` into [low, high], for example Clamp(-3, 0, 5) is 0.
int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

} // namespace

char Win1252ToUpper(char ch)
{
    const auto b = static_cast<unsigned char>(ch);
    // Plain letters and the upper accented range both move by a fixed 0x20, except for one byte
    // that is left alone.
    if (b >= 'a' && b <= 'z')
        return static_cast<char>(b - 0x20);
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
        return static_cast<char>(b - 0x20);
    // These four letters have case pairs that do not follow the 0x20 offset.
    switch (b)
    {
    case 0x9A: return static_cast<char>(0x8A); // s caron
    case 0x9C: return static_cast<char>(0x8C); // oe ligature
    case 0x9E: return static_cast<char>(0x8E); // z caron
    case 0xFF: return static_cast<char>(0x9F); // y diaeresis
    default: return ch;
    }
}

char Win1252ToLower(char ch)
{
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 'A' && b <= 'Z')
        return static_cast<char>(b + 0x20);
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7)
        return static_cast<char>(b + 0x20);
    switch (b)
    {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return ch;
    }
}

namespace
{
// Maps the case of every letter of `text`, in the process's code page.
void MapCase(std::string& text, char (*map)(char))
{
    // In the Western code page every byte is a single character, so each byte is mapped.
    if (AnsiCodePage::Get() == AnsiCodePage::kWestern)
    {
        for (char& ch : text)
            ch = map(ch);
        return;
    }
    // A double-byte code page: only the letters of ASCII have a case, and
    // the second byte of a character is no letter whatever its value.
    for (std::size_t at = 0; at < text.size();)
    {
        const int length = AnsiCodePage::CharLength(text, at);
        // Only single-byte ASCII characters change. Lead and trail bytes are stepped over whole by
        // `length`.
        if (length == 1 && static_cast<unsigned char>(text[at]) < 0x80)
            text[at] = map(text[at]);
        at += static_cast<std::size_t>(length);
    }
}
} // namespace

CString::CString(const char* text, int length)
{
    // A null pointer or a length of zero or less leaves the string empty.
    if (text != nullptr && length > 0)
        m_text.assign(text, static_cast<std::size_t>(length));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        m_text.assign(static_cast<std::size_t>(repeat), ch);
}

CString CString::FromUtf8(std::string_view utf8) { return CString(AnsiCodePage::FromUtf8(utf8)); }

void CString::AssignUtf8(std::string_view utf8) { AnsiCodePage::FromUtf8(utf8, m_text); }

std::string CString::ToUtf8() const { return AnsiCodePage::ToUtf8(m_text); }

char CString::GetAt(int index) const
{
    // An out-of-range index reads as NUL, and SetAt silently ignores one.
    if (index < 0 || index >= GetLength())
        return '\0';
    return m_text[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength())
        m_text[static_cast<std::size_t>(index)] = ch;
}

char* CString::GetBuffer(int minLength)
{
    // The buffer only grows, and new bytes are NUL. Asking for less than the current length keeps
    // the text as it is.
    if (minLength > GetLength())
        m_text.resize(static_cast<std::size_t>(minLength));
    return m_text.data();
}

char* CString::GetBufferSetLength(int length)
{
    // A negative length is treated as 0.
    m_text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // With -1, the length becomes the first NUL inside the current size. For example, a 10-byte
    // buffer holding "abc\0..." ends up length 3.
    if (newLength < 0)
        newLength = static_cast<int>(strnlen(m_text.c_str(), m_text.size()));
    // Capped at the current length, so ReleaseBuffer can shorten the text but never lengthen it.
    m_text.resize(static_cast<std::size_t>(std::min(newLength, GetLength())));
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures. It uses a copy because a va_list can be walked once, which
    // leaves `args` intact for the second pass.
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A format producing nothing, or an encoding error (negative result), leaves the string empty.
    if (needed <= 0)
    {
        m_text.clear();
        return;
    }
    // One extra byte for the terminator that vsnprintf always writes.
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    m_text.assign(buffer.data(), static_cast<std::size_t>(needed));
}

void CString::AppendFormat(const char* format, ...)
{
    // Formats into a temporary so the existing text survives and the new text is appended.
    CString more;
    va_list args;
    va_start(args, format);
    more.FormatV(format, args);
    va_end(args);
    m_text += more.m_text;
}

// On an unknown id the string is emptied and false is returned.
bool CString::LoadString(UINT id) { return AfxLoadString(id, *this); }

CString& CString::operator=(const char* text)
{
    m_text.assign(text ? text : "");
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& other)
{
    m_text += other.m_text;
    return *this;
}

CString& CString::operator+=(const char* text)
{
    if (text)
        m_text += text;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text.push_back(ch);
    return *this;
}

int CString::Compare(const char* other) const
{
    // A null argument compares as empty. strcmp stops at the first embedded NUL on either side.
    return std::strcmp(m_text.c_str(), other ? other : "");
}

int CString::CompareNoCase(const char* other) const
{
    const auto* a = reinterpret_cast<const unsigned char*>(m_text.c_str());
    const auto* b = reinterpret_cast<const unsigned char*>(other ? other : "");
    // Compares byte by byte after Windows-1252 lowering, whatever the code page. It stops at the
    // first difference, or when both strings end together (la == lb == 0). For example, "Abc"
    // against "aBd" differs at c/d and gives -1.
    for (;; ++a, ++b)
    {
        const auto la = static_cast<unsigned char>(Win1252ToLower(static_cast<char>(*a)));
        const auto lb = static_cast<unsigned char>(Win1252ToLower(static_cast<char>(*b)));
        if (la != lb || la == 0)
            return la < lb ? -1 : (la > lb ? 1 : 0);
    }
}

// The whole length is passed as the count, and Mid clamps it to what remains.
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    // Both bounds are clamped. For "hello", Mid(3, 10) gives "lo" and Mid(-2, 3) gives "hel".
    first = Clamp(first, 0, GetLength());
    count = Clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const
{
    // Asking for more than the length gives the whole string, so Right(10) of "abc" is "abc".
    count = Clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char* chars) const
{
    int n = 0;
    while (n < GetLength() && Contains(chars, m_text[static_cast<std::size_t>(n)]))
        ++n;
    return Left(n);
}

CString CString::SpanExcluding(const char* chars) const
{
    int n = 0;
    while (n < GetLength() && !Contains(chars, m_text[static_cast<std::size_t>(n)]))
        ++n;
    return Left(n);
}

CString CString::Tokenize(const char* tokens, int& start) const
{
    // A negative `start` marks a finished tokenization, and each further call returns empty.
    if (start < 0)
        return CString();
    int pos = start;
    // Skips leading delimiters. If only delimiters remain, `start` becomes -1 and the result is
    // empty.
    while (pos < GetLength() && Contains(tokens, m_text[static_cast<std::size_t>(pos)]))
        ++pos;
    if (pos >= GetLength())
    {
        start = -1;
        return CString();
    }
    int end = pos;
    while (end < GetLength() && !Contains(tokens, m_text[static_cast<std::size_t>(end)]))
        ++end;
    // `start` moves past the delimiter that ended the token and may pass the end. For "a,,b" with
    // ",", the calls return "a" (start 2) and then "b" (start 5). The third call sees 5 >= 4 and
    // returns empty with start -1.
    start = end + 1;
    return Mid(pos, end - pos);
}

CString& CString::MakeUpper()
{
    MapCase(m_text, Win1252ToUpper);
    return *this;
}

CString& CString::MakeLower()
{
    MapCase(m_text, Win1252ToLower);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

// Trims the right side before the left. Either order gives the same result.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* chars) { return TrimRight(chars).TrimLeft(chars); }
CString& CString::TrimLeft() { return TrimLeft(kWhitespace); }
CString& CString::TrimRight() { return TrimRight(kWhitespace); }

CString& CString::TrimLeft(char ch)
{
    // A one-character set as a NUL-terminated string. Trimming '\0' itself removes nothing, since
    // Contains rejects NUL.
    const char set[2] = {ch, '\0'};
    return TrimLeft(set);
}

CString& CString::TrimRight(char ch)
{
    const char set[2] = {ch, '\0'};
    return TrimRight(set);
}

CString& CString::TrimLeft(const char* chars)
{
    std::size_t n = 0;
    while (n < m_text.size() && Contains(chars, m_text[n]))
        ++n;
    m_text.erase(0, n);
    return *this;
}

CString& CString::TrimRight(const char* chars)
{
    std::size_t n = m_text.size();
    while (n > 0 && Contains(chars, m_text[n - 1]))
        --n;
    m_text.resize(n);
    return *this;
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    for (char& ch : m_text)
    {
        if (ch == oldCh)
        {
            ch = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText)
{
    const std::size_t oldLength = oldText ? std::strlen(oldText) : 0;
    // An empty pattern would match at every position, so nothing is replaced and 0 is returned.
    if (oldLength == 0)
        return 0;
    const std::string replacement = newText ? newText : "";
    int count = 0;
    std::string result;
    std::size_t pos = 0;
    for (;;)
    {
        // Matches are found left to right without overlap. For example, replacing "aa" with "b" in
        // "aaa" gives "ba" and a count of 1.
        const std::size_t hit = m_text.find(oldText, pos, oldLength);
        if (hit == std::string::npos)
            break;
        result.append(m_text, pos, hit - pos);
        result += replacement;
        pos = hit + oldLength;
        ++count;
    }
    // When nothing matched, m_text is left untouched.
    if (count > 0)
    {
        result.append(m_text, pos, std::string::npos);
        m_text.swap(result);
    }
    return count;
}

int CString::Remove(char ch)
{
    const auto before = m_text.size();
    // Erase-remove. The returned count is the shrink in size.
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char ch)
{
    // An index past either end is clamped, so Insert(99, ch) appends. The return value is the new
    // length.
    index = Clamp(index, 0, GetLength());
    m_text.insert(static_cast<std::size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    index = Clamp(index, 0, GetLength());
    if (text)
        m_text.insert(static_cast<std::size_t>(index), text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // The range is clamped to the text, so an over-long count deletes to the end.
    index = Clamp(index, 0, GetLength());
    count = Clamp(count, 0, GetLength() - index);
    m_text.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    return GetLength();
}

int CString::Find(char ch, int start) const
{
    // Unlike the text overload, a start equal to the length gives -1 here.
    if (start < 0 || start >= GetLength())
        return -1;
    const auto hit = m_text.find(ch, static_cast<std::size_t>(start));
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::Find(const char* text, int start) const
{
    // A start equal to the length is allowed, so searching for "" there returns the length.
    if (start < 0 || start > GetLength() || text == nullptr)
        return -1;
    const auto hit = m_text.find(text, static_cast<std::size_t>(start));
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::ReverseFind(char ch) const
{
    const auto hit = m_text.rfind(ch);
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::FindOneOf(const char* chars) const
{
    // A null set finds nothing and returns -1.
    const auto hit = m_text.find_first_of(chars ? chars : "");
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
CString operator+(const CString& a, const char* b)
{
    // A null `b` adds nothing, and a null `const char*` on the left starts from empty.
    CString r(a);
    r += b;
    return r;
}
CString operator+(const char* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(char a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
