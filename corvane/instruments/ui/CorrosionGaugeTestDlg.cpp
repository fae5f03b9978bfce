#include "instruments/ui/CorrosionGaugeTestDlg.h"

#include "base/MessageBox.h"
#include "instruments/QuillonLink.h"
#include "ui/WxText.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
constexpr int kDepthFontPoints = 18;
constexpr const char* kLostConnection = "Lost Connection to Quillon";
constexpr const char* kNoAnswer =
    "Quillon does not answer. Please check that it is switched on and connected.";
} // namespace

CCorrosionGaugeTestDlg::CCorrosionGaugeTestDlg(wxWindow* parent, CQuillonLink& link, int qdUnits)
    : wxDialog(parent, wxID_ANY, "Quillon External Probe"), m_link(link), m_qdUnits(qdUnits)
{
    BuildControls();
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetZero(); }, kIdSetZero);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnMeasure(); }, kIdMeasure);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); }, kIdClear);
    // Escape and the close box come here too, as a press of Cancel.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);

    wxAcceleratorEntry keys[] = {
        {wxACCEL_NORMAL, WXK_F4, kIdSetZero},
        {wxACCEL_NORMAL, WXK_F6, kIdMeasure},
        {wxACCEL_NORMAL, WXK_F5, kIdClear},
        {wxACCEL_NORMAL, WXK_F2, wxID_OK},
    };
    SetAcceleratorTable(wxAcceleratorTable(std::size(keys), keys));
    StartPolling();
}

CCorrosionGaugeTestDlg::~CCorrosionGaugeTestDlg()
{
    StopPolling();
}

void CCorrosionGaugeTestDlg::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* current = new wxStaticBoxSizer(wxVERTICAL, this, "Current Depth");
    m_depthLabel = new wxStaticText(current->GetStaticBox(), wxID_ANY, "Depth: ---",
                                    wxDefaultPosition, wxSize(320, -1), wxALIGN_CENTRE_HORIZONTAL);
    m_depthLabel->SetFont(wxFont(wxFontInfo(kDepthFontPoints).FaceName("Arial").Bold()));
    current->Add(m_depthLabel, 0, wxALL | wxEXPAND, 8);
    m_hint = new wxStaticText(current->GetStaticBox(), wxID_ANY, wxEmptyString);
    current->Add(m_hint, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);
    top->Add(current, 0, wxALL | wxEXPAND, 8);

    auto* recorded = new wxStaticBoxSizer(wxVERTICAL, this, "Recorded Measurements");
    m_recorded = new wxTextCtrl(recorded->GetStaticBox(), wxID_ANY, wxEmptyString);
    recorded->Add(m_recorded, 0, wxALL | wxEXPAND, 8);
    top->Add(recorded, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(this, kIdSetZero, "Set Zero [F4]"), 0, wxALL, 4);
    row->Add(new wxButton(this, kIdMeasure, "Measure [F6]"), 0, wxALL, 4);
    row->Add(new wxButton(this, kIdClear, "Clear [F5]"), 0, wxALL, 4);
    top->Add(row, 0, wxALIGN_CENTRE_HORIZONTAL | wxTOP, 8);

    auto* closing = new wxBoxSizer(wxHORIZONTAL);
    closing->Add(new wxButton(this, wxID_OK, "Save Data to Form [F2]"), 0, wxALL, 4);
    closing->Add(new wxButton(this, wxID_CANCEL, "Cancel [Esc]"), 0, wxALL, 4);
    top->Add(closing, 0, wxALIGN_CENTRE_HORIZONTAL | wxBOTTOM, 8);

    SetSizerAndFit(top);
    CentreOnParent();
}

void CCorrosionGaugeTestDlg::StartPolling()
{
    // Without a unit in data mode the dialog stays idle: nothing to poll,
    // and the inspector is told why no depth shows.
    if (!m_link.Reconnect() || !m_link.SetDataMode(true))
    {
        m_hint->SetLabel(ToWx("No Quillon unit answered on " + m_link.GetPortName() +
                              ".\nCheck that it is switched on and connected (and the "
                              "Quillon port in the settings), then open this window again."));
        m_hint->Wrap(m_depthLabel->GetSize().GetWidth());
        GetSizer()->SetSizeHints(this);
        return;
    }
    m_pPoller = std::make_unique<CQuillonPoller>(
        m_link,
        [this](const CQuillonPoller::Reading& reading)
        { CallAfter([this, reading] { OnReading(reading); }); },
        kTimerMs);
    m_pPoller->Start();
}

