#include "base/Win1252.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace
{

// Code points of the bytes 0x80 to 0x9F; the rest of the page equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
    {
        out.push_back(static_cast<char>(cp));
    }
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        // The code page reaches no further than the Basic Multilingual Plane.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

// One bad sequence moves past its longest invalid prefix, so that it
// yields one '?'.
bool DecodeUtf8(std::string_view s, std::size_t& pos, char32_t& cp)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    int extra = 0;
    char32_t min = 0;
    if (lead < 0x80)
    {
        cp = lead;
        ++pos;
        return true;
    }
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        extra = 1;
        cp = lead & 0x1F;
        min = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        extra = 2;
        cp = lead & 0x0F;
        min = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        extra = 3;
        cp = lead & 0x07;
        min = 0x10000;
    }
    else
    {
        ++pos;
        return false;
    }
    std::size_t i = pos + 1;
    for (int k = 0; k < extra; ++k, ++i)
    {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80)
        {
            pos = i;
            return false;
        }
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    pos = i;
    return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

char32_t Win1252ToCodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

char CodePointToWin1252(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
    {
        if (kHighControls[i] == cp)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

namespace
{
// Plain ASCII, which most texts are, is the same in both encodings. Looked
// at eight bytes at a time: every text read from the database passes here.
bool IsAscii(std::string_view text)
{
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0)
            return false;
    }
    for (; i < text.size(); ++i)
    {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}
} // namespace

std::string Win1252ToUtf8(std::string_view bytes)
{
    std::string out;
    Win1252ToUtf8(bytes, out);
    return out;
}

void Win1252ToUtf8(std::string_view bytes, std::string& out)
{
    if (IsAscii(bytes))
    {
        out.assign(bytes);
        return;
    }
    out.clear();
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes)
        AppendUtf8(out, Win1252ToCodePoint(static_cast<unsigned char>(c)));
}

namespace
{
// The letters of Latin Extended-A (U+0100 to U+017F) without their marks,
// as Windows writes them in this code page: "Gdańsk" is "Gdansk", "Łódź"
// "Lódz". '?' where the code page has the letter itself or it has no base
// letter (the IJ ligatures).
constexpr std::string_view kLatinExtendedA = "AaAaAaCcCcCcCcDd"
                                             "DdEeEeEeEeEeGgGg"
                                             "GgGgHhHhIiIiIiIi"
                                             "Ii??JjKkkLlLlLlL"
                                             "lLlNnNnNnnNnOoOo"
                                             "OoOoRrRrRrSsSsSs"
                                             "SsTtTtTtUuUuUuUu"
                                             "UuUuWwYyYZzZzZzs";
} // namespace

char BestFitWin1252(char32_t cp)
{
    const char direct = CodePointToWin1252(cp);
    if (direct != '?' || cp == U'?')
        return direct;
    if (cp >= 0x100 && cp < 0x100 + kLatinExtendedA.size())
        return kLatinExtendedA[cp - 0x100];
    return '?';
}

std::string Utf8ToWin1252(std::string_view utf8)
{
    std::string out;
    Utf8ToWin1252(utf8, out);
    return out;
}

void Utf8ToWin1252(std::string_view utf8, std::string& out)
{
    if (IsAscii(utf8))
    {
        out.assign(utf8);
        return;
    }
    out.clear();
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size())
    {
        char32_t cp = 0;
        out.push_back(DecodeUtf8(utf8, pos, cp) ? BestFitWin1252(cp) : '?');
    }
}
