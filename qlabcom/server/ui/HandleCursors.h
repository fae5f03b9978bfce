#pragma once
// The pointer a view shows over an object's handle: the system's sizing,
// cross and text cursors, and two of the program's own, drawn here in code:
// a text cursor lying on its side for lines that run up or down, and a
// four-way arrow for the handle that grips a whole text frame.

#include "objects/TlObj.h"

#include <wx/cursor.h>
#include <wx/image.h>

// The cursor for `kind`. Needs a running wx application.
wxCursor CursorForHandle(HandleCursor kind);
// The image of one of the program's own cursors (32 x 32, its hot spot in
// the image's cursor options); an invalid image for the system's.
wxImage ProgramCursorImage(HandleCursor kind);
