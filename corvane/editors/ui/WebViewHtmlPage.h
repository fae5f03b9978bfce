#pragma once
// An editor page in a web view (WebKitGTK). The page's shell is given as
// text; its button pictures are files the program draws into a private
// temporary folder, the page's base. Clicks on the page's image
// buttons come back as HtmlClick (after the browser's own handling of the
// click is over), each load of the page as the document-complete call.
// Markup and values cross into the page as JavaScript string literals.
// The view comes from the web view module; when that cannot be loaded the
// page is a text saying why, and its calls fail.

#include "editors/HtmlPage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class WebViewBrowser;
class wxWindow;
class wxString;

class WebViewHtmlPage : public HtmlPage
{
public:
    // The shell's markup; the page loads as soon as it is made.
    WebViewHtmlPage(wxWindow* parent, const CString& shell);
    ~WebViewHtmlPage() override;

    // The web view (or the text standing in for it).
    wxWindow* GetWebView() const { return m_webView; }

    bool SetInnerHtml(const CString& id, const CString& markup) override;
    bool GetValue(const CString& id, CString& value) override;

    // Runs a script in the page (tests drive it this way); false on a
    // script error.
    bool RunScript(const CString& script, CString* result = nullptr);

    std::function<void()> m_documentComplete;
    std::function<void(const HtmlClick&)> m_click;
    // Set once the page has loaded at least once.
    bool m_bLoaded = false;

    // `text` as a JavaScript string literal, quotes included.
    static std::string ScriptString(const CString& text);

private:
    void OnLoaded(const wxString& url);
    void OnScriptMessage(const wxString& message);
    void DispatchClick(const HtmlClick& click);
    bool Run(const std::string& script, wxString& output);

    std::unique_ptr<WebViewBrowser> m_browser;
    wxWindow* m_webView = nullptr;
    int m_nScriptDepth = 0;
    std::vector<HtmlClick> m_pending;
};
