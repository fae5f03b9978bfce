#include "instruments/ui/CalWizCalPrep.h"

#include "base/MessageBox.h"
#include "document/CorvaneDoc.h"
#include "instruments/ui/CalWizPage.h"
#include "instruments/ui/CalibrationWizardHost.h"
#include "instruments/ui/DrawnWindow.h"
#include "instruments/ui/InstrumentPictures.h"
#include "instruments/ui/ProbeTypes.h"
#include "registry/WinApp.h"
#include "ui/DataExchange.h"
#include "ui/PropertySheet.h"
#include "ui/WxText.h"

#include <algorithm>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// The drop-down button and the padding around the text of a choice.
constexpr int kChoiceButtonWidth = 56;

CString ProbeEntry(int probeType)
{
    CString entry;
    entry.Format("ProbeType%d", probeType);
    return entry;
}

CString ReadSerial(const char* section, int probeType)
{
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->GetProfileString(section, ProbeEntry(probeType), "") : CString();
}

void WriteSerial(const char* section, int probeType, const CString& serial)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(section, ProbeEntry(probeType), serial);
}

} // namespace

CCalWizCalPrep::CCalWizCalPrep(CCorvaneDoc& document, ICalibrationWizardHost& host)
    : CPropertyPage("Calibration preparation step"), m_document(document), m_host(host)
{
}

void CCalWizCalPrep::OnCreatePage()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    CalWizPage::AddParagraph(
        this, column,
        "Please thread the probe into a calibration ring until the end of the probe is flush "
        "with the opposite side of the ring. \n\nNext, turn the probe counter clock wise two "
        "turns into position marked 'B' (non-crack position) and click 'Next' to calibrate the "
        "probe.");

    // Where a database guards its inspectors, only listed names may be chosen.
    const bool listOnly = m_host.IsDatabaseOpen() && m_host.HasDeleteButtonPassword();
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Inspected by"), 0, wxALIGN_CENTER_VERTICAL);
    m_inspectors = new wxComboBox(this, kIdInspectedBy, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, 0, nullptr, listOnly ? wxCB_READONLY : 0);
    grid->Add(m_inspectors, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Probe Type"), 0, wxALIGN_CENTER_VERTICAL);
    m_probeTypes = new wxChoice(this, kIdProbeType);
    // The list is filled when the page is first shown: it is as wide as its
    // longest probe name from the start, so no name is cut.
    int widest = 0;
    for (const CProbeTypeName& type : ProbeTypes::kList)
        widest = std::max(widest, m_probeTypes->GetTextExtent(ToWx(type.m_pszName)).x);
    m_probeTypes->SetMinSize(wxSize(widest + kChoiceButtonWidth, -1));
    grid->Add(m_probeTypes, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Probe Serial #"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdProbeSerial), 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Cal. Std. Serial #"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdCalStdSerial), 1, wxEXPAND);
    column->Add(grid, 0, wxEXPAND);
    CalWizPage::Arrange(
        this,
        new CDrawnWindow(this, wxID_ANY, wxSize(220, 200), &InstrumentPictures::DrawProbeInRing),
        column);

    m_probeTypes->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnProbeTypeChanged(); });
}

BOOL CCalWizCalPrep::OnInitDialog()
{
    for (const CProbeTypeName& type : ProbeTypes::kList)
        m_probeTypes->Append(ToWx(type.m_pszName),
                             reinterpret_cast<void*>(static_cast<intptr_t>(type.m_nStringId)));
    return CPropertyPage::OnInitDialog();
}

void CCalWizCalPrep::FillInspectors()
{
    m_inspectors->Clear();
    for (const CInspectorEntry& inspector : m_host.GetInspectors())
        m_inspectors->Append(ToWx(inspector.m_strName),
                             reinterpret_cast<void*>(static_cast<intptr_t>(inspector.m_nID)));
}

BOOL CCalWizCalPrep::OnSetActive()
{
    GetSheet()->SetWizardButtons(PSWIZB_NEXT);
    if (m_host.IsDatabaseOpen())
        FillInspectors();

    // Under automation, and in the testing modes, the page opens filled in
    // from the document; otherwise it waits for the probe type to be chosen,
    // and choosing it fills in that probe's serial numbers.
    const int mode = m_host.GetTestingMode();
    const bool automated = m_host.IsAutomationStarted();
    if (automated || (mode >= 1 && mode <= 3))
    {
        if (!SelectDocumentInspector() && automated)
            m_strInspectorName = m_document.m_strInspectorName;
        m_nProbeType = m_document.m_nProbeID;
        m_probeTypes->SetSelection(ProbeTypeRow(m_nProbeType));
        if (mode != 3)
            m_strCalStdSerialNumber = ReadSerial(kCalStdSerialSection, m_nProbeType);
        if (mode == 2 || mode == 3)
            m_strProbeSerialNumber = ReadSerial(kProbeSerialSection, m_nProbeType);
        UpdateData(FALSE);
    }
    if (mode == 1)
        CallAfter([this] { FindWindow(kIdProbeSerial)->SetFocus(); });
    else if (mode == 3)
        CallAfter([this] { FindWindow(kIdCalStdSerial)->SetFocus(); });
    return TRUE;
}

bool CCalWizCalPrep::SelectDocumentInspector()
{
    const int row = m_inspectors->FindString(ToWx(m_document.m_strInspectorName), true);
    if (row == wxNOT_FOUND)
        return false;
    m_inspectors->SetSelection(row);
    m_strInspectorName = m_document.m_strInspectorName;
    return true;
}

