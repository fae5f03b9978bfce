#pragma once
// Which controls of the form pages the inspector may use, as functions of
// the values shown, so that the pages only apply them.

#include "base/String.h"

// VIP Condition page. Conditions: 0 Unacceptable, 1 Marginal, 2
// Acceptable; the action 4 is "Other".
struct VIPConditionEnableState
{
    bool m_bActions = false;       // the five action buttons
    bool m_bOtherText = false;     // the text beside "Other"
    bool m_bMarginalRow = false;   // sticker, its date, the recommendation
    bool m_bAcceptableRow = false; // actions completed, sticker, its date
};
VIPConditionEnableState VIPConditionEnableStateOf(int condition, int action);

// A market or valve text that asks for the "for Other enter" text.
bool IsOtherChoice(const CString& text);

// Hydro page. `testedById` is the item data of the "Tested By" choice
// (0 "Not Tested"), or negative when nothing is selected.
struct HydroEnableState
{
    bool m_bFields = false;  // every control but "Tested By"
    bool m_bMeasure = false; // "Measure with Corvane Hydro"
    bool m_bREE = false;     // "REE Source", the REE edit and its captions
    bool m_bTestedBy = false;
};
HydroEnableState HydroEnableStateOf(bool locked, int testedById, bool measureAllowed,
                                    bool disableREE);
