#include "instruments/ui/CRTerminalDlg.h"

#include "instruments/CorvaneLink.h"
#include "ui/DataExchange.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CCRTerminalDlg::CCRTerminalDlg(wxWindow* parent, CCorvaneLink& link)
    : CDialog(parent, "Terminal"), m_link(link), m_target(this)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Terminal");
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    // The command edit has no label of its own; the response stands under it.
    grid->AddSpacer(0);
    grid->Add(
        new wxTextCtrl(this, kIdCommand, wxEmptyString, wxDefaultPosition, wxSize(kTextWidth, -1)),
        1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Response:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, kIdResponse, wxEmptyString), 1, wxEXPAND);
    group->Add(grid, 0, wxALL | wxEXPAND, 8);
    top->Add(group, 0, wxALL | wxEXPAND, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* send = new wxButton(this, wxID_OK, "Send");
    send->SetDefault();
    buttons->Add(send, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);
}

CCRTerminalDlg::~CCRTerminalDlg()
{
    m_target.Detach();
    Join();
}

void CCRTerminalDlg::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CCRTerminalDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, kIdCommand, m_strCommand);
    // The response is only shown: its label holds the wrapped lines.
    if (!pDX->m_bSaveAndValidate)
        ShowResponse();
}

void CCRTerminalDlg::ShowResponse()
{
    auto* label = static_cast<wxStaticText*>(FindWindow(kIdResponse));
    label->SetLabelText(ToWx(m_strResponse));
    label->Wrap(kTextWidth);
    // A reply of several lines makes the window taller.
    GetSizer()->SetSizeHints(this);
    Layout();
}

void CCRTerminalDlg::OnOK()
{
    if (m_busy.load() || !UpdateData(TRUE))
        return;
    Join();
    m_busy = true;
    FindWindow(wxID_OK)->Enable(false);
    // The answer shown belongs to the command before.
    m_strResponse.Empty();
    UpdateData(FALSE);
    // The text goes out as typed, without a line end; the reply is read
    // whether or not the command went out.
    m_worker = std::thread(
        [this, command = m_strCommand]
        {
            const CString reply = Exchange(command);
            m_target.Post(
                [this, reply]
                {
                    m_busy = false;
                    if (m_closing.load())
                    {
                        Join();
                        CDialog::OnCancel();
                        return;
                    }
                    m_strResponse = reply;
                    UpdateData(FALSE);
                    FindWindow(wxID_OK)->Enable(true);
                });
        });
}

CString CCRTerminalDlg::Exchange(const CString& command)
{
    // What the unit sent before (a late reply to an earlier command) is no
    // answer to this one. A closed port is purged as it opens.
    m_link.PurgeInput();
    m_link.SendCommand(command);
    // Once the window is closing nobody waits for the reply.
    return m_closing.load() ? CString() : m_link.ReadLine(kReplyTimeoutMs);
}

void CCRTerminalDlg::OnCancel()
{
    if (m_busy.load())
    {
        // Joining here would wait for a worker that may be waiting for this
        // thread; the worker's end closes the window instead.
        m_closing = true;
        FindWindow(wxID_OK)->Enable(false);
        FindWindow(wxID_CANCEL)->Enable(false);
        return;
    }
    Join();
    CDialog::OnCancel();
}
