#include "instruments/ui/CalWizardAccelerometerCalErrorDlg.h"

#include "instruments/ui/DrawnWindow.h"
#include "instruments/ui/InstrumentPictures.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
constexpr int kTextWidth = 360;
constexpr int kMagneticAccelType = 3;
} // namespace

CCalWizardAccelerometerCalErrorDlg::CCalWizardAccelerometerCalErrorDlg(wxWindow* parent)
    : CDialog(parent, "Problem with probe calibration")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_message = new wxStaticText(this, wxID_ANY, wxEmptyString);
    top->Add(m_message, 0, wxALL | wxEXPAND, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_picture = new CDrawnWindow(this, wxID_ANY, wxSize(240, 130));
    row->Add(m_picture, 0, wxRIGHT, 10);
    m_ranges = new wxStaticText(this, wxID_ANY, wxEmptyString);
    row->Add(m_ranges, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    top->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizer(top);
}

CCalWizardAccelerometerCalErrorDlg::Picture CCalWizardAccelerometerCalErrorDlg::GetPicture() const
{
    if (m_nDisconnected != 0)
        return Picture::Unplugged;
    return m_nProbeAccelType == kMagneticAccelType ? Picture::Magnetic : Picture::Level;
}

CString CCalWizardAccelerometerCalErrorDlg::GetRangeLines() const
{
    CString lines;
    lines.Format("X Axis Min/Max: %d, %d\nX Range: %d\nY Axis Min/Max: %d, %d\nY Range: %d",
                 m_nXMin, m_nXMax, m_nXMax - m_nXMin, m_nYMin, m_nYMax, m_nYMax - m_nYMin);
    return lines;
}

BOOL CCalWizardAccelerometerCalErrorDlg::OnInitDialog()
{
    m_message->SetLabel(ToWx(m_strMessage));
    m_message->Wrap(kTextWidth + 250);
    m_ranges->SetLabel(ToWx(GetRangeLines()));
    switch (GetPicture())
    {
    case Picture::Unplugged:
        m_picture->SetPainter(&InstrumentPictures::DrawProbeUnplugged);
        break;
    case Picture::Magnetic:
        m_picture->SetPainter(&InstrumentPictures::DrawMagneticProbe);
        break;
    case Picture::Level:
        m_picture->SetPainter(&InstrumentPictures::DrawProbeLevel);
        break;
    }
    Fit();
    CentreOnParent();
    return CDialog::OnInitDialog();
}