void CCorrosionGaugeTestDlg::StopPolling()
{
    m_pPoller.reset();
}

CString CCorrosionGaugeTestDlg::FormatDepth(double inches, int qdUnits)
{
    CString text;
    if (qdUnits == 0)
        text.Format("%.3fin", inches);
    else
        text.Format("%.2fmm", inches * kMillimetresPerInch);
    return text;
}

CString CCorrosionGaugeTestDlg::GetRecordedMeasurements() const
{
    return FromWx(m_recorded->GetValue());
}

void CCorrosionGaugeTestDlg::SetRecordedMeasurements(const CString& text)
{
    m_recorded->ChangeValue(ToWx(text));
}

CString CCorrosionGaugeTestDlg::GetHintText() const
{
    return FromWx(m_hint->GetLabel());
}

CString CCorrosionGaugeTestDlg::GetDepthText() const
{
    return FromWx(m_depthLabel->GetLabel());
}

void CCorrosionGaugeTestDlg::AppendMeasurement(double inches)
{
    // The edit's own text first, so that what the inspector typed stays.
    CString text = GetRecordedMeasurements();
    if (!text.IsEmpty())
        text += ", ";
    text += FormatDepth(inches, m_qdUnits);
    SetRecordedMeasurements(text);
    m_recorded->SetFocus();
    m_recorded->SetInsertionPointEnd();
    m_recorded->ShowPosition(m_recorded->GetLastPosition());
}

void CCorrosionGaugeTestDlg::OnReading(const CQuillonPoller::Reading& reading)
{
    if (reading.m_bLineLost)
    {
        OnUnitLost(reading.m_strError.IsEmpty() ? CString(kLostConnection) : reading.m_strError);
        return;
    }
    if (!reading.m_bOk)
    {
        m_depthLabel->SetLabel(kLostConnection);
        // Told once for each time the unit falls silent.
        if (++m_nSilentPolls == kSilentPollsReported)
            AfxMessageBox(kNoAnswer, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_nSilentPolls = 0;
    double depth = reading.m_dDepth;
    if (reading.m_bTriggered)
    {
        AppendMeasurement(reading.m_dCapturedDepth);
        depth = reading.m_dCapturedDepth;
    }
    m_depthLabel->SetLabel(ToWx("Depth: " + FormatDepth(depth, m_qdUnits)));
}

void CCorrosionGaugeTestDlg::OnUnitLost(const CString& message)
{
    // The poller has ended; the port goes too, so that the unit is
    // connected afresh the next time the dialog opens.
    StopPolling();
    m_link.Close();
    m_depthLabel->SetLabel(kLostConnection);
    AfxMessageBox(message, MB_OK | MB_ICONERROR);
}

void CCorrosionGaugeTestDlg::OnMeasure()
{
    // A fresh reading of the unit, not the last poll's: a probe that moves
    // between the poll and the key press records where it is now.
    const CQuillonPoller::Reading reading =
        m_pPoller ? m_pPoller->ReadNow() : CQuillonPoller::Reading();
    if (!reading.m_bOk)
    {
        AfxMessageBox(CQuillonPoller::NoDepthMessage(reading), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_depthLabel->SetLabel(ToWx("Depth: " + FormatDepth(reading.m_dDepth, m_qdUnits)));
    AppendMeasurement(reading.m_dDepth);
}

void CCorrosionGaugeTestDlg::OnSetZero()
{
    if (m_pPoller)
        m_pPoller->Post([](CQuillonLink& link) { link.SendA(); });
}

void CCorrosionGaugeTestDlg::OnClear()
{
    SetRecordedMeasurements(CString());
}

void CCorrosionGaugeTestDlg::OnCancel()
{
    if (!GetRecordedMeasurements().IsEmpty())
    {
        switch (AfxMessageBox(kUnsavedQuestion, MB_YESNOCANCEL | MB_ICONEXCLAMATION))
        {
        case IDYES:
            EndDialog(wxID_OK);
            return;
        case IDNO:
            break;
        default:
            return;
        }
    }
    EndDialog(wxID_CANCEL);
}
