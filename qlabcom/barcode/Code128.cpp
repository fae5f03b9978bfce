/*
 * Turns data into Code 128 symbol values. Each byte becomes a character or a function token, and a
 * start set is chosen from the leading characters. The tokens are then walked, switching sets
 * where a character does not fit or where digits pair well. A weighted check value and the stop
 * value end the list. Patterns() builds the numeric table for all values once.
 */
#include "barcode/Code128.h"

#include "barcode/LinearSymbol.h"

namespace code128
{
namespace
{
// One digit string per symbol value 0 to 106, read by Patterns().
constexpr const char* kPatternText[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kShiftFnc3 = 96;
constexpr int kFnc2 = 97;
constexpr int kCodeC = 99;
constexpr int kCodeB = 100; // FNC4 in set B
constexpr int kCodeA = 101; // FNC4 in set A
constexpr int kFnc1 = 102;
constexpr int kStartA = 103;
constexpr int kStop = 106;

// A character (0..127) or a function character (-1 to -4).
using Token = int;

// The order A, B, C is used in arithmetic: kStartA + Set gives start value 103, 104 or 105.
enum class Set
{
    A,
    B,
    C
};

bool IsDigit(Token t)
{
    return t >= '0' && t <= '9';
}

// Counts digits from `from`. Function tokens are negative and end a run, and `from` at the end
// gives 0.
size_t DigitRun(const std::vector<Token>& tokens, size_t from)
{
    size_t n = 0;
    while (from + n < tokens.size() && IsDigit(tokens[from + n]))
        ++n;
    return n;
}

// Only control characters 0 to 31 need set A; everything else, negative function tokens included,
// goes to B.
Set SetFor(Token t)
{
    return (t >= 0 && t < 32) ? Set::A : Set::B;
}
} // namespace

const std::array<std::array<uint8_t, 7>, 107>& Patterns()
{
    // The table is built once, on first use. Six-digit entries leave their seventh element 0 from
    // the zeroed array.
    static const auto table = []
    {
        std::array<std::array<uint8_t, 7>, 107> t{};
        for (size_t v = 0; v < t.size(); ++v)
            for (size_t i = 0; kPatternText[v][i] != 0; ++i)
                t[v][i] = static_cast<uint8_t>(kPatternText[v][i] - '0');
        return t;
    }();
    return table;
}

std::vector<int> Encode(std::string_view data, bool gs1, std::string* error)
{
    std::vector<Token> tokens;
    tokens.reserve(data.size());
    // Bytes below 0x80 stay as they are. The escaped-control range maps back to 0 to 31, and the
    // function range maps to -1 (FNC1) onward. Any other byte fails with its value in the message.
    for (const char ch : data)
    {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            tokens.push_back(b);
        else if (b >= linear::kEscapedControl && b < linear::kEscapedControl + 32)
            tokens.push_back(b - linear::kEscapedControl);
        else if (b >= linear::kFnc1 && b <= linear::kFnc4)
            tokens.push_back(-(b - linear::kFnc1 + 1));
        else
        {
            if (error)
                *error = "Code 128 cannot hold the character " + std::to_string(b);
            return {};
        }
    }
    // GS1 data may be empty: the result is start B, FNC1, check and stop, the check being (104 +
    // 102) % 103 = 0.
    if (tokens.empty() && !gs1)
    {
        if (error)
            *error = "Code 128 needs data";
        return {};
    }

    std::vector<int> values;
    const size_t lead = DigitRun(tokens, 0);
    // Set C starts on four leading digits, or on an even run of two or more that is the whole
    // data. So "12" starts in C and "123" in B.
    Set set = (lead >= 4 || (lead >= 2 && lead == tokens.size() && lead % 2 == 0))
                  ? Set::C
                  : (tokens.empty() ? Set::B : SetFor(tokens[0]));
    values.push_back(kStartA + static_cast<int>(set));
    if (gs1)
        values.push_back(kFnc1);

    // i advances only when a token's value is emitted; a set switch pushes its code and handles
    // the same token again.
    size_t i = 0;
    while (i < tokens.size())
    {
        const Token t = tokens[i];
        if (set == Set::C)
        {
            if (t == -1)
            {
                values.push_back(kFnc1);
                ++i;
                continue;
            }
            if (DigitRun(tokens, i) >= 2)
            {
                // Each digit pair becomes one value, "42" giving 42. An odd last digit or any
                // other character leaves set C.
                values.push_back((tokens[i] - '0') * 10 + (tokens[i + 1] - '0'));
                i += 2;
                continue;
            }
            set = (t >= 0) ? SetFor(t) : Set::B;
            values.push_back(set == Set::A ? kCodeA : kCodeB);
            continue;
        }
        const size_t run = DigitRun(tokens, i);
        // Only even runs of four or more switch to C, so an odd run stays in the current set.
        if (run >= 4 && run % 2 == 0)
        {
            set = Set::C;
            values.push_back(kCodeC);
            continue;
        }
        if (t < 0)
        {
            const int fnc = -t;
            // FNC4 is written as the code value of the current set.
            values.push_back(fnc == 1   ? kFnc1
                             : fnc == 2 ? kFnc2
                             : fnc == 3 ? kShiftFnc3
                                        : (set == Set::A ? kCodeA : kCodeB));
            ++i;
            continue;
        }
        // Set A holds 0 to 95 and set B holds 32 to 127, so a single switch always makes the token
        // fit.
        const bool fits = set == Set::A ? t < 96 : t >= 32;
        if (!fits)
        {
            set = set == Set::A ? Set::B : Set::A;
            values.push_back(set == Set::A ? kCodeA : kCodeB);
            continue;
        }
        // In A, control characters move up by 64 and others down by 32, so 1 gives 65; 'A' gives
        // 33 in either set.
        values.push_back(set == Set::A ? (t < 32 ? t + 64 : t - 32) : t - 32);
        ++i;
    }

    // The start value counts once and each later value is weighted by its position. For "12": 105
    // + 1 x 12 = 117 and 117 % 103 = 14, giving 105, 12, 14, 106.
    long sum = values[0];
    for (size_t k = 1; k < values.size(); ++k)
        sum += static_cast<long>(k) * values[k];
    values.push_back(static_cast<int>(sum % 103));
    values.push_back(kStop);
    return values;
}
} // namespace code128
