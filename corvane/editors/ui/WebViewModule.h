#pragma once
// Loads the web view module (see WebViewBrowser.h) the first time a view is
// asked for, from the installed program's library folder or else from the
// build tree, and keeps it loaded to the end of the program.

#include "editors/browser/WebViewBrowser.h"

#include <string>

namespace WebViewModule
{
// The module's function that makes views, or null with the reason in
// `error` (the module is missing or does not load).
NewWebViewBrowserFunction Load(std::string& error);
} // namespace WebViewModule
