#pragma once
// An editor page in a web view (WebKitGTK). The page's shell is given as
// text; its button pictures are files the program draws into a private
// temporary folder, the page's base. Clicks on the page's image
// buttons come back as HtmlClick (after the browser's own handling of the
// click is over), each load of the page as the document-complete call.
// Markup and values cross into the page as JavaScript string literals.

#include "records/editors/HtmlPage.h"

#include <functional>
#include <string>
#include <vector>

class wxWebView;
class wxWebViewEvent;
class wxWindow;
class wxString;

class WebViewHtmlPage : public HtmlPage
{
public:
    // The shell's markup; the page loads as soon as it is made.
    WebViewHtmlPage(wxWindow* parent, const CString& shell);

    wxWebView* GetWebView() const { return m_webView; }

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
    void OnLoaded(wxWebViewEvent& event);
    void OnScriptMessage(wxWebViewEvent& event);
    void DispatchClick(const HtmlClick& click);
    bool Run(const std::string& script, wxString& output);

    wxWebView* m_webView = nullptr;
    int m_nScriptDepth = 0;
    std::vector<HtmlClick> m_pending;
};
