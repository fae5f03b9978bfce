#pragma once
// The label server's dialogs in the colours "Qlab.ini" gives them
// (GetDialogColours): the dialog itself and the texts, check boxes, option
// buttons, frames and panels on it. Edits, lists and buttons keep the
// desktop's colours, as does a control that chose its own (a link).

#include "base/WinTypes.h"

#include <wx/colour.h>

class wxWindow;

// Colours `dialog` and its controls; nothing before the colours are set.
void ApplyDialogColours(wxWindow& dialog);
// A stored colour (red in the low byte) as the toolkit's.
wxColour ToWxColour(COLORREF colour);
