#pragma once
// The window of an editor page (inspectors, customers): a dialog holding a
// web view with the page's fixed shell, whose areas the editor fills from
// the database on every load and whose buttons the editor handles.

#include "base/String.h"
#include "ui/Dialog.h"

#include <functional>
#include <memory>

class CDatabaseConnection;
class HtmlEditorPage;
class HtmlPage;
class WebViewHtmlPage;

class CHtmlEditorDlg : public CDialog
{
public:
    // `makeEditor` makes the editor on the dialog's page.
    CHtmlEditorDlg(wxWindow* parent, const wxString& title, const char* listArea,
                   CDatabaseConnection* connection,
                   std::function<std::unique_ptr<HtmlEditorPage>(HtmlPage&)> makeEditor);
    ~CHtmlEditorDlg() override;

    WebViewHtmlPage& GetPage() const { return *m_page; }
    HtmlEditorPage& GetEditor() const { return *m_editor; }

    // The page's fixed markup: the shared style sheet and the two areas.
    static CString Shell(const char* listArea);

private:
    bool RunMerge(int kind);

    CDatabaseConnection* m_pConnection;
    std::unique_ptr<WebViewHtmlPage> m_page;
    std::unique_ptr<HtmlEditorPage> m_editor;
};
