#pragma once
// Line breaking of the printed forms' wrapped labels and texts, apart from
// the drawing so that it can be checked with any measure. Both always end:
// every line takes at least one character, so a word wider than the limit
// (or a limit narrower than one character) is broken inside the word
// rather than scanned for ever.

#include "base/String.h"

#include <functional>
#include <vector>

// The width of a text in the caller's units.
using TextMeasure = std::function<int(const CString&)>;

// A label-and-value line broken character by character where it reaches
// `limit`, spaces or not: the line's last two characters start the next
// line (one, when the line holds only two), so none is lost.
std::vector<CString> WrapLabelValueLines(const CString& text, int limit,
                                         const TextMeasure& measure);

// A table cell's text broken as a label's value is, character by
// character where a line reaches `limit`; a line feed ends its line.
std::vector<CString> WrapCellLines(const CString& text, int limit, const TextMeasure& measure);

// Free text broken at spaces and line feeds: a line ends at a line feed, or
// at the last space before `textHeight` plus its width reaches `limit`; a
// word with no space before it is broken before the character that
// reaches the limit. Lines are trimmed of spaces; the last is what remains
// after the last break, empty when nothing does.
std::vector<CString> WrapTextLines(const CString& text, int limit, int textHeight,
                                   const TextMeasure& measure);
