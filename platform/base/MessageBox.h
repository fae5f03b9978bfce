#pragma once
// Message boxes go through one installable handler: the GUI installs one that
// shows a dialog on the main thread (marshalled there from worker threads),
// tests install ScriptedMessageBoxes, and without either the text goes to
// standard error and the default button is the answer.

#include "base/String.h"

#include <functional>

using MessageBoxHandler =
    std::function<int(const CString& text, const CString& caption, UINT type)>;

// Installs `handler` (or the built-in one for an empty handler) and returns
// the handler it replaced.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

int AfxMessageBox(const CString& text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// The caption of message boxes without their own: the program's name.
void AfxSetAppName(const CString& name);
CString AfxGetAppName();

// The answer a box of the given style gives when its default button is chosen.
int DefaultMessageBoxAnswer(UINT type);
