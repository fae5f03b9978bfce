#pragma once
// A label file opened by a person: the label server started by hand with
// a file shows it in its frame until the frame is closed. False when no
// display can be opened or the file cannot be read (the reason was shown).

#include "base/String.h"

class CQlabApp;

bool ShowLabelWindow(int argc, char** argv, CQlabApp& app, const CString& path);

// The first argument naming an existing file (none: empty).
CString FindFileArgument(int argc, char** argv);
