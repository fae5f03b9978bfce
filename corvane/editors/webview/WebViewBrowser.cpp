// The web view module: the editor pages' views on wx's web view (WebKitGTK).

#include "editors/browser/WebViewBrowser.h"

#include <glib.h>
#include <wx/webview.h>

#include <string>

namespace
{
class WxWebViewBrowser : public WebViewBrowser
{
public:
    WxWebViewBrowser(wxWindow* parent, const WebViewBrowserSetup& setup)
        : m_loaded(setup.loaded), m_messageReceived(setup.messageReceived)
    {
        m_view = NewWebView(parent);
        m_view->EnableContextMenu(false);
        m_view->AddScriptMessageHandler(setup.messageHandler);
        m_view->AddUserScript(setup.userScript);
        m_view->Bind(wxEVT_WEBVIEW_LOADED, &WxWebViewBrowser::OnLoaded, this);
        m_view->Bind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, &WxWebViewBrowser::OnScriptMessage,
                     this);
        m_view->Bind(wxEVT_DESTROY, &WxWebViewBrowser::OnDestroy, this);
    }
    ~WxWebViewBrowser() override
    {
        // A view that outlives this object (its parent destroys it) must not
        // call back into it.
        if (m_view == nullptr)
            return;
        m_view->Unbind(wxEVT_WEBVIEW_LOADED, &WxWebViewBrowser::OnLoaded, this);
        m_view->Unbind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, &WxWebViewBrowser::OnScriptMessage,
                       this);
        m_view->Unbind(wxEVT_DESTROY, &WxWebViewBrowser::OnDestroy, this);
    }

    wxWindow* GetWindow() const override { return m_view; }
    bool RunScript(const wxString& script, wxString& output) override
    {
        return m_view != nullptr && m_view->RunScript(script, &output);
    }
    void Load(const wxString& page, const wxString& baseUrl) { m_view->SetPage(page, baseUrl); }

private:
    // The browser keeps its own files (site storage, HSTS list, media keys,
    // caches) in a folder named after the program below the user's data
    // and cache folders, and the program's data folder has that very name.
    // The browser takes the name once, when the first view is made; for
    // that moment the name is the full path of a folder in the cache
    // folder, which the browser then uses for all its files instead.
    static wxWebView* NewWebView(wxWindow* parent)
    {
        static bool browserFilesPlaced = false;
        if (browserFilesPlaced)
            return wxWebView::New(parent, wxID_ANY);
        browserFilesPlaced = true;
        const char* name = g_get_prgname();
        const std::string programName = name != nullptr ? name : "corvane";
        const std::string browserFolder = std::string(g_get_user_cache_dir()) + "/corvane/webview";
        g_set_prgname(browserFolder.c_str());
        wxWebView* view = wxWebView::New(parent, wxID_ANY);
        g_set_prgname(programName.c_str());
        return view;
    }
    void OnDestroy(wxWindowDestroyEvent& event)
    {
        event.Skip();
        if (event.GetEventObject() == m_view)
            m_view = nullptr;
    }
    void OnLoaded(wxWebViewEvent& event)
    {
        if (m_loaded)
            m_loaded(event.GetURL());
    }
    void OnScriptMessage(wxWebViewEvent& event)
    {
        if (m_messageReceived)
            m_messageReceived(event.GetString());
    }

    wxWebView* m_view = nullptr;
    std::function<void(const wxString&)> m_loaded;
    std::function<void(const wxString&)> m_messageReceived;
};
} // namespace

extern "C" __attribute__((visibility("default"))) WebViewBrowser*
CorvaneNewWebViewBrowser(wxWindow* parent, const WebViewBrowserSetup& setup, const wxString& page,
                         const wxString& baseUrl)
{
    auto* browser = new WxWebViewBrowser(parent, setup);
    browser->Load(page, baseUrl);
    return browser;
}
