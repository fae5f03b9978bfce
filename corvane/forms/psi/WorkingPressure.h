#pragma once
// The working pressure of the PSI form's General page: the record holds it
// as one text, number and unit word ("3000 BAR"); the page shows the number
// in its list and the unit in a list beside it.

#include "base/String.h"

struct WorkingPressureParts
{
    CString m_strNumber;
    // 0 PSI, 1 BAR, 2 KPA; the given default when the text names no unit.
    int m_nUnitIndex = 0;
};

// Splits a stored or chosen text: upper-cased and trimmed, the first unit
// word found ("PSI", then "BAR", then "KPA") gives the unit and the text
// before it, trimmed, the number; without a unit word the whole trimmed
// text is the number.
WorkingPressureParts SplitWorkingPressure(const CString& text, int defaultUnitIndex);

// The unit word of an index ("PSI", "BAR", "KPA"), empty for any other.
CString PressureUnitWord(int unitIndex);
// The index of a unit word (any case, blanks around allowed), or -1.
int PressureUnitIndex(const CString& word);

// The text stored for the number typed and the unit chosen: "%d PSI" and so
// on, or the typed text as it stands when no unit is chosen; blank text
// stores an empty text. False (and
// nothing stored) when a unit is chosen and the text is not a whole number:
// the page refuses it rather than store 0.
bool ComposeWorkingPressure(const CString& typed, int unitIndex, CString& stored);
