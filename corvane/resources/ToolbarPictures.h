#pragma once
// The toolbar's pictures: fifteen true-colour images of 32 x 32 pixels,
// drawn by the program itself (no image files to install or lose), in a
// normal and a disabled (grey, faded) form.

#include <wx/bitmap.h>

namespace ToolbarPictures
{
constexpr int kSize = 32;

enum Picture : int
{
    New,
    Open,
    SaveAs,
    Print,
    About,
    ContextHelp,
    StartRecording,
    StopRecording,
    CalibrationWizard,
    Pass,
    Fail,
    InspectionForm,
    OpenFromDatabase,
    Search,
    Backup,
    Count
};

wxBitmap Draw(Picture picture);
// The same picture in grey and faded, for a command that is not available.
wxBitmap DrawDisabled(Picture picture);
// The same from the picture already drawn by Draw.
wxBitmap DrawDisabled(const wxBitmap& drawn);
} // namespace ToolbarPictures
