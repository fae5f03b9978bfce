/*
 * Walks a dialog's window tree, giving the window and each non-top-level child of a
 * background-standing kind the colours from GetDialogColours. It recurses only through such
 * children and skips any colour a window already set for itself.
 */
#include "server/ui/DialogColours.h"

#include "server/AppSettings.h"

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

wxColour ToWxColour(COLORREF colour)
{
    // Red sits in the low byte: 0x00123456 gives red 0x56, green 0x34, blue 0x12.
    return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

namespace
{
// The controls that stand on the dialog's background rather than on a
// face of their own.
bool StandsOnTheBackground(const wxWindow& control)
{
    return wxDynamicCast(&control, wxStaticText) != nullptr ||
           wxDynamicCast(&control, wxCheckBox) != nullptr ||
           wxDynamicCast(&control, wxRadioButton) != nullptr ||
           wxDynamicCast(&control, wxStaticBox) != nullptr ||
           wxDynamicCast(&control, wxPanel) != nullptr;
}

void Colour(wxWindow& window, const wxColour& background, const wxColour& text)
{
    // A window whose background or text colour was set explicitly keeps it.
    if (!window.UseBackgroundColour())
        window.SetBackgroundColour(background);
    if (!window.UseForegroundColour())
        window.SetForegroundColour(text);
    for (wxWindow* child : window.GetChildren())
        if (child != nullptr && !child->IsTopLevel() && StandsOnTheBackground(*child))
            Colour(*child, background, text);
}
} // namespace

void ApplyDialogColours(wxWindow& dialog)
{
    const DialogColours& colours = GetDialogColours();
    if (!colours.set)
        return;
    Colour(dialog, ToWxColour(colours.background), ToWxColour(colours.text));
    dialog.Refresh();
}
