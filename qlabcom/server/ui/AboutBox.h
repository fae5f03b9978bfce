#pragma once
// Shows the About box of a label server started by hand, modally, on a wx
// application of its own; false when no display can be opened.

#include "base/String.h"

bool ShowAboutBox(int argc, char** argv, const CString& link);
