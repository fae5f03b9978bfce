/*
 * Converts between UTF-8 and the process's chosen ANSI code page, Windows-1252 or code page 932,
 * and finds character boundaries in text of that code page. The choice lives in one atomic that
 * only Set changes and that every other function reads afresh on each call. Code page 932 goes
 * through iconv one character at a time, with one converter per direction and per thread;
 * Windows-1252 goes through the Win1252 helpers. Unrepresentable finds the characters that a round
 * trip through the code page changes.
 */
#include "base/AnsiCodePage.h"

#include "base/Win1252.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>

namespace AnsiCodePage
{
namespace
{
// Starts as Windows-1252, and Set moves it only to a code page it has checked.
std::atomic<int> g_codePage{kWestern};

// One direction of code page 932 through iconv, opened once a thread (an
// iconv descriptor is not shared between threads).
class Converter
{
public:
    // iconv_open returns (iconv_t)-1 on failure; that value is kept and reported through Usable
    // rather than thrown.
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Usable() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Appends one whole character; false when it is none of the other side.
    bool Append(std::string_view character, std::string& out)
    {
        if (!Usable())
            return false;
        // 16 bytes hold the output of one character in either direction.
        char buffer[16];
        // iconv takes its input as a char**, though it does not write through it.
        char* in = const_cast<char*>(character.data());
        size_t inLeft = character.size();
        char* at = buffer;
        size_t outLeft = sizeof buffer;
        // Resets the descriptor's conversion state, so a failure on an earlier character cannot
        // affect this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // Nothing is appended unless the whole character converted: a result of -1 (invalid or
        // incomplete input) and input left unconsumed are both refused.
        if (iconv(m_cd, &in, &inLeft, &at, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
            return false;
        out.append(buffer, static_cast<size_t>(at - buffer));
        return true;
    }

private:
    iconv_t m_cd;
};

Converter& JapaneseToUtf8()
{
    // Opened on this thread's first use and closed when the thread ends.
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}

Converter& Utf8ToJapanese()
{
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}

// The second byte of a two-byte code page 932 character: 0x40 to 0x7E, or 0x80 to 0xFC.
bool IsTrailByte(unsigned char byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

void JapaneseTextToUtf8(std::string_view text, std::string& out)
{
    out.clear();
    // Room for 1.5 output bytes per input byte, since a two-byte character usually becomes three
    // UTF-8 bytes.
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t at = 0; at < text.size();)
    {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80)
        {
            out.push_back(static_cast<char>(byte));
            ++at;
            continue;
        }
        // One byte, or two when a lead byte is followed by a trail byte; a lone lead byte or a
        // pair iconv refuses becomes one '?', and its whole length is skipped.
        const auto length = static_cast<std::size_t>(CharLength(text, at));
        if (!JapaneseToUtf8().Append(text.substr(at, length), out))
            out.push_back('?');
        at += length;
    }
}

void Utf8ToJapaneseText(std::string_view utf8, std::string& out)
{
    out.clear();
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();)
    {
        const std::size_t start = at;
        char32_t codePoint = 0;
        if (!DecodeUtf8(utf8, at, codePoint))
        {
            out.push_back('?');
            continue;
        }
        if (codePoint < 0x80)
        {
            out.push_back(static_cast<char>(codePoint));
            continue;
        }
        // The character's own UTF-8 bytes, from start up to the advanced at, are what iconv
        // receives.
        if (Utf8ToJapanese().Append(utf8.substr(start, at - start), out))
            continue;
        // Only an ASCII best fit is kept, because a byte of 0x80 or above would be read as a
        // different character, or as a lead byte, in code page 932.
        const char fit = BestFitWin1252(codePoint);
        out.push_back(static_cast<unsigned char>(fit) < 0x80 ? fit : '?');
    }
}
} // namespace

bool Set(int codePage)
{
    if (codePage != kWestern && codePage != kJapanese)
        return false;
    // Both converters are opened on the calling thread as a check; if either fails, the code page
    // stays as it was.
    if (codePage == kJapanese && (!JapaneseToUtf8().Usable() || !Utf8ToJapanese().Usable()))
        return false;
    g_codePage = codePage;
    return true;
}

int Get()
{
    return g_codePage;
}

std::string ToUtf8(std::string_view text)
{
    std::string out;
    ToUtf8(text, out);
    return out;
}

void ToUtf8(std::string_view text, std::string& out)
{
    // The code page is read once per call, so one call never mixes the two conversions.
    if (g_codePage == kJapanese)
        JapaneseTextToUtf8(text, out);
    else
        Win1252ToUtf8(text, out);
}

std::string FromUtf8(std::string_view utf8)
{
    std::string out;
    FromUtf8(utf8, out);
    return out;
}

void FromUtf8(std::string_view utf8, std::string& out)
{
    if (g_codePage == kJapanese)
        Utf8ToJapaneseText(utf8, out);
    else
        Utf8ToWin1252(utf8, out);
}

std::u32string Unrepresentable(std::string_view utf8)
{
    std::u32string refused;
    // The whole text is round-tripped first; each character is tried alone only when that changes
    // the text.
    if (ToUtf8(FromUtf8(utf8)) == utf8)
        return refused;
    for (std::size_t at = 0; at < utf8.size();)
    {
        const std::size_t start = at;
        char32_t codePoint = 0;
        if (!DecodeUtf8(utf8, at, codePoint))
        {
            // A malformed sequence is stepped over one byte at a time and never reported.
            at = start + 1;
            continue;
        }
        const std::string_view character = utf8.substr(start, at - start);
        // Each code point is reported once, and the linear find keeps the order of first
        // appearance.
        if (ToUtf8(FromUtf8(character)) != character &&
            refused.find(codePoint) == std::u32string::npos)
            refused.push_back(codePoint);
    }
    return refused;
}

bool IsDoubleByte()
{
    return g_codePage == kJapanese;
}

bool IsLeadByte(unsigned char byte)
{
    // Lead bytes of code page 932 run from 0x81 to 0x9F and from 0xE0 to 0xFC; under Windows-1252
    // no byte is a lead byte.
    return g_codePage == kJapanese &&
           ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC));
}

int CharLength(std::string_view text, std::size_t at)
{
    // Example: a lead byte 0x82 followed by 0xA0 gives 2; 0x82 as the last byte of the text, or
    // followed by 0x20, gives 1.
    if (at + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[at])) &&
        IsTrailByte(static_cast<unsigned char>(text[at + 1])))
        return 2;
    return 1;
}

std::size_t WholeCharsLength(std::string_view text, std::size_t limit)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        const auto next = at + static_cast<std::size_t>(CharLength(text, at));
        // Example: limit 2 on "A" followed by a two-byte character stops at 1, because the next
        // end, 3, lies past 2. A limit beyond the text gives text.size().
        if (next > limit)
            break;
        at = next;
    }
    return at;
}
} // namespace AnsiCodePage
