// The program: wx's application object starts Corvane's application object
// with the command line, runs the event loop, and shuts it down.

#include "base/MessageBox.h"
#include "ui/CorvaneApp.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <memory>
#include <vector>

namespace
{
int ShowMessageBox(const CString& text, const CString& caption, UINT type);

class CCorvaneWxApp : public wxApp
{
public:
    bool OnInit() override
    {
        SetAppName("corvane");
        SetAppDisplayName("Corvane");
        SetMessageBoxHandler(ShowMessageBox);
        std::vector<CString> arguments;
        for (int i = 1; i < argc; ++i)
            arguments.push_back(CString::FromUtf8(argv[i].utf8_string()));
        m_pApp = std::make_unique<CCorvaneApp>();
        if (!m_pApp->InitInstance(arguments))
        {
            m_pApp->ExitInstance();
            m_pApp.reset();
            return false;
        }
        return true;
    }

    int OnExit() override
    {
        if (m_pApp)
        {
            m_pApp->ExitInstance();
            m_pApp.reset();
        }
        return wxApp::OnExit();
    }

private:
    std::unique_ptr<CCorvaneApp> m_pApp;
};

// Message boxes of the running program: a wx dialog over the main window.
int ShowMessageBox(const CString& text, const CString& caption, UINT type)
{
    long style = wxOK;
    switch (type & 0x0F)
    {
    case MB_OKCANCEL:
        style = wxOK | wxCANCEL;
        break;
    case MB_YESNO:
        style = wxYES_NO;
        break;
    case MB_YESNOCANCEL:
        style = wxYES_NO | wxCANCEL;
        break;
    default:
        break;
    }
    switch (type & 0xF0)
    {
    case MB_ICONSTOP:
        style |= wxICON_ERROR;
        break;
    case MB_ICONQUESTION:
        style |= wxICON_QUESTION;
        break;
    case MB_ICONEXCLAMATION:
        style |= wxICON_WARNING;
        break;
    default:
        style |= wxICON_INFORMATION;
        break;
    }
    wxMessageDialog dialog(wxTheApp->GetTopWindow(), wxString::FromUTF8(text.ToUtf8()),
                           wxString::FromUTF8(caption.ToUtf8()), style);
    switch (dialog.ShowModal())
    {
    case wxID_YES:
        return IDYES;
    case wxID_NO:
        return IDNO;
    case wxID_CANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}
} // namespace

wxIMPLEMENT_APP(CCorvaneWxApp);
