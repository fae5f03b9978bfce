#include "objects/ThaiText.h"

namespace thaitext
{
namespace
{
bool IsConsonant(WORD c)
{
    return c >= 161 && c <= 207;
}
bool IsToneOrThanthakhat(WORD c)
{
    return c >= 232 && c <= 236;
}
// Vowel marks above and below a consonant, sara am and maitaikhu.
bool IsVowelMark(WORD c)
{
    return c == 209 || (c >= 211 && c <= 218) || c == 231;
}
bool IsUpperMark(WORD c)
{
    return c == 209 || (c >= 211 && c <= 215) || c == 231;
}
bool IsLowerVowel(WORD c)
{
    return c >= 216 && c <= 218;
}
} // namespace

int InsertPosition(const std::vector<WORD>& text, int at, WORD c)
{
    if (at < 1 || at > static_cast<int>(text.size()))
        return at;
    const WORD before = text[static_cast<size_t>(at - 1)];
    if (at > 1 && IsConsonant(text[static_cast<size_t>(at - 2)]) && IsToneOrThanthakhat(before) &&
        IsVowelMark(c))
        return at - 1;
    if (IsUpperMark(before) && IsLowerVowel(c))
        return at - 1;
    return at;
}

void AppendTyped(std::vector<WORD>& text, const std::vector<WORD>& typed)
{
    for (WORD c : typed)
    {
        const int at = InsertPosition(text, static_cast<int>(text.size()), c);
        text.insert(text.begin() + at, c);
    }
}

} // namespace thaitext
