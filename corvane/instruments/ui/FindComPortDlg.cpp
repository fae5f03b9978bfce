/*
 * Searches the serial ports for a Corvane or Quillon unit on a CPortSearchWorker and shows its log
 * and progress. Both constructors go through the Create template, which builds the worker and the
 * controls. OnInitDialog defers Start so the instruction message appears over the open window. The
 * worker's two listener callbacks post ShowLog and OnFinished onto the window thread through
 * m_target, and OnFinished records the result and enables OK. Cancel during a search only requests
 * a stop, and OnFinished then closes the window.
 */
#include "instruments/ui/FindComPortDlg.h"

#include "base/MessageBox.h"
#include "document/CorvaneDoc.h"
#include "instruments/CorvaneLink.h"
#include "instruments/QuillonLink.h"
#include "ui/WxText.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

CFindComPortDlg::CFindComPortDlg(wxWindow* parent, CCorvaneLink& link, CCorvaneDoc* document,
                                 std::vector<CString> ports)
    : CDialog(parent, "Find Com Port"), m_document(document),
      m_unit(CPortSearchWorker::Unit::Corvane), m_target(this)
{
    Create(link, std::move(ports));
}

CFindComPortDlg::CFindComPortDlg(wxWindow* parent, CQuillonLink& link, CCorvaneDoc* document,
                                 std::vector<CString> ports)
    : CDialog(parent, "Find Com Port"), m_document(document),
      m_unit(CPortSearchWorker::Unit::Quillon), m_target(this)
{
    Create(link, std::move(ports));
}

CFindComPortDlg::~CFindComPortDlg()
{
    // The target is detached before the worker is reset, since the worker's listener callbacks
    // hold this window.
    m_target.Detach();
    m_worker.reset(); // stops a running search and waits for it
}

template <typename Link> void CFindComPortDlg::Create(Link& link, std::vector<CString> ports)
{
    // An empty list means the system's ports. m_bPortList records whether they could be listed,
    // and Start refuses to search when they could not.
    if (ports.empty())
        m_bPortList = CPortSearchWorker::ListSystemPorts(ports);
    m_portCount = ports.size();
    m_worker = std::make_unique<CPortSearchWorker>(link, std::move(ports), MakeListener());

    auto* top = new wxBoxSizer(wxVERTICAL);
    // One dialog template serves both searches, its group box named for
    // the Corvane unit.
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Looking for Corvane Com Port");
    m_log = new wxTextCtrl(group->GetStaticBox(), kIdLog, wxEmptyString, wxDefaultPosition,
                           wxSize(440, 220), wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    group->Add(m_log, 1, wxALL | wxEXPAND, 6);
    // The range is at least 1, so an empty port list still gives the gauge a usable range.
    m_progress = new wxGauge(group->GetStaticBox(), kIdProgress,
                             std::max<int>(1, static_cast<int>(m_portCount)), wxDefaultPosition,
                             wxSize(440, 18));
    group->Add(m_progress, 0, wxALL | wxEXPAND, 6);
    top->Add(group, 1, wxALL | wxEXPAND, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);
    // OK stays disabled until OnFinished, and OnOK also checks m_bFinished.
    FindWindow(wxID_OK)->Enable(false);
    ShowLog();
}

CPortSearchWorker::Listener CFindComPortDlg::MakeListener()
{
    // The target is copied into each callback, which may run on the worker's thread; Post then
    // runs the member call on the window thread.
    CUiEventTarget target = m_target;
    return {[this, target] { target.Post([this] { ShowLog(); }); },
            [this, target] { target.Post([this] { OnFinished(); }); }};
}

BOOL CFindComPortDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // After the window is up, so the question stands in front of it.
    CallAfter([this] { Start(); });
    return TRUE;
}

void CFindComPortDlg::Start()
{
    // Repeated calls do nothing, so the deferred call and a direct one cannot start two searches.
    if (m_bStarted)
        return;
    m_bStarted = true;
    if (m_document != nullptr)
        m_document->StopAcquisition();
    // Without a port list the dialog stays open with OK disabled. Cancel closes it, since the
    // worker is not running.
    if (!m_bPortList)
    {
        AfxMessageBox(CPortSearchWorker::kNoPortList);
        return;
    }
    AfxMessageBox(CPortSearchWorker::InstructionText(m_unit));
    m_worker->Start();
}

CString CFindComPortDlg::GetShownLog() const
{
    return FromWx(m_log->GetValue());
}

int CFindComPortDlg::GetShownPosition() const
{
    return m_progress->GetValue();
}

int CFindComPortDlg::GetRange() const
{
    return m_progress->GetRange();
}

void CFindComPortDlg::ShowLog()
{
    m_log->ChangeValue(ToWx(m_worker->GetLog()));
    m_log->ShowPosition(m_log->GetLastPosition());
    // The position is clamped to the gauge's range: a position of 12 with 10 ports shows 10.
    m_progress->SetValue(std::clamp(m_worker->GetPosition(), 0, m_progress->GetRange()));
}

void CFindComPortDlg::OnFinished()
{
    // Waits first, so the worker's results are read only after it has ended.
    m_worker->Wait();
    m_bFinished = true;
    m_bFound = m_worker->IsFound();
    m_strFoundPort = m_worker->GetFoundPort();
    ShowLog();
    // A cancelled search reports nothing found, whatever the worker found.
    if (m_bCancelling)
    {
        m_bFound = false;
        EndDialog(IDCANCEL);
        return;
    }
    FindWindow(wxID_OK)->Enable(true);
}

void CFindComPortDlg::OnOK()
{
    if (m_bFinished)
        EndDialog(IDOK);
}

void CFindComPortDlg::OnCancel()
{
    m_bFound = false;
    // With nothing running (never started, or already finished) Cancel closes at once.
    if (!m_worker->IsRunning() || m_bFinished)
    {
        EndDialog(IDCANCEL);
        return;
    }
    // A port being tried finishes first (up to the identify time-out); the
    // window waits for the worker's end without blocking, since the worker
    // may still show a message on this thread.
    m_bCancelling = true;
    FindWindow(wxID_CANCEL)->Enable(false);
    m_worker->RequestStop();
}
