#pragma once
// Text runs hold 16-bit codes of the ANSI code page of their font's
// character set (a double-byte character as lead byte x 256 + trail byte);
// shaping needs Unicode.

#include "gdi/GdiTypes.h"

#include <string>
#include <vector>

namespace textcodes
{
// The code page a LOGFONT character set writes in ("CP1252" for the
// Western sets; the default set, 1, writes in the system's code page).
const char* CodePageOf(BYTE charSet);

// One Unicode character per code (U+FFFD for a code the page lacks), so
// that shaping clusters map back onto code positions one to one.
std::u32string ToUnicode(const std::vector<WORD>& codes, BYTE charSet);

// Whether `c` begins a double-byte character in the code page of a
// character set (never for the single-byte pages).
bool IsLeadByte(BYTE charSet, BYTE c);
} // namespace textcodes
