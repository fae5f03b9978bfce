// The address display number: the block, lot, building and room numbers of
// an address as the customer barcode carries them. Addresses are code page
// 932 text, so the text is walked by characters (one or two bytes), never
// by bytes: a trail byte can look like a letter.

#include "barcode/PostalBarcode.h"
#include "barcode/PostalText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace postal
{
// Named, not anonymous: the library is built in unity batches.
namespace displaynumber
{
bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Kanji numerals: the digits 0-9 and their formal forms, and the
// multipliers (value 10, 100, 1000, 10000).
struct Numeral
{
    const char* bytes;
    int digit;      // -1 for a multiplier
    int multiplier; // 0 for a digit
};
constexpr std::array<Numeral, 20> kNumerals = {{
    {"\x81\x5A", 0, 0},      // 〇
    {"\x88\xEA", 1, 0},      // 一
    {"\x93\xF1", 2, 0},      // 二
    {"\x8E\x4F", 3, 0},      // 三
    {"\x8E\x6C", 4, 0},      // 四
    {"\x8C\xDC", 5, 0},      // 五
    {"\x98\x5A", 6, 0},      // 六
    {"\x8E\xB5", 7, 0},      // 七
    {"\x94\xAA", 8, 0},      // 八
    {"\x8B\xE3", 9, 0},      // 九
    {"\x8F\x5C", -1, 10},    // 十
    {"\x88\xEB", 1, 0},      // 壱
    {"\x93\xF3", 2, 0},      // 弐
    {"\x8E\x51", 3, 0},      // 参
    {"\x95\x53", -1, 100},   // 百
    {"\x8C\xDE", 5, 0},      // 伍
    {"\x90\xE7", -1, 1000},  // 千
    {"\x96\x9C", -1, 10000}, // 万
    {"\x8F\x45", -1, 10},    // 拾
    {"\xE4\xDD", -1, 10000}, // 萬
}};

const Numeral* FindNumeral(std::string_view character)
{
    for (const Numeral& n : kNumerals)
        if (character == n.bytes)
            return &n;
    return nullptr;
}

// What a numeral run must stand before to be a number of the address:
// block ("丁"), lot ("番"), number ("号"), line ("線"), "の"/"ノ" between
// numbers, and the land division "地割".
bool StartsWithNumberMarker(std::string_view rest)
{
    static constexpr const char* kMarkers[] = {
        "\x92\x9A",         // 丁
        "\x94\xD4",         // 番
        "\x8D\x86",         // 号
        "\x90\xFC",         // 線
        "\x82\xCC",         // の
        "\x83\x6D",         // ノ
        "\x92\x6E\x8A\x84", // 地割
    };
    return std::any_of(std::begin(kMarkers), std::end(kMarkers),
                       [&](const char* m) { return rest.starts_with(m); });
}

// The run's value: digits accumulate, a multiplier counts the value before
// it (1 when there is none). The code string holds 20 characters, so a
// value is held far below where it could overflow.
long long NumeralValue(const std::vector<const Numeral*>& run)
{
    constexpr long long kCap = 1'000'000'000'000LL;
    long long value = 0;
    bool digits = false;
    long long counts[5] = {}; // by multiplier 10, 100, 1000, 10000 (index 1-4)
    for (const Numeral* n : run)
    {
        if (n->digit >= 0)
        {
            value = std::min(value * 10 + n->digit, kCap);
            digits = true;
            continue;
        }
        const int index = n->multiplier == 10     ? 1
                          : n->multiplier == 100  ? 2
                          : n->multiplier == 1000 ? 3
                                                  : 4;
        counts[index] = digits ? value : 1;
        value = 0;
        digits = false;
    }
    const long long tens = counts[1] % 10;
    const long long hundreds = counts[2] % 10;
    const long long thousands = counts[3] % 10;
    return value + 10 * (tens + 10 * hundreds + 100 * thousands + 1000 * counts[4]);
}

// The full-width signs and their single-byte forms, and the signs that have
// half-width katakana forms. The full-width digits, letters and space come
// from the label server's strings (WideForms).
struct Fold
{
    const char* wide;
    char narrow;
};
constexpr Fold kSigns[] = {
    {"\x81\x49", '!'},
    {"\xEE\xFC", '"'},
    {"\xFA\x57", '"'},
    {"\x81\x94", '#'},
    {"\x81\x90", '$'},
    {"\x81\x93", '%'},
    {"\x81\x95", '&'},
    {"\xEE\xFB", '\''},
    {"\xFA\x56", '\''},
    {"\x81\x69", '('},
    {"\x81\x6A", ')'},
    {"\x81\x96", '*'},
    {"\x81\x7B", '+'},
    {"\x81\x43", ','},
    {"\x81\x7C", '-'},
    {"\x81\x44", '.'},
    {"\x81\x5E", '/'},
    {"\x81\x46", ':'},
    {"\x81\x47", ';'},
    {"\x81\x83", '<'},
    {"\x81\x81", '='},
    {"\x81\x84", '>'},
    {"\x81\x48", '?'},
    {"\x81\x97", '@'},
    {"\x81\x6D", '['},
    {"\x81\x5F", '\\'},
    {"\x81\x6E", ']'},
    {"\x81\x4F", '^'},
    {"\x81\x51", '_'},
    {"\x81\x4D", '`'},
    {"\x81\x6F", '{'},
    {"\x81\x62", '|'},
    {"\x81\x70", '}'},
    {"\x81\x60", '~'},
    // 。「」、・ー゛゜ as half-width katakana signs
    {"\x81\x42", '\xA1'},
    {"\x81\x75", '\xA2'},
    {"\x81\x76", '\xA3'},
    {"\x81\x41", '\xA4'},
    {"\x81\x45", '\xA5'},
    {"\x81\x5B", '\xB0'},
    {"\x81\x4A", '\xDE'},
    {"\x81\x4B", '\xDF'},
};

// `code` as the `first`-based member of a range of `size` characters.
bool InWideRange(unsigned code, unsigned first, unsigned last, unsigned size, char base,
                 char& narrow)
{
    if (code < first || code > last || code - first >= size)
        return false;
    narrow = static_cast<char>(base + static_cast<char>(code - first));
    return true;
}

// The single-byte form of a full-width character, 0 when it has none.
char Narrow(std::string_view character, const WideForms& forms)
{
    if (character.size() != 2)
        return 0;
    const unsigned code =
        static_cast<unsigned char>(character[0]) << 8 | static_cast<unsigned char>(character[1]);
    char narrow = 0;
    if (InWideRange(code, forms.digitFirst, forms.digitLast, 10, '0', narrow) ||
        InWideRange(code, forms.upperFirst, forms.upperLast, 26, 'A', narrow) ||
        InWideRange(code, forms.lowerFirst, forms.lowerLast, 26, 'a', narrow))
        return narrow;
    if (code == forms.space)
        return ' ';
    for (const Fold& f : kSigns)
        if (character == f.wide)
            return f.narrow;
    return 0;
}

constexpr char kMiddleDot = '\xA5'; // half-width "･"

// Steps of letters, digits and "-" after the numbers are digits: every
// other character is one "-" a byte, runs of letters and a floor's "F"
// are no part of the number.
std::string MarkNonNumberCharacters(std::string_view text)
{
    struct Item
    {
        std::string_view bytes;
        char c; // the single byte, 0 for a double-byte character
    };
    std::vector<Item> items;
    for (size_t i = 0; i < text.size();)
    {
        const std::string_view ch = CharacterAt(text, i);
        items.push_back({ch, ch.size() == 1 ? ch[0] : '\0'});
        i += ch.size();
    }
    const auto letter = [&](size_t k) { return k < items.size() && IsAsciiLetter(items[k].c); };
    std::string marked;
    for (size_t k = 0; k < items.size(); ++k)
    {
        const char c = items[k].c;
        if (IsAsciiDigit(c) || c == '-')
            marked += c;
        else if (!IsAsciiLetter(c))
            marked.append(items[k].bytes.size(), '-');
        else
        {
            const bool run = (k > 0 && letter(k - 1)) || letter(k + 1);
            const bool floor = c == 'F' && k > 0 && IsAsciiDigit(items[k - 1].c);
            marked += (run || floor) ? '-' : c;
        }
    }
    return marked;
}
} // namespace displaynumber

using namespace displaynumber;

std::string KanjiNumeralsToDigits(std::string_view text)
{
    std::string result;
    size_t i = 0;
    while (i < text.size())
    {
        std::string_view ch = CharacterAt(text, i);
        if (FindNumeral(ch) == nullptr)
        {
            result += ch;
            i += ch.size();
            continue;
        }
        const size_t start = i;
        std::vector<const Numeral*> run;
        while (i < text.size())
        {
            ch = CharacterAt(text, i);
            const Numeral* n = FindNumeral(ch);
            if (n == nullptr)
                break;
            run.push_back(n);
            i += ch.size();
        }
        if (StartsWithNumberMarker(text.substr(i)))
            result += std::to_string(NumeralValue(run));
        else
            result += text.substr(start, i - start);
    }
    return result;
}

std::string FoldToSingleByte(std::string_view text, const WideForms& forms)
{
    // Upper-cased character by character: a trail byte is no letter.
    std::string result;
    for (size_t i = 0; i < text.size();)
    {
        const std::string_view ch = CharacterAt(text, i);
        i += ch.size();
        char narrow = ch.size() == 1 ? ch[0] : Narrow(ch, forms);
        if (narrow == 0)
        {
            result += ch;
            continue;
        }
        if (narrow >= 'a' && narrow <= 'z')
            narrow = static_cast<char>(narrow - 'a' + 'A');
        result += narrow;
    }
    return result;
}

std::string AddressDisplayNumber(std::string_view rest, const WideForms& forms)
{
    const std::string folded = FoldToSingleByte(KanjiNumeralsToDigits(rest), forms);
    std::string text;
    for (size_t i = 0; i < folded.size();)
    {
        const std::string_view ch = CharacterAt(folded, i);
        i += ch.size();
        const bool dropped =
            ch.size() == 1 && (ch[0] == '&' || ch[0] == '/' || ch[0] == kMiddleDot || ch[0] == '.');
        if (!dropped)
            text += ch;
    }
    const std::string marked = MarkNonNumberCharacters(text);

    // Collapse the dashes, drop those beside a letter and at the ends.
    std::string collapsed;
    for (const char c : marked)
        if (!(c == '-' && !collapsed.empty() && collapsed.back() == '-'))
            collapsed += c;
    std::string result;
    for (size_t i = 0; i < collapsed.size(); ++i)
    {
        if (collapsed[i] == '-' && ((i > 0 && IsAsciiLetter(collapsed[i - 1])) ||
                                    (i + 1 < collapsed.size() && IsAsciiLetter(collapsed[i + 1]))))
            continue;
        result += collapsed[i];
    }
    while (!result.empty() && result.front() == '-')
        result.erase(result.begin());
    while (!result.empty() && result.back() == '-')
        result.pop_back();
    return result;
}
} // namespace postal
