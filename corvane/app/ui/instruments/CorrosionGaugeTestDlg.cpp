/*
 * A dialog that reads corrosion depth from the external probe over CQuillonLink. Once the link
 * reconnects in data mode, a timer polls it and shows the live depth. Each reading the unit
 * reports as captured is appended to an editable list. Measure appends the current reading by
 * hand, Set Zero calls SendA and Clear empties the list. The list text, including any edits the
 * inspector typed, is what GetRecordedMeasurements returns.
 */
#include "instruments/CorrosionGaugeTestDlg.h"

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
} // namespace

CCorrosionGaugeTestDlg::CCorrosionGaugeTestDlg(wxWindow* parent, CQuillonLink& link, int qdUnits)
    : wxDialog(parent, wxID_ANY, "Quillon External Probe"), m_link(link), m_qdUnits(qdUnits),
      m_timer(this, kTimerId)
{
    BuildControls();
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { OnTimerTick(); }, kTimerId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetZero(); }, kIdSetZero);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnMeasure(); }, kIdMeasure);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); }, kIdClear);

    // F4, F6 and F5 run the same commands as the buttons, and F2 acts as the Save button.
    wxAcceleratorEntry keys[] = {
        {wxACCEL_NORMAL, WXK_F4, kIdSetZero},
        {wxACCEL_NORMAL, WXK_F6, kIdMeasure},
        {wxACCEL_NORMAL, WXK_F5, kIdClear},
        {wxACCEL_NORMAL, WXK_F2, wxID_OK},
    };
    // Polling starts only after the controls exist, since each tick writes to the label and the
    // list.
    SetAcceleratorTable(wxAcceleratorTable(std::size(keys), keys));
    StartPolling();
}

CCorrosionGaugeTestDlg::~CCorrosionGaugeTestDlg()
{
    // Stops polling so that no tick reaches a dialog being destroyed.
    m_timer.Stop();
}

void CCorrosionGaugeTestDlg::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* current = new wxStaticBoxSizer(wxVERTICAL, this, "Current Depth");
    m_depthLabel = new wxStaticText(current->GetStaticBox(), wxID_ANY, "Depth: ---",
                                    wxDefaultPosition, wxSize(320, -1), wxALIGN_CENTRE_HORIZONTAL);
    m_depthLabel->SetFont(wxFont(wxFontInfo(kDepthFontPoints).FaceName("Arial").Bold()));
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
    // Without a unit in data mode the dialog stays idle: nothing to poll.
    if (m_link.Reconnect() && m_link.SetDataMode(true))
        m_timer.Start(kTimerMs);
}

CString CCorrosionGaugeTestDlg::FormatDepth(double inches, int qdUnits)
{
    CString text;
    // qdUnits 0 shows inches to three decimals, so 0.1234 gives "0.123in". Any other value
    // converts to millimetres through kMillimetresPerInch, with two decimals.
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
    // The separator goes in only between readings, so two captures read "0.120in, 0.118in".
    if (!text.IsEmpty())
        text += ", ";
    text += FormatDepth(inches, m_qdUnits);
    SetRecordedMeasurements(text);
    // Focus and caret move to the end, and the text scrolls so the newest reading is in view.
    m_recorded->SetFocus();
    m_recorded->SetInsertionPointEnd();
    m_recorded->ShowPosition(m_recorded->GetLastPosition());
}

void CCorrosionGaugeTestDlg::OnTimerTick()
{
    // A closed link, or data that does not decode, leaves the label as it was.
    if (!m_link.IsOpen())
        return;
    double depth = 0.0;
    bool captured = false;
    if (!m_link.DecodeDepthData(depth, captured))
        return;
    // For a captured reading, ReadG supplies the depth that is stored and shown. If ReadG fails,
    // only the live depth is shown and nothing is appended.
    if (captured)
    {
        double capturedDepth = 0.0;
        if (m_link.ReadG(capturedDepth))
        {
            AppendMeasurement(capturedDepth);
            depth = capturedDepth;
        }
    }
    m_depthLabel->SetLabel(ToWx("Depth: " + FormatDepth(depth, m_qdUnits)));
}

void CCorrosionGaugeTestDlg::OnMeasure()
{
    double depth = 0.0;
    bool captured = false;
    // Appends the decoded depth whether or not the unit marked it captured; data that does not
    // decode appends nothing.
    if (m_link.DecodeDepthData(depth, captured))
        AppendMeasurement(depth);
}

void CCorrosionGaugeTestDlg::OnSetZero()
{
    m_link.SendA();
}

void CCorrosionGaugeTestDlg::OnClear()
{
    SetRecordedMeasurements(CString());
}
