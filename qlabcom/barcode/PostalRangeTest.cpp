/*
 * Decides whether an address lies in the part of a town that a candidate's name describes.
 * IsInRange tries these tests in order: a whole-kind marker, a lot range, a house-number range, a
 * bare range ending the name, and then the name's inner text. The numeric cases go through
 * CompareNumber, which reads the address's number and the name's two bounds with ReadNumber and
 * tests them with Within.
 */
#include "barcode/PostalRangeTest.h"

#include "barcode/PostalText.h"

#include <algorithm>
#include <string>
#include <utility>

namespace postal
{
namespace rangetest
{
constexpr std::string_view kBlock = "\x92\x9A\x96\xDA";   // 丁目
constexpr std::string_view kLot = "\x94\xD4\x92\x6E";     // 番地
constexpr std::string_view kVillage = "\x91\xE5\x8E\x9A"; // 大字
constexpr std::string_view kNumber = "\x8D\x86";          // 号
constexpr std::string_view kClose = "\x81\x6A";           // ）
constexpr std::string_view kWideDash = "\x81\x7C";        // －

// The digit-and-dash set: full-width and single-byte digits and dashes.
bool IsDigitOrDash(std::string_view ch)
{
    if (ch.size() == 1)
        return (ch[0] >= '0' && ch[0] <= '9') || ch[0] == '-';
    // The two-byte members are kWideDash and the ten characters with lead 0x82 and trail 0x4F to
    // 0x58, which ReadNumber reads as 0 to 9.
    return ch == kWideDash ||
           (ch.size() == 2 && static_cast<unsigned char>(ch[0]) == 0x82 &&
            static_cast<unsigned char>(ch[1]) >= 0x4F && static_cast<unsigned char>(ch[1]) <= 0x58);
}

struct Number
{
    long main = 0;
    long sub = 0;
};

// Digits accumulate; a dash goes on to the sub number. Held far below
// overflow: an address number has a handful of digits.
Number ReadNumber(std::string_view run)
{
    constexpr long kCap = 1'000'000'000L;
    Number n;
    long* value = &n.main;
    for (size_t i = 0; i < run.size();)
    {
        const std::string_view ch = CharacterAt(run, i);
        i += ch.size();
        int digit = -1;
        if (ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9')
            digit = ch[0] - '0';
        else if (ch.size() == 2 && ch != kWideDash)
            digit = static_cast<unsigned char>(ch[1]) - 0x4F;
        // Any dash switches to the sub number, and a later dash keeps writing to sub, so 1-2-3
        // reads as main 1, sub 23.
        if (digit >= 0)
            *value = std::min(*value * 10 + digit, kCap);
        else
            value = &n.sub;
    }
    return n;
}

// The run of the set from `at` on, and where it ends.
std::string_view RunFrom(std::string_view text, size_t& at)
{
    const size_t start = at;
    while (at < text.size() && IsDigitOrDash(CharacterAt(text, at)))
        at += CharacterAt(text, at).size();
    return text.substr(start, at - start);
}

void SkipOthers(std::string_view text, size_t& at)
{
    while (at < text.size() && !IsDigitOrDash(CharacterAt(text, at)))
        at += CharacterAt(text, at).size();
}

bool Within(const Number& n, const Number& low, const Number& high)
{
    if (low.main < n.main && n.main < high.main)
        return true;
    // On low's main, the sub must reach low's sub, and it must not pass high's sub when high
    // shares that main. For example, with high 0-0, number 5-2 against low 5-0 matches and 6-0
    // does not.
    if (n.main == low.main && n.sub >= low.sub && !(n.main == high.main && n.sub > high.sub))
        return true;
    return n.main == high.main && n.sub <= high.sub && !(n.main == low.main && n.sub < low.sub);
}
} // namespace rangetest

using namespace rangetest;

bool CompareNumber(std::string_view name, std::string_view address, std::string_view marker)
{
    size_t end = address.size();
    if (!marker.empty())
    {
        end = FindText(address, marker);
        if (end == std::string_view::npos)
            return false;
    }
    // The longest run of the set that ends at `end`.
    size_t start = end;
    // Walks back while the preceding character is in the set. PreviousCharacter rescans from the
    // start, so each step lands on a character start.
    while (start > 0)
    {
        const size_t previous = PreviousCharacter(address, start);
        if (!IsDigitOrDash(CharacterAt(address, previous)))
            break;
        start = previous;
    }
    if (start == end)
        return false;
    const Number number = ReadNumber(address.substr(start, end - start));
    // The name's first run of the set is the low bound and its second is the high bound. With no
    // second run, high reads as 0-0.
    size_t at = 0;
    SkipOthers(name, at);
    const Number low = ReadNumber(RunFrom(name, at));
    SkipOthers(name, at);
    const Number high = ReadNumber(RunFrom(name, at));
    return Within(number, low, high);
}

bool IsInRange(std::string_view name, std::string_view address)
{
    const std::pair<std::string_view, std::string_view> kWholeKinds[] = {
        {"\x81\x69\x92\x9A\x96\xDA\x81\x6A", kBlock},   // （丁目）
        {"\x81\x69\x94\xD4\x92\x6E\x81\x6A", kLot},     // （番地）
        {"\x81\x69\x91\xE5\x8E\x9A\x81\x6A", kVillage}, // （大字）
    };
    for (const auto& [kind, word] : kWholeKinds)
        if (ContainsText(name, kind) && ContainsText(address, word))
            return true;
    bool in = false;
    // A range of lots ("（１～３番地）"), then one of house numbers
    // ("（１～５号）"), each with or without the other.
    if (ContainsText(name, std::string(kLot) + std::string(kClose)))
        in = CompareNumber(name, address, kLot);
    if (!in && ContainsText(name, std::string(kNumber) + std::string(kClose)))
        in = CompareNumber(name, address, kNumber);
    if (!in && !name.empty())
    {
        const size_t last = PreviousCharacter(name, name.size());
        // A one-character name leaves beforeLast equal to last, which fails the test below.
        // Otherwise the character before the closing one is checked for a digit or dash.
        const size_t beforeLast = last > 0 ? PreviousCharacter(name, last) : last;
        if (beforeLast < last && IsDigitOrDash(CharacterAt(name, beforeLast)))
            in = CompareNumber(name, address, {});
    }
    if (!in)
    {
        // As a last resort, the name without its first and last character, such as the brackets
        // around a place, is looked for anywhere in the address.
        const std::string_view inside = Inside(name);
        in = !inside.empty() && ContainsText(address, inside);
    }
    return in;
}
} // namespace postal
