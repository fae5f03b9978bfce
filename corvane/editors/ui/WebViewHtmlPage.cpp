#include "editors/ui/WebViewHtmlPage.h"

#include "editors/browser/WebViewBrowser.h"
#include "editors/ui/EditorButtonPictures.h"
#include "editors/ui/WebViewModule.h"
#include "ui/TypedTextGuard.h"
#include "ui/WxText.h"

#include <wx/arrstr.h>
#include <wx/stattext.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

constexpr const char* kMessageHandler = "corvanePage";

// Reports clicks on the page's image buttons to the program. The click's
// own action is stopped: the program answers a click inside a FORM by
// loading the page again, as the form's submission would have.
constexpr const char* kClickScript = R"(
document.addEventListener('click', function (event) {
  var element = event.target;
  if (!element || element.tagName !== 'INPUT' || element.type !== 'image' || !element.id)
    return;
  event.preventDefault();
  var inForm = element.form ? '1' : '0';
  var value = element.getAttribute('value') || '';
  window.webkit.messageHandlers.corvanePage.postMessage(
    element.id + '\n' + value + '\n' + inForm);
}, true);
)";

// The folder the pages' button pictures are written to once a run, which
// the pages name as their base; removed when the program ends. (A scheme
// of the program's own cannot serve them: the browser takes a scheme only
// once for all pages of a process.)
class PictureFolder
{
public:
    PictureFolder()
    {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "corvane-pages-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        m_folder = pattern;
        for (const std::string& name : EditorButtonPictures::FileNames())
            std::ofstream(m_folder / name, std::ios::binary) << EditorButtonPictures::PngOf(name);
    }
    ~PictureFolder()
    {
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    std::string Url() const { return "file://" + m_folder.string() + "/"; }

private:
    std::filesystem::path m_folder;
};

const PictureFolder& Pictures()
{
    static const PictureFolder folder;
    return folder;
}

} // namespace

WebViewHtmlPage::WebViewHtmlPage(wxWindow* parent, const CString& shell)
{
    std::string error;
    const NewWebViewBrowserFunction make = WebViewModule::Load(error);
    if (make == nullptr)
    {
        m_webView = new wxStaticText(parent, wxID_ANY,
                                     "This page cannot be shown: " + wxString::FromUTF8(error));
        return;
    }
    WebViewBrowserSetup setup;
    setup.messageHandler = kMessageHandler;
    setup.userScript = kClickScript;
    setup.loaded = [this](const wxString& url) { OnLoaded(url); };
    setup.messageReceived = [this](const wxString& message) { OnScriptMessage(message); };
    m_browser.reset(make(parent, setup, ToWx(shell), Pictures().Url()));
    m_webView = m_browser->GetWindow();
}

WebViewHtmlPage::~WebViewHtmlPage() = default;

std::string WebViewHtmlPage::ScriptString(const CString& text)
{
    const std::string utf8 = ToWx(text).ToStdString(wxConvUTF8);
    std::string out = "\"";
    for (unsigned char c : utf8)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            }
            else
                out += static_cast<char>(c);
        }
    }
    // A line or paragraph separator ends a string literal in older engines.
    for (const char* separator : {"\xE2\x80\xA8", "\xE2\x80\xA9"})
        for (std::size_t at = out.find(separator); at != std::string::npos;
             at = out.find(separator, at))
            out.replace(at, 3, separator[2] == '\xA8' ? "\\u2028" : "\\u2029");
    return out + "\"";
}

bool WebViewHtmlPage::RunScript(const CString& script, CString* result)
{
    wxString output;
    const bool ok = Run(ToWx(script).ToStdString(wxConvUTF8), output);
    if (result != nullptr)
        *result = FromWx(output);
    return ok;
}

bool WebViewHtmlPage::SetInnerHtml(const CString& id, const CString& markup)
{
    const std::string script =
        "(function () { var e = document.getElementById(" + ScriptString(id) +
        "); if (!e) return 'missing'; e.innerHTML = " + ScriptString(markup) +
        "; return 'done'; })()";
    wxString output;
    return Run(script, output) && output == "done";
}

bool WebViewHtmlPage::GetValue(const CString& id, CString& value)
{
    const std::string script = "(function () { var e = document.getElementById(" +
                               ScriptString(id) + "); return e ? '+' + e.value : '-'; })()";
    wxString output;
    if (!Run(script, output) || !output.StartsWith("+"))
        return false;
    // A field of the page holds whatever was typed: what the program's texts
    // cannot hold is refused here, as the program's own fields refuse it.
    if (TypedTextGuard::RefusesText(output.Mid(1)))
        return false;
    value = FromWx(output.Mid(1));
    return true;
}

void WebViewHtmlPage::OnLoaded(const wxString& url)
{
    // The blank page a web view starts with is not the editor's.
    if (url == "about:blank")
        return;
    m_bLoaded = true;
    if (m_documentComplete)
        m_documentComplete();
}

void WebViewHtmlPage::OnScriptMessage(const wxString& message)
{
    const wxArrayString parts = wxSplit(message, '\n', '\0');
    if (parts.size() != 3)
        return;
    HtmlClick click;
    click.m_strID = FromWx(parts[0]);
    click.m_strValue = FromWx(parts[1]);
    click.m_bInForm = parts[2] == "1";
    // Handlers show message boxes and dialogs: run them from the event
    // loop, not inside the browser's signal.
    m_webView->CallAfter([this, click] { DispatchClick(click); });
}

void WebViewHtmlPage::DispatchClick(const HtmlClick& click)
{
    // A script waits for its answer in an event loop of its own; a click
    // handled there would run scripts inside that script, whose answers the
    // web view mixes up. Such a click waits until the script is done.
    if (m_nScriptDepth > 0)
    {
        m_pending.push_back(click);
        return;
    }
    if (m_click)
        m_click(click);
}

bool WebViewHtmlPage::Run(const std::string& script, wxString& output)
{
    if (!m_browser)
        return false;
    ++m_nScriptDepth;
    const bool ok = m_browser->RunScript(wxString::FromUTF8(script), output);
    --m_nScriptDepth;
    if (m_nScriptDepth == 0 && !m_pending.empty())
    {
        std::vector<HtmlClick> pending;
        pending.swap(m_pending);
        for (const HtmlClick& click : pending)
            m_webView->CallAfter([this, click] { DispatchClick(click); });
    }
    return ok;
}
