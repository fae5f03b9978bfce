#pragma once
// The program's AfxMessageBox handler: the box is shown as a modal window
// on the UI thread, over the program's main window. From a worker thread the
// box is handed to the UI thread and the worker waits for the answer.

#include "base/String.h"

// Installs the handler (wx must be running); UninstallWxMessageBoxHandler
// puts back the handler it replaced.
void InstallWxMessageBoxHandler();
void UninstallWxMessageBoxHandler();

// Shows one box on the calling thread's behalf and returns its answer.
int ShowWxMessageBox(const CString& text, const CString& caption, UINT type);
