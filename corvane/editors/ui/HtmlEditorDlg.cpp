/*
 * Builds an editor window: a web view page loaded with the shell markup, and an editor made on
 * that page by the caller's factory. The dialog and the page hand their events to the editor, and
 * the editor calls back to close the window or to open the merge dialog.
 */
#include "editors/ui/HtmlEditorDlg.h"

#include "editors/HtmlEditorPage.h"
#include "editors/ui/MergeDatabaseItemsDlg.h"
#include "editors/ui/WebViewHtmlPage.h"

#include <wx/sizer.h>
#include <wx/window.h>

CHtmlEditorDlg::CHtmlEditorDlg(wxWindow* parent, const wxString& title, const char* listArea,
                               CDatabaseConnection* connection,
                               std::function<std::unique_ptr<HtmlEditorPage>(HtmlPage&)> makeEditor)
    : CDialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER), m_pConnection(connection)
{
    // The page must exist before the factory runs, since the editor is made on it.
    m_page = std::make_unique<WebViewHtmlPage>(this, Shell(listArea));
    m_editor = makeEditor(*m_page);
    // Closing from the page ends the dialog as cancelled.
    m_editor->m_close = [this] { EndDialog(IDCANCEL); };
    m_editor->m_runMerge = [this](int kind) { return RunMerge(kind); };
    m_page->m_documentComplete = [this] { m_editor->OnDocumentComplete(); };
    m_page->m_click = [this](const HtmlClick& click) { m_editor->OnClick(click); };

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_page->GetWebView(), 1, wxEXPAND);
    SetSizer(sizer);
    SetSize(FromDIP(wxSize(900, 560)));
    CentreOnParent();
}

CHtmlEditorDlg::~CHtmlEditorDlg() = default;

// Returns true only when the merge dialog ends with OK.
bool CHtmlEditorDlg::RunMerge(int kind)
{
    CMergeDatabaseItemsDlg dialog(this, m_pConnection, kind);
    return dialog.DoModal() == IDOK;
}

// Both editors share the inspector page's style sheet; the customer
// tables' classes have no rules of their own and show in the browser's
// default style.
CString CHtmlEditorDlg::Shell(const char* listArea)
{
    CString shell = "<HTML><HEAD><STYLE TYPE=\"text/css\">\n"
                    "TABLE.InspectorList { background-color: #888888; width: 100% }\n"
                    "TABLE.DialogDescription { border: none; width: 100% }\n"
                    "TD.DialogDescriptionActions { vertical-align: top }\n"
                    "INPUT.DialogDescriptionAction { margin-bottom: 5px }\n"
                    "BODY { background-color: #E4F3FC }\n"
                    "TD.InspectorName { padding: 3px; font-family: serif, sans-serif; "
                    "background-color: #EEEEEE; color: #222222; margin: 0px }\n"
                    "</STYLE></HEAD>\n<BODY>\n<DIV ID=\"formTitleDiv\"></DIV>\n<DIV ID=\"";
    // The list area's name is inserted as given, as the id of the second div.
    shell += listArea;
    shell += "\"></DIV>\n</BODY></HTML>\n";
    return shell;
}
