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
// Arial in a character cell 24 pixels high (an em of about 21.5 pixels at
// 96 dots an inch), of weight 500.
constexpr int kDepthFontPoints = 16;
constexpr int kDepthFontWeight = 500;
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
    m_depthLabel->SetFont(
        wxFont(wxFontInfo(kDepthFontPoints).FaceName("Arial").Weight(kDepthFontWeight)));
    current->Add(m_depthLabel, 0, wxALL | wxEXPAND, 8);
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
    // Without a unit in data mode the dialog stays idle (the link has said
    // what it found).
    if (!m_link.Reconnect() || !m_link.SetDataMode(true))
        return;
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
        OnUnitLost(reading.m_strError);
        return;
    }
    // A failed read leaves the label as it was.
    if (!reading.m_bOk)
        return;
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
    // connected afresh the next time the dialog opens. The link's message
    // for the command it could not send is told once, not at every poll.
    StopPolling();
    m_link.Close();
    if (!message.IsEmpty())
        AfxMessageBox(message, MB_OK | MB_ICONERROR);
}

void CCorrosionGaugeTestDlg::OnMeasure()
{
    if (IsPolling())
    {
        // A fresh reading of the unit, not the last poll's: a probe that
        // moves between the poll and the key press records where it is now.
        // The poller's thread asks, quietly; a command that could not be
        // sent comes back with the link's message, told here.
        const CQuillonPoller::Reading reading = m_pPoller->ReadNow();
        if (reading.m_bOk)
            AppendMeasurement(reading.m_dDepth);
        else if (!reading.m_strError.IsEmpty())
            AfxMessageBox(reading.m_strError, MB_OK | MB_ICONERROR);
        return;
    }
    // Idle (no unit in data mode at the start, or its line was lost): the
    // link itself asks, connecting first when its port is closed, and says
    // what failed.
    double depth = 0.0;
    bool captured = false;
    if (m_link.DecodeDepthData(depth, captured))
        AppendMeasurement(depth);
}

void CCorrosionGaugeTestDlg::OnSetZero()
{
    // While the poller runs, only its thread talks to the link.
    if (IsPolling())
        m_pPoller->Post([](CQuillonLink& link) { link.SendA(); });
    else
        m_link.SendA();
}

void CCorrosionGaugeTestDlg::OnClear()
{
    SetRecordedMeasurements(CString());
}
