/*
 * Runs one unit's firmware update on a CFirmwareUpdateWorker and mirrors its progress in a dialog.
 * The worker reports through three callbacks, which m_target posts to the window thread as
 * ShowReport, ShowProgress and OnFinished calls. Start runs once, from OnInitDialog or from a
 * direct call. It stops the document's acquisition, shows the first report and starts the worker.
 * OnFinished waits for the worker, shows its last report and swaps Cancel for Close. The
 * destructor detaches m_target before destroying the worker, so events the worker still sends are
 * dropped rather than run on a window that is going.
 */
#include "instruments/ui/UpdateFirmwareDialog.h"

#include "document/CorvaneDoc.h"
#include "ui/UiThread.h"
#include "ui/WxText.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/font.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace
{
constexpr int kWidth = 360;
constexpr int kStatusPoints = 12;
constexpr const char* kInstructions =
    "Keep the unit connected while its firmware is updated. When the status asks for it, "
    "switch the unit off and back on. Do not close this window before the update has ended.";
} // namespace

CUpdateFirmwareDialog::CUpdateFirmwareDialog(wxWindow* parent, CCorvaneLink& link,
                                             const CString& firmwarePath, CCorvaneDoc* document)
    : CDialog(parent, "Update Firmware"), m_document(document), m_target(this)
{
    // The listener captures m_target, which the initializer list has already built, so the worker
    // can be made here with events already routed.
    m_worker = std::make_unique<CFirmwareUpdateWorker>(link, firmwarePath, MakeListener());
    Build();
}

CUpdateFirmwareDialog::CUpdateFirmwareDialog(wxWindow* parent, CQuillonLink& link,
                                             const CString& firmwarePath, CCorvaneDoc* document)
    : CDialog(parent, "Update Firmware"), m_document(document), m_target(this)
{
    m_worker = std::make_unique<CFirmwareUpdateWorker>(link, firmwarePath, MakeListener());
    Build();
}

CUpdateFirmwareDialog::~CUpdateFirmwareDialog()
{
    // Detached before the worker is reset, so the events it sends while it cancels and stops are
    // dropped instead of reaching this half-destroyed window.
    m_target.Detach();
    m_worker.reset(); // cancels a running update and waits for it
}

CFirmwareUpdateWorker::Listener CUpdateFirmwareDialog::MakeListener()
{
    // The worker's events come on its thread; the window takes them on the
    // UI thread, and once it has gone they are dropped.
    CUiEventTarget target = m_target;
    // The callbacks copy the target by value, so each one still posts through it from the worker's
    // thread; the posted lambdas capture `this` and run only while the target is attached.
    return {[this, target] { target.Post([this] { ShowReport(); }); },
            [this, target](int percent)
            { target.Post([this, percent] { ShowProgress(percent); }); },
            [this, target] { target.Post([this] { OnFinished(); }); }};
}

