#include "editors/ui/WebViewModule.h"

#include "document/ProgramModule.h"

#include <mutex>

// The module in the build tree (set by the build); installed, it is one of
// the program's libraries loaded by name.
#ifndef CORVANE_WEBVIEW_BUILT
#define CORVANE_WEBVIEW_BUILT ""
#endif

namespace WebViewModule
{
NewWebViewBrowserFunction Load(std::string& error)
{
    static std::once_flag once;
    static NewWebViewBrowserFunction make = nullptr;
    static std::string reason;
    std::call_once(once, [] {
        constexpr const char* kModuleName = "libcorvane_webview.so";
        make = reinterpret_cast<NewWebViewBrowserFunction>(ProgramModule::LoadSymbol(
            ProgramModule::Candidates(kModuleName, CORVANE_WEBVIEW_BUILT),
            kNewWebViewBrowserSymbol, "web view", kModuleName, reason));
    });
    error = reason;
    return make;
}
} // namespace WebViewModule
