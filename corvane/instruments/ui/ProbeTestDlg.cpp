/*
 * Runs a live probe test. OnInitDialog calls Start, which connects the link and stops the
 * document's acquisition before starting a 100 ms timer; any failure goes through Close, which
 * stops the timer, shows the message and posts the end of the dialog. Each tick reads four values
 * and keeps the last three as T1X, T1Y and T2. It turns both T1 values into percentages of T2,
 * stores them in each axis's 20-slot ring and widens that axis's minimum and maximum. Describe
 * then turns each axis into text, and UpdateData(FALSE) shows it all. Reset Range only clears a
 * flag, so the next reading starts a new range.
 */
#include "instruments/ui/ProbeTestDlg.h"

#include "base/MessageBox.h"
#include "document/CorvaneDoc.h"
#include "instruments/CorvaneLink.h"
#include "ui/DataExchange.h"

#include <cmath>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CProbeTestDlg::CProbeTestDlg(wxWindow* parent, CCorvaneDoc& document, CCorvaneLink& link)
    : CDialog(parent, "Probe Test"), m_document(document), m_link(link), m_timer(this, kTimerId)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 12);
    // Each T value gets a caption and a value label whose id DoDataExchange binds.
    for (const auto& [id, label] : {std::pair{kIdT1X, "T1X:"}, {kIdT1Y, "T1Y:"}, {kIdT2, "T2:"}})
    {
        grid->Add(new wxStaticText(this, wxID_ANY, label));
        grid->Add(new wxStaticText(this, id, "0", wxDefaultPosition, wxSize(120, -1)));
    }
    top->Add(grid, 0, wxALL, 10);
    for (int id : {kIdXText, kIdYText, kIdXRangeText, kIdYRangeText})
        top->Add(new wxStaticText(this, id, wxEmptyString, wxDefaultPosition, wxSize(320, -1)), 0,
                 wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdResetRange, "Reset Range"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(top);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { OnTimerTick(); }, kTimerId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnResetRange(); }, kIdResetRange);
}

CProbeTestDlg::~CProbeTestDlg()
{
    m_timer.Stop();
}

void CProbeTestDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, kIdT1X, m_nT1X);
    DDX_Text(pDX, kIdT1Y, m_nT1Y);
    DDX_Text(pDX, kIdT2, m_nT2);
    DDX_Text(pDX, kIdXText, m_strX);
    DDX_Text(pDX, kIdYText, m_strY);
    DDX_Text(pDX, kIdXRangeText, m_strXRange);
    DDX_Text(pDX, kIdYRangeText, m_strYRange);
}

BOOL CProbeTestDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    Start();
    return TRUE;
}

void CProbeTestDlg::Close(const char* message)
{
    m_timer.Stop();
    AfxMessageBox(message);
    // Posted: the dialog may still be opening.
    CallAfter([this] { EndDialog(IDCANCEL); });
}

bool CProbeTestDlg::Start()
{
    if (!m_link.Connect(true, false, false))
    {
        Close("Could not connect to Corvane.");
        return false;
    }
    if (!m_document.StopAcquisition())
    {
        Close("Could not stop Corvane data acquisition stream.");
        return false;
    }
    m_timer.Start(kTimerMs);
    return true;
}

void CProbeTestDlg::Describe(const Axis& axis, const char* name, CString& text, CString& range)
{
    double sum = 0.0;
    for (double value : axis.ring)
        sum += value;
    // The mean covers all kRingSize slots, so until twenty readings have arrived the zero-filled
    // slots count in it too.
    const double average = sum * (1.0 / kRingSize);
    double squares = 0.0;
    for (double value : axis.ring)
        squares += (value - average) * (value - average);
    // This is the sample deviation, dividing by kRingSize - 1 = 19.
    const double deviation = std::sqrt(squares * (1.0 / (kRingSize - 1)));
    text.Format("%s: %.2f +/- %.2f", name, average, deviation);
    const double width = axis.maximum - axis.minimum;
    // Identical readings give a deviation of exactly 0, shown as INF instead of divided; otherwise
    // a range of 4.0 over a deviation of 2.0 shows 2.0.
    if (deviation == 0.0)
        range.Format("%s Range: %.2f, Range/STDEV: INF", name, width);
    else
        range.Format("%s Range: %.2f, Range/STDEV: %.1f", name, width, width / deviation);
}

void CProbeTestDlg::OnTimerTick()
{
    // The link's message for a failed reading lets the timer fire again
    // under it: no reading starts while one is out.
    m_timer.Stop();
    DWORD values[4] = {};
    if (!m_link.ReadProbeValues(values))
    {
        Close("Lost connection to Corvane.");
        return;
    }
    // The timer restarts only after a good read; a failed read leaves it stopped while Close ends
    // the dialog.
    m_timer.Start(kTimerMs);
    m_nT1X = static_cast<int>(values[1]);
    m_nT1Y = static_cast<int>(values[2]);
    m_nT2 = static_cast<int>(values[3]);
    // A T2 of 0 gives infinite values, and the statistics show them as they
    // are: the line from the probe is what the test is to show.
    const double x = m_nT1X * 100.0 / m_nT2;
    const double y = m_nT1Y * 100.0 / m_nT2;
    // Both axes write the same slot, so their ring positions stay paired.
    m_x.ring[m_nRingPosition] = x;
    m_y.ring[m_nRingPosition] = y;
    for (auto [axis, value] : {std::pair{&m_x, x}, {&m_y, y}})
    {
        // The first reading after construction or Reset Range sets both ends; later readings can
        // move only one end per tick.
        if (!m_bRangeStarted)
        {
            axis->minimum = value;
            axis->maximum = value;
        }
        else if (value < axis->minimum)
            axis->minimum = value;
        else if (value > axis->maximum)
            axis->maximum = value;
    }
    m_bRangeStarted = true;
    // Position 19 wraps to 0, overwriting the oldest reading.
    m_nRingPosition = (m_nRingPosition + 1) % kRingSize;
    Describe(m_x, "X", m_strX, m_strXRange);
    Describe(m_y, "Y", m_strY, m_strYRange);
    UpdateData(FALSE);
}
