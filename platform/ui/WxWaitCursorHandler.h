#pragma once
// The program's CWaitCursor handler: the toolkit's busy cursor over every
// window of the program while a wait is under way, also one of a worker
// thread (the change is handed to the UI thread).

// Installs the handler (wx must be running); UninstallWxWaitCursorHandler
// puts back the handler it replaced and ends a busy cursor still shown.
void InstallWxWaitCursorHandler();
void UninstallWxWaitCursorHandler();
