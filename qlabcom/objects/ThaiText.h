#pragma once
// Typing order of Thai text in a Thai (TIS-620) font: marks typed in an
// order the shaping does not expect are put where they belong as they are
// inserted, and marks that cannot stand where they are typed are refused.

#include "gdi/GdiTypes.h"

#include <vector>

namespace thaitext
{

constexpr BYTE kThaiCharSet = 222;

// How far before the typing position a character goes: 1 when it is a
// vowel mark after a consonant and a tone mark (`twoBefore`, `before`), or
// a lower vowel after an upper mark; otherwise 0. A missing character is 0.
int StepBack(WORD twoBefore, WORD before, WORD c);

// Where a character typed at `at` goes: `at` less its step back.
int InsertPosition(const std::vector<WORD>& text, int at, WORD c);

// Whether `c` may be typed at position `at` of a run, `before` being the
// character before it: a tone mark or a mark that cannot begin a cluster
// may not start a run, follow a blank or follow a leading vowel.
bool MayStandAt(int at, WORD before, WORD c);

// Appends each value in turn as if typed at the end.
void AppendTyped(std::vector<WORD>& text, const std::vector<WORD>& typed);

} // namespace thaitext
