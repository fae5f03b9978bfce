#pragma once
// The program's AfxMessageBox handler: the box is shown as a modal window
// on the UI thread, over the program's main window. From a worker thread the
// box is handed to the UI thread; the worker waits for the answer of a box
// with a choice, and goes on at once (with IDOK) after handing over a box
// with only OK, so that a UI thread waiting for that worker (stopping the
// acquisition, say) cannot lock up with it.

#include "base/String.h"

// Installs the handler (wx must be running); UninstallWxMessageBoxHandler
// puts back the handler it replaced.
void InstallWxMessageBoxHandler();
void UninstallWxMessageBoxHandler();

// Shows one box on the calling thread's behalf and returns its answer.
int ShowWxMessageBox(const CString& text, const CString& caption, UINT type);
