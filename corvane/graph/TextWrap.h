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

// A table cell's text broken by the same rule; a line feed in the text
// ends its line.
std::vector<CString> WrapTextLines(const CString& text, int limit, const TextMeasure& measure);
