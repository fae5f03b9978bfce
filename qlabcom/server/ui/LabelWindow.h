#pragma once
// A label file opened by a person: the label server started by hand with
// a file shows it in its frame until the frame is closed. False when no
// display can be opened or the file cannot be read (the reason was shown).

#include "base/String.h"

#include <functional>

class CMainFrame;
class CQlabApp;
class CTlDoc;

// What else a person's frame is given once it stands (windows that live in
// libraries beside this one).
using LabelWindowExtras = std::function<void(CMainFrame& frame, CTlDoc& document)>;

bool ShowLabelWindow(int argc, char** argv, CQlabApp& app, const CString& path,
                     const LabelWindowExtras& extras = {});

// The first argument that is not a switch: the label file a person named,
// whether it is there or not (none: empty).
CString FindFileArgument(int argc, char** argv);
