#pragma once
// The one way an error reaches the user: a sentence in the program's words
// saying what could not be done, with the error's own text (a database
// driver's, a library's) below it as the detail. A driver's text alone, or
// a bare error code, tells an inspector nothing about what failed.

#include "base/String.h"

#include <exception>

// `what`, then a blank line and `detail` when there is one.
CString ErrorWithDetail(const CString& what, const CString& detail);
// The same with the error's text as the detail.
CString ErrorWithDetail(const CString& what, const std::exception& error);
// Shows it in a message box with the exclamation mark.
void ShowErrorWithDetail(const CString& what, const std::exception& error);
