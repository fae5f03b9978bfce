#pragma once
// One web view of the editor pages, as the web view module makes it. The
// module (libcorvane_webview.so) is the only part of the program that links
// the browser engine; it is loaded when the first editor page opens, so
// that loading the engine's libraries does not hold up every start of the
// program. Only wx and standard types cross between program and module.

#include <functional>

class wxString;
class wxWindow;

class WebViewBrowser
{
public:
    virtual ~WebViewBrowser() = default;
    // The web view, a child of the parent it was made in.
    virtual wxWindow* GetWindow() const = 0;
    // Runs a script in the page; false on a script error.
    virtual bool RunScript(const wxString& script, wxString& output) = 0;
};

// What a new view is set up with.
struct WebViewBrowserSetup
{
    // The name of the script message handler the page posts to.
    const char* messageHandler = "";
    // A script run in every page loaded.
    const char* userScript = "";
    // Each load of a page, with its address.
    std::function<void(const wxString& url)> loaded;
    // Each message the page posted to the handler.
    std::function<void(const wxString& message)> messageReceived;
};

// The module's one export: a new view in `parent`, set up and loading
// `page` with `baseUrl` as its base.
using NewWebViewBrowserFunction = WebViewBrowser* (*)(wxWindow* parent,
                                                       const WebViewBrowserSetup& setup,
                                                       const wxString& page,
                                                       const wxString& baseUrl);
constexpr const char* kNewWebViewBrowserSymbol = "CorvaneNewWebViewBrowser";
