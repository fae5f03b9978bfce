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
bool IsToneMark(WORD c)
{
    return c >= 232 && c <= 235;
}
// Marks that belong to the consonant before them and cannot begin a
// cluster of their own.
bool IsClusterMark(WORD c)
{
    return c == 209 || (c >= 212 && c <= 217) || c == 236;
}
// Sara a, sara aa and the vowels written before their consonant.
bool IsLeadingOrSpacingVowel(WORD c)
{
    return c == 208 || c == 210 || (c >= 224 && c <= 228);
}
} // namespace

int StepBack(WORD twoBefore, WORD before, WORD c)
{
    if (IsConsonant(twoBefore) && IsToneOrThanthakhat(before) && IsVowelMark(c))
        return 1;
    if (IsUpperMark(before) && IsLowerVowel(c))
        return 1;
    return 0;
}

int InsertPosition(const std::vector<WORD>& text, int at, WORD c)
{
    if (at < 1 || at > static_cast<int>(text.size()))
        return at;
    const WORD before = text[static_cast<size_t>(at - 1)];
    const WORD twoBefore = at > 1 ? text[static_cast<size_t>(at - 2)] : WORD{0};
    return at - StepBack(twoBefore, before, c);
}

bool MayStandAt(int at, WORD before, WORD c)
{
    if (!IsToneMark(c) && !IsClusterMark(c))
        return true;
    // After a vowel that stands on its own a mark has nothing to sit on,
    // wherever in the run that vowel is.
    if (at >= 1 && IsLeadingOrSpacingVowel(before))
        return false;
    return at > 0 && before != 32;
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