void CUpdateFirmwareDialog::Build()
{
    // Recorded before any control is made, so a test can check which thread built the window.
    m_bMadeOnWindowThread = IsUiThread();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* instructions = new wxStaticBoxSizer(wxVERTICAL, this, "Instructions");
    auto* text = new wxStaticText(instructions->GetStaticBox(), wxID_ANY, kInstructions);
    text->Wrap(kWidth);
    instructions->Add(text, 0, wxALL, 6);
    top->Add(instructions, 0, wxALL | wxEXPAND, 8);

    auto* status = new wxStaticBoxSizer(wxVERTICAL, this, "Status");
    wxWindow* box = status->GetStaticBox();
    const std::pair<int, const char*> steps[] = {{kIdConnected, "Connected to device"},
                                                 {kIdErased, "Flash memory erased"},
                                                 {kIdProgrammed, "Flash memory programmed"},
                                                 {kIdVerified, "Flash memory verified"},
                                                 {kIdRestarted, "Device restarted"}};
    // The bound 5 matches both the steps table and m_steps, and ShowReport and GetTickedSteps
    // count on the same five boxes.
    for (int i = 0; i < 5; ++i)
    {
        m_steps[i] = new wxCheckBox(box, steps[i].first, steps[i].second);
        // Ticked by the update's progress, never by the user.
        m_steps[i]->Enable(false);
        status->Add(m_steps[i], 0, wxLEFT | wxRIGHT | wxTOP, 6);
    }
    // A range of 100 matches ShowProgress, which clamps every percent into 0 to 100 before setting
    // it.
    m_progress = new wxGauge(box, kIdProgress, 100, wxDefaultPosition, wxSize(kWidth, 18));
    status->Add(m_progress, 0, wxALL | wxEXPAND, 6);
    // m_shown is still the default report here, so the status opens with its text until Start
    // shows the worker's first report.
    m_status =
        new wxStaticText(box, kIdStatus, ToWx(m_shown.text), wxDefaultPosition, wxSize(kWidth, -1));
    m_status->SetFont(wxFont(wxFontInfo(kStatusPoints).FaceName("Arial").Bold()));
    status->Add(m_status, 0, wxALL | wxEXPAND, 6);
    top->Add(status, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "Close"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);
    // Close stays disabled until OnFinished, and OnOK also ignores it until m_bFinished is set.
    FindWindow(wxID_OK)->Enable(false);
}

BOOL CUpdateFirmwareDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    Start();
    return TRUE;
}

void CUpdateFirmwareDialog::Start()
{
    // A second call, such as OnInitDialog after a test has called Start itself, does nothing, so
    // the worker is never started twice.
    if (m_bStarted)
        return;
    m_bStarted = true;
    // Acquisition is stopped before the worker starts, so the worker does not share the link with
    // a running stream.
    if (m_document != nullptr)
        m_document->StopAcquisition();
    ShowReport();
    FindWindow(wxID_CANCEL)->Enable(true);
    m_worker->Start();
}

void CUpdateFirmwareDialog::ShowReport()
{
    m_shown = m_worker->GetReport();
    m_status->SetLabel(ToWx(m_shown.text));
    m_status->Wrap(kWidth);
    ShowProgress(m_shown.percent);
    for (int i = 0; i < 5; ++i)
        m_steps[i]->SetValue(m_shown.step > i);
}

void CUpdateFirmwareDialog::ShowProgress(int percent)
{
    const int clamped = std::clamp(percent, 0, 100);
    // The highest value is kept across calls, so a later report at 0 after one at 80 still leaves
    // 80 for GetHighestPercent.
    m_highestPercent = std::max(m_highestPercent, clamped);
    m_progress->SetValue(clamped);
}

int CUpdateFirmwareDialog::GetShownPercent() const
{
    return m_progress->GetValue();
}

int CUpdateFirmwareDialog::GetTickedSteps() const
{
    int ticked = 0;
    for (const wxCheckBox* step : m_steps)
        ticked += step->GetValue() ? 1 : 0;
    return ticked;
}

void CUpdateFirmwareDialog::OnFinished()
{
    // The worker is joined before its report is read, so the report shown is its final one.
    m_worker->Wait();
    m_bFinished = true;
    ShowReport();
    FindWindow(wxID_CANCEL)->Enable(false);
    FindWindow(wxID_OK)->Enable(true);
}

void CUpdateFirmwareDialog::OnOK()
{
    // Close is offered only once the update has ended.
    if (m_bFinished)
        EndDialog(IDOK);
}

// Cancel, Escape and the title bar's close. Once the update has ended only
// Close ends the window, so its last report stays until it has been read.
void CUpdateFirmwareDialog::OnCancel()
{
    // Before Start has run, no worker is active, so Cancel just closes the window.
    if (!m_bStarted)
    {
        EndDialog(IDCANCEL);
        return;
    }
    if (m_bFinished)
        return;
    // The worker sees the request at its next poll, reports "Operation
    // aborted." and finishes; Close then ends the window.
    m_worker->Cancel();
}