int CCalWizCalPrep::ProbeTypeRow(int probeType) const
{
    for (unsigned i = 0; i < m_probeTypes->GetCount(); ++i)
        if (reinterpret_cast<intptr_t>(m_probeTypes->GetClientData(i)) == probeType)
            return static_cast<int>(i);
    return wxNOT_FOUND;
}

void CCalWizCalPrep::SelectProbeType(int probeType)
{
    m_probeTypes->SetSelection(ProbeTypeRow(probeType));
    if (m_probeTypes->GetSelection() != wxNOT_FOUND)
        OnProbeTypeChanged();
}

void CCalWizCalPrep::OnProbeTypeChanged()
{
    const int row = m_probeTypes->GetSelection();
    m_nProbeType =
        row == wxNOT_FOUND
            ? 0
            : static_cast<int>(reinterpret_cast<intptr_t>(m_probeTypes->GetClientData(row)));
    LoadSerialNumbers();
}

void CCalWizCalPrep::LoadSerialNumbers()
{
    m_strProbeSerialNumber = ReadSerial(kProbeSerialSection, m_nProbeType);
    m_strCalStdSerialNumber = ReadSerial(kCalStdSerialSection, m_nProbeType);
    SetControlText(FindWindow(kIdProbeSerial), m_strProbeSerialNumber);
    SetControlText(FindWindow(kIdCalStdSerial), m_strCalStdSerialNumber);
}

void CCalWizCalPrep::CheckForbidden(CDataExchange* pDX, const CString& value)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    if (value.FindOneOf(kForbiddenCharacters) < 0)
        return;
    AfxMessageBox(CString("Please don't use any special characters '") + kForbiddenCharacters +
                      "' in inspected by field.",
                  MB_ICONEXCLAMATION);
    pDX->Fail();
}

void CCalWizCalPrep::DoDataExchange(CDataExchange* pDX)
{
    // The probe-type list is not exchanged: its selection is the inspector's
    // choice (or the document's, where the page opens filled in), and
    // choosing stores the type.
    DDX_CBString(pDX, kIdInspectedBy, m_strInspectorName);
    CheckForbidden(pDX, m_strInspectorName);
    DDX_Text(pDX, kIdProbeSerial, m_strProbeSerialNumber);
    CheckForbidden(pDX, m_strProbeSerialNumber);
    DDX_Text(pDX, kIdCalStdSerial, m_strCalStdSerialNumber);
}

void CCalWizCalPrep::TakeInspector()
{
    CInspectorEntry inspector;
    bool added = false;
    const bool known = m_host.FindOrAddInspector(m_strInspectorName, inspector, added);
    if (known && !added)
    {
        m_document.m_nInspectorID = inspector.m_nID;
        m_document.m_strInspectorName = inspector.m_strName;
        m_document.m_strCalibratedBy = inspector.m_strName;
        m_document.m_strPSIInspectorNumber = inspector.m_strPSINumber;
        return;
    }
    // An inspector that could not be looked up or added keeps id 0, as
    // before a database is chosen.
    const int id = known ? inspector.m_nID : 0;
    m_document.m_nInspectorID = id;
    m_document.m_strInspectorName = m_strInspectorName;
    m_document.m_strCalibratedBy = m_strInspectorName;
    m_document.m_strPSIInspectorNumber.Empty();
    const int row = m_inspectors->Append(ToWx(m_strInspectorName),
                                         reinterpret_cast<void*>(static_cast<intptr_t>(id)));
    m_inspectors->SetSelection(row);
    m_host.AddInspectorToInfoPane(id, m_strInspectorName);
}

LRESULT CCalWizCalPrep::OnWizardNext()
{
    if (!UpdateData(TRUE))
        return -1;
    m_strInspectorName.Trim();
    if (m_strInspectorName.IsEmpty())
    {
        AfxMessageBox(
            "Please enter the inspected by name, this field is mandatory for calibration.");
        m_inspectors->SetFocus();
        return -1;
    }
    if (m_nProbeType == 0 || m_probeTypes->GetSelection() == wxNOT_FOUND)
    {
        AfxMessageBox("Please enter the probe type currently connected to Corvane, this field is "
                      "mandatory for calibration.");
        m_probeTypes->SetFocus();
        return -1;
    }
    // The new inspection below replaces the open one: a recording not saved
    // yet is offered for saving first, before this page changes anything of
    // it. Cancel stays on the page.
    if (!m_host.SaveModifiedDocument(m_document))
        return -1;
    m_document.m_nProbeID = m_nProbeType;
    m_document.m_strProbeSerialNumber = m_strProbeSerialNumber;
    m_document.m_strCalStdSerialNumber = m_strCalStdSerialNumber;
    WriteSerial(kProbeSerialSection, m_nProbeType, m_strProbeSerialNumber);
    WriteSerial(kCalStdSerialSection, m_nProbeType, m_strCalStdSerialNumber);
    if (m_host.IsDatabaseOpen())
    {
        TakeInspector();
    }
    else
    {
        m_document.m_strInspectorName = m_strInspectorName;
        m_document.m_strCalibratedBy = m_strInspectorName;
    }
    // A new inspection takes the port settings again, which closes the port:
    // an acquisition still reading from it (live since an earlier
    // calibration) is stopped first.
    if (m_document.IsAcquisitionThreadRunning())
        m_document.StopAcquisition();
    m_document.OnNewDocument();
    return 0;
}
