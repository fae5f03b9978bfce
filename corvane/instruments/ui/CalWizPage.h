#pragma once
// What the calibration wizard's pages share: their shape (a picture on the
// left, a column of instructions beside it that ends in the signal bar) and
// the buttons that follow a condition the page watches on its timer.

#include "base/WinTypes.h"

#include <wx/string.h>

class CPropertySheet;
class wxGauge;
class wxSizer;
class wxStaticText;
class wxWindow;

namespace CalWizPage
{
constexpr int kTextWidth = 300;
constexpr int kBorder = 8;
constexpr int kParagraphGap = 12;

// A wrapped paragraph of instructions at the foot of the column.
wxStaticText* AddParagraph(wxWindow* page, wxSizer* column, const wxString& text);
// The "Signal" label and its bar at the foot of the column.
wxGauge* AddSignalBar(wxWindow* page, wxSizer* column);
// Gives the page its sizer: the picture on the left, the column beside it.
void Arrange(wxWindow* page, wxWindow* picture, wxSizer* column);
void Arrange(wxWindow* page, wxSizer* pictures, wxSizer* column);

// Sets the buttons `whenMet` once `met` holds and `otherwise` once it no
// longer does; `shown` remembers which of the two the sheet shows, so the
// buttons change only when the condition does.
void FollowCondition(CPropertySheet* sheet, bool met, bool& shown, DWORD whenMet, DWORD otherwise);
} // namespace CalWizPage
