#pragma once
// The system colours (GetSysColor) the program's drawing asks for, with the
// values of the default Windows scheme; the window layer may set them from
// the desktop theme.

#include "base/WinTypes.h"

COLORREF GetSysColor(int index);
void SetSysColorValue(int index, COLORREF color);
