#pragma once
// Typing order of Thai text in a Thai (TIS-620) font: marks typed in an
// order the shaping does not expect are put where they belong as they are
// inserted.

#include "gdi/GdiTypes.h"

#include <vector>

namespace thaitext
{

constexpr BYTE kThaiCharSet = 222;

// Where a character typed at `at` goes: one place earlier when it is a
// vowel mark after a consonant and a tone mark, or a lower vowel after an
// upper mark; otherwise at `at`.
int InsertPosition(const std::vector<WORD>& text, int at, WORD c);

// Appends each value in turn as if typed at the end.
void AppendTyped(std::vector<WORD>& text, const std::vector<WORD>& typed);

} // namespace thaitext
