/*
 * Lays out the measurement description dialog and moves a CQDMeasurement's values into and out of
 * it. OnInitDialog fills the depth, unit, both code choices, the description and the picture from
 * m_pMeasurement. OnOK writes back only the description, condition and location, and leaves the
 * measurement untouched if the exchange fails. The condition and location choices carry each code
 * as client data, so the code written back never depends on an item's position.
 */
#include "forms/ui/QDMeasurementDlg.h"

#include "forms/records/QDMeasurement.h"
#include "forms/ui/FrameImage.h"
#include "ui/DataExchange.h"
#include "ui/WxText.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Every code of a table with its text, the measurement's selected (none
// for a code outside the table).
void FillCodes(wxChoice* choice, int count, CString (*text)(int), int selected)
{
    // Each item's client data is its code, which TakeCode reads back. A selected code outside
    // 0..count-1 matches no item, so the choice opens with nothing selected.
    choice->Clear();
    for (int code = 0; code < count; ++code)
    {
        const int item =
            choice->Append(ToWx(text(code)), reinterpret_cast<void*>(static_cast<intptr_t>(code)));
        if (code == selected)
            choice->SetSelection(item);
    }
}

// The chosen item's code into `code`; unchanged without a choice.
void TakeCode(wxChoice* choice, int& code)
{
    const int item = choice->GetSelection();
    // With no selection the measurement keeps its previous code, e.g. a location outside the table
    // stays as stored unless the user picks one.
    if (item != wxNOT_FOUND)
        code = static_cast<int>(reinterpret_cast<intptr_t>(choice->GetClientData(item)));
}
} // namespace

CQDMeasurementDlg::CQDMeasurementDlg(wxWindow* parent) : CDialog(parent, "Measurement Description")
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* pictureBox = new wxStaticBoxSizer(wxVERTICAL, this, "Measurement Image");
    pictureBox->Add(new wxStaticBitmap(pictureBox->GetStaticBox(), IDC_PICTURE, wxNullBitmap,
                                       wxDefaultPosition, wxSize(kPictureWidth, kPictureHeight)),
                    0, wxALL, 4);
    top->Add(pictureBox, 0, wxALL, 6);
    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxStaticBoxSizer(wxVERTICAL, this, "Enter Measurement Description");
    wxWindow* box = fields->GetStaticBox();
    // Two columns: a label, then its control.
    auto* rows = new wxFlexGridSizer(2, 4, 8);
    rows->Add(new wxStaticText(box, wxID_ANY, "Depth"), 0, wxALIGN_CENTER_VERTICAL);
    auto* depthRow = new wxBoxSizer(wxHORIZONTAL);
    depthRow->Add(new wxTextCtrl(box, IDC_DEPTH, "", wxDefaultPosition, wxSize(80, -1)));
    // The unit label has an id so DoDataExchange can set it to "in" or "mm".
    depthRow->Add(new wxStaticText(box, IDC_UNIT, "in"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
    rows->Add(depthRow);
    rows->Add(new wxStaticText(box, wxID_ANY, "Condition"), 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(new wxChoice(box, IDC_CONDITION, wxDefaultPosition, wxSize(160, -1)));
    rows->Add(new wxStaticText(box, wxID_ANY, "Location"), 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(new wxChoice(box, IDC_LOCATION, wxDefaultPosition, wxSize(160, -1)));
    fields->Add(rows, 0, wxALL, 4);
    fields->Add(new wxStaticText(box, wxID_ANY, "Description (optional)"), 0, wxLEFT, 4);
    fields->Add(new wxTextCtrl(box, IDC_DESCRIPTION, "", wxDefaultPosition, wxSize(240, -1)), 0,
                wxALL | wxEXPAND, 4);
    right->Add(fields, 0, wxALL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    right->Add(buttons, 0, wxALIGN_RIGHT);
    top->Add(right);
    SetSizerAndFit(top);
}

BOOL CQDMeasurementDlg::OnInitDialog()
{
    // Without a measurement every field stays empty and both choices have no items.
    if (m_pMeasurement != nullptr)
    {
        const CQDMeasurement& measurement = *m_pMeasurement;
        // The depth box is disabled unless m_bDepthEditable was set before the dialog is shown.
        FindWindow(IDC_DEPTH)->Enable(m_bDepthEditable);
        m_strDepth = measurement.FormatDepthValue();
        m_strUnit = measurement.m_metric ? "mm" : "in";
        FillCodes(static_cast<wxChoice*>(FindWindow(IDC_LOCATION)), CQDMeasurement::kLocationCount,
                  &CQDMeasurement::LocationText, measurement.m_location);
        FillCodes(static_cast<wxChoice*>(FindWindow(IDC_CONDITION)),
                  CQDMeasurement::kConditionCount, &CQDMeasurement::ConditionText,
                  measurement.m_condition);
        m_strDescription = measurement.m_strDescription;
        // Without a picture the control stays empty; one that does not
        // decode says why in its place.
        CString why;
        const wxImage image = MeasurementImage(measurement, &why);
        auto* picture = static_cast<wxStaticBitmap*>(FindWindow(IDC_PICTURE));
        // A decoded picture is scaled to kPictureWidth by kPictureHeight with bicubic quality.
        if (image.IsOk())
            picture->SetBitmap(
                wxBitmap(image.Scale(kPictureWidth, kPictureHeight, wxIMAGE_QUALITY_BICUBIC)));
        else if (measurement.GetPicture() || measurement.GetUndecodedPicture())
            picture->SetBitmap(PlaceholderPicture(kPictureWidth, kPictureHeight, why));
    }
    // The base call comes after the members are set, so any data exchange it makes carries their
    // values into the controls.
    CDialog::OnInitDialog();
    if (m_bDepthEditable)
        FindWindow(IDC_DEPTH)->SetFocus();
    return TRUE;
}

void CQDMeasurementDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_UNIT, m_strUnit);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_DEPTH, m_strDepth);
}

// A failed exchange keeps the dialog open and the measurement unchanged. The depth is not written
// back; only the description and the two codes are.
void CQDMeasurementDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_pMeasurement != nullptr)
    {
        m_pMeasurement->m_strDescription = m_strDescription;
        TakeCode(static_cast<wxChoice*>(FindWindow(IDC_CONDITION)), m_pMeasurement->m_condition);
        TakeCode(static_cast<wxChoice*>(FindWindow(IDC_LOCATION)), m_pMeasurement->m_location);
    }
    EndDialog(IDOK);
}
