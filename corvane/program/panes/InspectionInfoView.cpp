/*
 * A scrolled form that shows and edits one inspection's header, with read-only result, alloy and
 * inspection date and a shortcut list below. OnUpdate copies the document's fields into the
 * members, and the load branch of DoDataExchange shows them. SaveHeader runs the save branch,
 * which checks the typed text and resolves the customer and inspector through
 * IInspectionInfoDatabase, adding them when new. Lists are filled on the first OnUpdate and in
 * OnInitialUpdate; a guard keeps any refill from marking the document modified. Tab and a typed
 * slash move through the editable fields in one fixed order.
 */
#include "program/panes/InspectionInfoView.h"

#include "base/MessageBox.h"
#include "document/CorvaneDoc.h"
#include "document/DataFolderRule.h"
#include "program/panes/IInspectionInfoDatabase.h"
#include "program/panes/SelectionCombo.h"
#include "program/rules/FileNameRule.h"
#include "signal/CylinderRules.h"
#include "signal/InspectionOutcome.h"
#include "ui/DataExchange.h"
#include "ui/WxText.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <iterator>

namespace
{

constexpr int kGap = 4;
// Width of the month edit; the year edit is 16 pixels wider.
constexpr int kDateEditWidth = 48;
// Day, abbreviated month name and four-digit year, then the 12-hour time with AM or PM.
constexpr const char* kInspectionDateFormat = "%d/%b/%Y, %I:%M%p";

// The shortcut list under the form: action and key.
constexpr const char* kShortcuts[][2] = {
    {"Calibration Wizard", "F4"}, {"Start Recording", "F6"},  {"Stop Recording", "F7"},
    {"Pass Inspection", "F10"},   {"Fail Inspection", "F11"}, {"New File", "F5"},
    {"Open File", "Ctrl-O"},      {"Save File", "F8"},        {"Print", "Ctrl-P"},
    {"Zoom In", "Page Up"},       {"Zoom Out", "Page Dn"},    {"Increase Baseline", "Home"},
    {"Decrease Baseline", "End"}, {"Switch View", "F2"},
};

constexpr int kDateFields[] = {
    CInspectionInfoView::IDC_MFG_MONTH,     CInspectionInfoView::IDC_MFG_YEAR,
    CInspectionInfoView::IDC_HYDRO_MONTH,   CInspectionInfoView::IDC_HYDRO_YEAR,
    CInspectionInfoView::IDC_LAST_CR_MONTH, CInspectionInfoView::IDC_LAST_CR_YEAR,
};

// The editable fields in form order. Tab and '/' move through this order, and EnableInputs locks
// exactly these, so the read-only result, alloy and inspection date are never touched.
constexpr int kInputControls[] = {
    CInspectionInfoView::IDC_CUSTOMER,        CInspectionInfoView::IDC_SERIAL_NUMBER,
    CInspectionInfoView::IDC_SPECIFICATION,   CInspectionInfoView::IDC_INSPECTOR,
    CInspectionInfoView::IDC_MFG_MONTH,       CInspectionInfoView::IDC_MFG_YEAR,
    CInspectionInfoView::IDC_HYDRO_MONTH,     CInspectionInfoView::IDC_HYDRO_YEAR,
    CInspectionInfoView::IDC_LAST_CR_GIVEN,   CInspectionInfoView::IDC_LAST_CR_MONTH,
    CInspectionInfoView::IDC_LAST_CR_YEAR,    CInspectionInfoView::IDC_MANUFACTURER,
    CInspectionInfoView::IDC_TRACKING_NUMBER,
};

// An inspection the hydro station entered holds that station's codes.
const char* ResultText(const CCorvaneDoc& document)
{
    using InspectionOutcome::Kind;
    // A non-zero m_nDataEntryByID tells Classify that the hydro station made the entry;
    // NotDetermined and any value the switch does not list fall through to the last return.
    switch (InspectionOutcome::Classify(document.m_nInspectionResult,
                                        document.m_nDataEntryByID != 0, document.m_nWorkflowFlags))
    {
    case Kind::Passed:
        return "Passed";
    case Kind::Failed:
        return "Failed";
    case Kind::Rejected:
        return "Rejected";
    case Kind::Condemned:
        return "Condemned";
    case Kind::NotApplicable:
        return "N/A";
    case Kind::NotDetermined:
        break;
    }
    return "Not determined";
}

// The month and year of a date, -1 for both when the date is not valid.
void SplitDate(const COleDateTime& date, int& month, int& year)
{
    // An invalid or null date gives -1, which the fields then show; SaveDates reads "-1" in both
    // hydro fields as a date still not given.
    if (date.GetStatus() == COleDateTime::valid)
    {
        month = date.GetMonth();
        year = date.GetYear();
    }
    else
    {
        month = -1;
        year = -1;
    }
}

// Every date the form stores is the first of its month at midnight, because the form holds only
// the month and year.
COleDateTime FirstOfMonth(int year, int month)
{
    COleDateTime date;
    date.SetDateTime(year, month, 1, 0, 0, 0);
    return date;
}

// The null status marks a date as not given, as opposed to a valid placeholder date, which
// LoadDates treats as given.
COleDateTime NullDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::null);
    return date;
}

// List items carry a record id in their client data as a pointer-sized integer, so nothing is
// allocated or freed: AsItemData(42) read back by ItemId gives 42.
int ItemId(wxComboBox* combo, int index)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(combo->GetClientData(index)));
}

void* AsItemData(int id)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(id));
}

// Marks the lists as being filled for as long as it lives.
class FillingLists
{
public:
    // Restores the earlier value rather than false, so a fill inside another fill keeps the flag
    // set until the outer one ends.
    explicit FillingLists(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FillingLists() { m_flag = m_old; }
    FillingLists(const FillingLists&) = delete;
    FillingLists& operator=(const FillingLists&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

// wxWANTS_CHARS and the char hook let the form see Tab before its controls do; scrolling is
// vertical only, in 10-pixel steps.
CInspectionInfoView::CInspectionInfoView(wxWindow* parent, int id,
                                         IInspectionInfoDatabase* database)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize,
                       wxVSCROLL | wxTAB_TRAVERSAL | wxWANTS_CHARS),
      m_pDatabase(database)
{
    CreateControls();
    SetScrollRate(0, 10);
    Bind(wxEVT_CHAR_HOOK, &CInspectionInfoView::OnCharHook, this);
}

CInspectionInfoView::~CInspectionInfoView() = default;

CCorvaneDoc* CInspectionInfoView::GetDocument() const
{
    return dynamic_cast<CCorvaneDoc*>(CView::GetDocument());
}

wxComboBox* CInspectionInfoView::GetCombo(int id) const
{
    return dynamic_cast<wxComboBox*>(FindWindow(id));
}

void CInspectionInfoView::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto addLabel = [&](const char* text)
    { top->Add(new wxStaticText(this, wxID_ANY, text), 0, wxLEFT | wxRIGHT | wxTOP, kGap); };
    auto addCombo = [&](const char* label, int id)
    {
        addLabel(label);
        // wxCB_SORT keeps each list alphabetical whatever order the database returns; both typing
        // and picking from the list count as a change.
        auto* combo = new wxComboBox(this, id, "", wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                     wxCB_DROPDOWN | wxCB_SORT);
        top->Add(combo, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);
        combo->Bind(wxEVT_TEXT, &CInspectionInfoView::OnFieldChanged, this);
        combo->Bind(wxEVT_COMBOBOX, &CInspectionInfoView::OnFieldChanged, this);
    };
    auto addEdit = [&](const char* label, int id, bool readOnly)
    {
        addLabel(label);
        auto* edit = new wxTextCtrl(this, id, "", wxDefaultPosition, wxDefaultSize,
                                    readOnly ? wxTE_READONLY : 0);
        top->Add(edit, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);
        // Read-only fields take the form's background and are never bound, so setting them never
        // marks the document modified.
        if (readOnly)
            edit->SetBackgroundColour(GetBackgroundColour());
        else
            edit->Bind(wxEVT_TEXT, &CInspectionInfoView::OnFieldChanged, this);
    };
    // A date group: its title is a text, or a window (the check box).
    auto addDate = [&](wxStaticBox* frame, int monthId, int yearId)
    {
        // The labels and edits are created as children of the group's static box, as wx requires
        // for controls placed inside one.
        auto* box = new wxStaticBoxSizer(frame, wxVERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (auto [label, id] : {std::pair{"Month", monthId}, std::pair{"Year", yearId}})
        {
            row->Add(new wxStaticText(frame, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                     kGap);
            auto* edit =
                new wxTextCtrl(frame, id, "", wxDefaultPosition,
                               wxSize(id == monthId ? kDateEditWidth : kDateEditWidth + 16, -1));
            edit->Bind(wxEVT_TEXT, &CInspectionInfoView::OnFieldChanged, this);
            // Both edits use OnDateFieldChar, so a slash typed in either one moves on to the next
            // field.
            edit->Bind(wxEVT_CHAR, &CInspectionInfoView::OnDateFieldChar, this);
            row->Add(edit, 0, wxRIGHT, 2 * kGap);
        }
        box->Add(row, 0, wxALL, kGap / 2);
        top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kGap);
    };

    addCombo("Customer", IDC_CUSTOMER);
    addEdit("Serial #", IDC_SERIAL_NUMBER, false);
    addCombo("Specification", IDC_SPECIFICATION);
    addCombo("Inspected by", IDC_INSPECTOR);
    addDate(new wxStaticBox(this, wxID_ANY, "Original Manufacturing Date"), IDC_MFG_MONTH,
            IDC_MFG_YEAR);
    addDate(new wxStaticBox(this, wxID_ANY, "Last Hydro"), IDC_HYDRO_MONTH, IDC_HYDRO_YEAR);
    // The check box is the group's title window, and it also takes '/' to move on; toggling it
    // enables the month and year, or disables and clears them.
    auto* lastCR = new wxCheckBox(this, IDC_LAST_CR_GIVEN, "Last Eddy Current Inspection");
    lastCR->Bind(wxEVT_CHECKBOX, &CInspectionInfoView::OnLastCRGiven, this);
    lastCR->Bind(wxEVT_CHAR, &CInspectionInfoView::OnDateFieldChar, this);
    addDate(new wxStaticBox(this, wxID_ANY, lastCR), IDC_LAST_CR_MONTH, IDC_LAST_CR_YEAR);
    addCombo("Manufacturer", IDC_MANUFACTURER);
    addEdit("Customer Tracking No.", IDC_TRACKING_NUMBER, false);
    addEdit("Inspection Results", IDC_RESULT, true);
    addEdit("Alloy", IDC_ALLOY, true);
    addEdit("Inspection Date", IDC_INSPECTION_DATE, true);

    auto* keys = new wxStaticBoxSizer(wxVERTICAL, this, "Short Cut Keys");
    // Two columns: the action, then its key.
    auto* grid = new wxFlexGridSizer(2, 2, 2 * kGap);
    for (const auto& shortcut : kShortcuts)
    {
        grid->Add(new wxStaticText(keys->GetStaticBox(), wxID_ANY, shortcut[0]));
        grid->Add(new wxStaticText(keys->GetStaticBox(), wxID_ANY, shortcut[1]));
    }
    keys->Add(grid, 0, wxALL, kGap);
    top->Add(keys, 0, wxEXPAND | wxALL, kGap);
    SetSizer(top);
    // FitInside sets the scrolled area to the sizer's minimum size, so the whole form can be
    // scrolled to, shortcut list included.
    FitInside();
}

// The inspector list becomes list-only when the database is open and its Settings hold the
// delete-button password row. The manufacturer list is filled here; the other three are filled on
// the first OnUpdate.
void CInspectionInfoView::OnInitialUpdate()
{
    SetInspectorsListOnly(m_pDatabase != nullptr && m_pDatabase->IsOpen() &&
                          m_pDatabase->HasDeleteButtonPassword());
    FillManufacturerCombo();
    CView::OnInitialUpdate();
}

void CInspectionInfoView::SetInspectorsListOnly(bool listOnly)
{
    // wx cannot change a combo box between a list and a field that takes
    // typing: it is made anew in the same place, with the same items, text
    // and state.
    wxComboBox* old = GetCombo(IDC_INSPECTOR);
    // When there is no combo, or it already has the style asked for, there is nothing to rebuild.
    if (old == nullptr || old->HasFlag(wxCB_READONLY) == listOnly)
        return;
    const wxString text = old->GetValue();
    // Created with wxID_ANY and given IDC_INSPECTOR only after the old combo is destroyed, so
    // FindWindow never meets two windows with that id.
    auto* combo = new wxComboBox(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                 (listOnly ? wxCB_READONLY : wxCB_DROPDOWN) | wxCB_SORT);
    for (unsigned i = 0; i < old->GetCount(); ++i)
        combo->Append(old->GetString(i), old->GetClientData(i));
    GetSizer()->Replace(old, combo);
    // The tab position and the sizer slot are taken from the old combo while it still exists.
    combo->MoveAfterInTabOrder(old);
    combo->Enable(old->IsEnabled());
    old->Destroy();
    combo->SetId(IDC_INSPECTOR);
    // A read-only combo shows only list entries, so a text that is not in the list leaves it with
    // no selection; the editable combo takes the text through ChangeValue, which raises no change
    // event.
    if (listOnly)
    {
        combo->SetStringSelection(text);
    }
    else
    {
        combo->ChangeValue(text);
        // Only the editable style can be typed into, so only it listens for text changes.
        combo->Bind(wxEVT_TEXT, &CInspectionInfoView::OnFieldChanged, this);
    }
    combo->Bind(wxEVT_COMBOBOX, &CInspectionInfoView::OnFieldChanged, this);
    Layout();
}

void CInspectionInfoView::OnUpdate(CView*, LPARAM, CObject*)
{
    CCorvaneDoc* document = GetDocument();
    if (document == nullptr)
        return;
    // The customer, inspector and specification lists are read from the database once, on the
    // first update that has a document.
    if (!m_bListsFilled)
    {
        FillCustomerCombo();
        FillInspectorCombo();
        FillSpecificationCombo();
        m_bListsFilled = true;
    }
    m_strCustomerName = document->m_strCustomerName;
    m_MfgDate = document->m_MfgDate;
    m_LastHydroDate = document->m_LastHydroDate;
    m_LastCRDate = document->m_LastCRDate;
    m_strInspectorName = document->m_strInspectorName;
    m_strSerialNumber = document->m_strSerialNumber;
    m_strSpecification = document->m_strSpecification;
    m_strManufacturer = document->m_strManufacturer;
    m_strTrackingNumber = document->m_PSIFormData.m_strCustomerTrackingNumber;
    m_strAlloy = CylinderRules::GetAlloyName(document->m_nAlloyCode);
    m_strResult = ResultText(*document);
    m_strInspectionDate = document->m_InspectionDate.Format(kInspectionDateFormat);
    // The inputs are locked for a file that was loaded or for an inspection that has recorded
    // data.
    EnableInputs(!IsHeaderLocked(*document));
    // Pushes the members just copied into the controls.
    UpdateData(FALSE);
}

// Recorded data means the trace's last index has moved past its first: first 0 and last 0 leave
// the header open, while last 5 locks it.
bool CInspectionInfoView::IsHeaderLocked(const CCorvaneDoc& document)
{
    const CAngularTrace& trace = document.m_InspectionTrace;
    return document.m_bLoaded || trace.GetLastIndex() > trace.GetFirstIndex();
}

void CInspectionInfoView::EnableInputs(bool enable)
{
    // Ids that have no window are skipped.
    for (int id : kInputControls)
        if (wxWindow* control = FindWindow(id))
            control->Enable(enable);
}

BOOL CInspectionInfoView::UpdateData(BOOL saveAndValidate)
{
    // Forwards to the shared exchange routine with this form's DoDataExchange and turns its bool
    // result into a BOOL.
    return ::UpdateData(this, saveAndValidate != FALSE,
                        [this](CDataExchange* pDX) { DoDataExchange(pDX); })
               ? TRUE
               : FALSE;
}

void CInspectionInfoView::DoDataExchange(CDataExchange* pDX)
{
    // Loading shows the serial in upper case and writes every field, the read-only ones included;
    // saving, below, reads and checks only the editable fields.
    if (!pDX->m_bSaveAndValidate)
    {
        m_strSerialNumber.MakeUpper();
        DDX_Text(pDX, IDC_CUSTOMER, m_strCustomerName);
        DDX_Text(pDX, IDC_SERIAL_NUMBER, m_strSerialNumber);
        DDX_Text(pDX, IDC_SPECIFICATION, m_strSpecification);
        DDX_Text(pDX, IDC_INSPECTOR, m_strInspectorName);
        LoadDates(pDX);
        DDX_Text(pDX, IDC_MANUFACTURER, m_strManufacturer);
        DDX_Text(pDX, IDC_TRACKING_NUMBER, m_strTrackingNumber);
        DDX_Text(pDX, IDC_RESULT, m_strResult);
        DDX_Text(pDX, IDC_ALLOY, m_strAlloy);
        DDX_Text(pDX, IDC_INSPECTION_DATE, m_strInspectionDate);
        return;
    }
    // The length is checked before the text is upper-cased; the member keeps the upper-cased
    // serial.
    DDX_Text(pDX, IDC_SERIAL_NUMBER, m_strSerialNumber);
    CheckSpecialCharacters(pDX, m_strSerialNumber);
    CheckLength(pDX, m_strSerialNumber, kMaxSerialNumberLength);
    m_strSerialNumber.MakeUpper();

    DDX_Text(pDX, IDC_MANUFACTURER, m_strManufacturer);
    CheckSpecialCharacters(pDX, m_strManufacturer);
    CheckLength(pDX, m_strManufacturer, kMaxManufacturerLength);
    DDX_Text(pDX, IDC_CUSTOMER, m_strCustomerName);
    CheckSpecialCharacters(pDX, m_strCustomerName);
    DDX_Text(pDX, IDC_INSPECTOR, m_strInspectorName);
    CheckSpecialCharacters(pDX, m_strInspectorName);

    // The customer and inspector are looked up, and added when new, before the specification,
    // dates and tracking number are read and checked. With update FALSE, an existing inspector
    // keeps the stored PSI number, and a newly added inspector gets an empty one.
    if (!ResolveCustomerAndInspector(FALSE, CString()))
        pDX->Fail();

    DDX_Text(pDX, IDC_SPECIFICATION, m_strSpecification);
    CheckSpecialCharacters(pDX, m_strSpecification);
    SaveDates(pDX);
    DDX_Text(pDX, IDC_TRACKING_NUMBER, m_strTrackingNumber);
}

void CInspectionInfoView::LoadDates(CDataExchange* pDX)
{
    SplitDate(m_MfgDate, m_nMfgMonth, m_nMfgYear);
    SplitDate(m_LastHydroDate, m_nHydroMonth, m_nHydroYear);
    // Any valid date is a given one, a new inspection's 1 January 1970
    // included; only a null date leaves the box clear.
    const bool lastCRGiven = m_LastCRDate.GetStatus() == COleDateTime::valid;
    if (lastCRGiven)
        SplitDate(m_LastCRDate, m_nLastCRMonth, m_nLastCRYear);
    else
    {
        // Kept as the values a newly checked box starts from.
        const COleDateTime now = COleDateTime::GetCurrentTime();
        m_nLastCRMonth = now.GetMonth();
        m_nLastCRYear = now.GetYear();
    }
    DDX_Text(pDX, IDC_MFG_MONTH, m_nMfgMonth);
    DDX_Text(pDX, IDC_MFG_YEAR, m_nMfgYear);
    DDX_Text(pDX, IDC_HYDRO_MONTH, m_nHydroMonth);
    DDX_Text(pDX, IDC_HYDRO_YEAR, m_nHydroYear);
    int given = lastCRGiven ? 1 : 0;
    // The box's state is worked out from the date each time; it is not stored on its own.
    DDX_Check(pDX, IDC_LAST_CR_GIVEN, given);
    if (lastCRGiven)
    {
        DDX_Text(pDX, IDC_LAST_CR_MONTH, m_nLastCRMonth);
        DDX_Text(pDX, IDC_LAST_CR_YEAR, m_nLastCRYear);
    }
    else
    {
        // The fields show empty rather than the current month and year held in the members, so an
        // unchecked box shows no date.
        CString empty;
        DDX_Text(pDX, IDC_LAST_CR_MONTH, empty);
        DDX_Text(pDX, IDC_LAST_CR_YEAR, empty);
    }
}

void CInspectionInfoView::SaveDates(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_MFG_MONTH, m_nMfgMonth);
    // Only the month is range-checked; the year is taken as typed.
    DDV_MinMaxInt(pDX, m_nMfgMonth, 1, 12);
    DDX_Text(pDX, IDC_MFG_YEAR, m_nMfgYear);
    // A last hydro date nobody gave (a cylinder taken in at the hydro
    // station) stays null while its fields still show it so.
    const auto shows = [this](int id)
    { return static_cast<wxTextCtrl*>(FindWindow(id))->GetValue() == "-1"; };
    // A stored null hydro date loads as -1 and -1; left that way, the date stays null. Any other
    // text, or a stored valid date, goes through the 1 to 12 month check, so -1 typed over a valid
    // date is refused.
    const bool hydroNotGiven = m_LastHydroDate.GetStatus() == COleDateTime::null &&
                               shows(IDC_HYDRO_MONTH) && shows(IDC_HYDRO_YEAR);
    if (!hydroNotGiven)
    {
        DDX_Text(pDX, IDC_HYDRO_MONTH, m_nHydroMonth);
        DDV_MinMaxInt(pDX, m_nHydroMonth, 1, 12);
        DDX_Text(pDX, IDC_HYDRO_YEAR, m_nHydroYear);
    }
    int given = 0;
    DDX_Check(pDX, IDC_LAST_CR_GIVEN, given);
    // An unchecked box makes the date null, whatever its fields hold.
    if (given != 0)
    {
        DDX_Text(pDX, IDC_LAST_CR_MONTH, m_nLastCRMonth);
        DDV_MinMaxInt(pDX, m_nLastCRMonth, 1, 12);
        DDX_Text(pDX, IDC_LAST_CR_YEAR, m_nLastCRYear);
    }
    m_MfgDate = FirstOfMonth(m_nMfgYear, m_nMfgMonth);
    m_LastHydroDate = hydroNotGiven ? NullDate() : FirstOfMonth(m_nHydroYear, m_nHydroMonth);
    m_LastCRDate = given != 0 ? FirstOfMonth(m_nLastCRYear, m_nLastCRMonth) : NullDate();
}

void CInspectionInfoView::CheckSpecialCharacters(CDataExchange* pDX, const CString& text)
{
    // "N/A" is what the hydro station writes for a calibration cylinder's
    // manufacturer and specification: the program's own value passes.
    if (text.FindOneOf(kSpecialCharacters) < 0 || text == kNotApplicable)
        return;
    // The message lists the characters straight from kSpecialCharacters, so it follows any change
    // to that set.
    AfxMessageBox(CString("Please don't use any special characters '") + kSpecialCharacters +
                      "' in customer, serial number, and manufacturer fields.",
                  MB_ICONEXCLAMATION);
    pDX->Fail();
}

void CInspectionInfoView::CheckLength(CDataExchange* pDX, const CString& text, int maxLength)
{
    // For example, with a limit of 20, a 25-character text gives "cannot contain more than 20
    // characters. Current length is 25 characters."
    if (text.GetLength() <= maxLength)
        return;
    CString message;
    message.Format("This field cannot contain more than %d characters. Current length is %d "
                   "characters.",
                   maxLength, text.GetLength());
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

bool CInspectionInfoView::SaveHeader(CInspectionHeader& header, CString& customerTrackingNumber)
{
    // The exchange also resolves the customer and inspector, so the document ids read below are
    // the ones it set.
    if (!UpdateData(TRUE))
        return false;
    CCorvaneDoc* document = GetDocument();
    // The form's trimmed inspector name is written over the spelling that
    // ResolveCustomerAndInspector took from the database.
    if (document != nullptr)
        document->m_strInspectorName = m_strInspectorName;
    header.m_strCustomerName = m_strCustomerName;
    wxComboBox* customers = GetCombo(IDC_CUSTOMER);
    const int selected = customers->GetSelection();
    // The selected item's id is used only when its text is exactly the name typed. Otherwise the
    // document's id stands; for a non-empty name with the database open, the exchange has just set
    // it.
    if (selected != wxNOT_FOUND && customers->GetString(selected) == ToWx(m_strCustomerName))
        header.m_nCustomerID = ItemId(customers, selected);
    else
        header.m_nCustomerID = document != nullptr ? document->m_nCustomerID : 0;
    header.m_LastHydroDate = m_LastHydroDate;
    header.m_LastCRDate = m_LastCRDate;
    header.m_MfgDate = m_MfgDate;
    header.m_strSerialNumber = m_strSerialNumber;
    header.m_strSpecification = m_strSpecification;
    customerTrackingNumber = m_strTrackingNumber;
    wxComboBox* makers = GetCombo(IDC_MANUFACTURER);
    // A picked list entry wins over the member; with no selection, the typed text is stored.
    header.m_strManufacturer = makers->GetSelection() != wxNOT_FOUND
                                   ? FromWx(makers->GetStringSelection())
                                   : m_strManufacturer;
    return true;
}

void CInspectionInfoView::ClearCustomerSelection()
{
    wxComboBox* combo = GetCombo(IDC_CUSTOMER);
    // The selection is dropped and the text emptied by ChangeValue, which raises no change event,
    // so the document is not marked modified.
    combo->SetSelection(wxNOT_FOUND);
    combo->ChangeValue("");
}

void CInspectionInfoView::FocusFirstField()
{
    // A dialog over the main window keeps the keyboard (the calibration
    // wizard starts a new inspection from its first page): taking the focus
    // here would bring the main window in front of the dialog.
    for (const wxWindow* window : wxTopLevelWindows)
    {
        const auto* dialog = dynamic_cast<const wxDialog*>(window);
        if (dialog != nullptr && dialog->IsModal())
            return;
    }
    GetCombo(IDC_CUSTOMER)->SetFocus();
}

bool CInspectionInfoView::ResolveCustomerAndInspector(BOOL update,
                                                      const CString& psiInspectorNumber)
{
    // Trimmed in place, so the members, and through SaveHeader the document, keep the trimmed
    // names.
    m_strCustomerName.Trim();
    m_strInspectorName.Trim();
    CCorvaneDoc* document = GetDocument();
    // Without a database or a document nothing is looked up and the ids stay as they were, but the
    // header is still taken.
    if (m_pDatabase == nullptr || !m_pDatabase->IsOpen() || document == nullptr)
        return true;
    // A name that could be neither found nor added (the database failed, or
    // rests after a failure) keeps the inspection's ids as they were and
    // stops the header from being taken: an inspection, customer or
    // inspector is never stored with id 0.
    const auto refuse = [this](const char* what, const CString& name)
    {
        // kNotAddedMessage gets the kind, "customer" or "inspector", and the name; the database's
        // reason, when there is one, follows after a blank line.
        CString message;
        message.Format(kNotAddedMessage, what, name.GetString());
        const CString reason = m_pDatabase->GetLastError();
        if (!reason.IsEmpty())
            message += "\n\n" + reason;
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        return false;
    };
    if (!m_strCustomerName.IsEmpty())
    {
        // Looked up and, when missing, added in one step: another station
        // adding the same new name meanwhile makes no second customer.
        int id = 0;
        bool added = false;
        // An id of 0 or less is treated as a failure even when the call reports success.
        if (!m_pDatabase->FindOrAddCustomer(m_strCustomerName, id, added) || id <= 0)
            return refuse("customer", m_strCustomerName);
        document->m_nCustomerID = id;
        // A customer another station added since the list was filled joins
        // the list as a new one does.
        if (added || !GetCombo(IDC_CUSTOMER)->SetStringSelection(ToWx(m_strCustomerName)))
            AddCustomerToCombo(m_strCustomerName, id);
        // The per-customer folder is made only for a customer added just now, and only when the
        // document keeps each customer's files in a folder of its own.
        if (added && document->m_nStoreFilesForEachCustomerInSepDirs != 0)
        {
            // The typed name becomes a folder name only as a safe
            // component: it can never reach outside the data folder.
            const CString dataFolder = document->GetDataFolder();
            const CString folder = FileNameRule::CustomerFolder(dataFolder, m_strCustomerName);
            // An empty result means the name gave no usable folder, and then nothing is created.
            if (!folder.IsEmpty())
                DataFolderRule::EnsureFolderBelow(dataFolder, folder);
        }
    }
    if (!m_strInspectorName.IsEmpty())
    {
        IInspectionInfoDatabase::Inspector inspector;
        bool added = false;
        if (!m_pDatabase->FindOrAddInspector(m_strInspectorName, psiInspectorNumber, inspector,
                                             added) ||
            inspector.m_nID <= 0)
            return refuse("inspector", m_strInspectorName);
        // A new inspector takes the typed name and the PSI number given, and the method returns at
        // once: the update branch below applies only to inspectors that already existed.
        if (added)
        {
            document->m_nInspectorID = inspector.m_nID;
            document->m_strInspectorName = m_strInspectorName;
            document->m_strPSIInspectorNumber = psiInspectorNumber;
            AddInspectorToCombo(inspector.m_nID, m_strInspectorName);
            return true;
        }
        document->m_nInspectorID = inspector.m_nID;
        // An existing inspector's name is taken as the database spells it.
        document->m_strInspectorName = inspector.m_strName;
        // With update, the given PSI number replaces the stored one and is the number the document
        // keeps; without it, the stored number stays.
        if (update)
        {
            m_pDatabase->UpdateInspectorPSINumber(inspector.m_nID, psiInspectorNumber);
            inspector.m_strPSINumber = psiInspectorNumber;
        }
        document->m_strPSIInspectorNumber = inspector.m_strPSINumber;
    }
    return true;
}

void CInspectionInfoView::FillCustomerCombo()
{
    // While the guard lives, text events from clearing and refilling the list do not mark the
    // document modified.
    const FillingLists filling(m_bFillingLists);
    wxComboBox* combo = GetCombo(IDC_CUSTOMER);
    // The typed text survives Clear and is put back through ChangeValue.
    const wxString text = combo->GetValue();
    combo->Clear();
    if (m_pDatabase != nullptr && m_pDatabase->IsOpen())
        for (const auto& customer : m_pDatabase->GetCustomers())
            combo->Append(ToWx(customer.m_strName), AsItemData(customer.m_nID));
    combo->ChangeValue(text);
}

void CInspectionInfoView::FillInspectorCombo()
{
    const FillingLists filling(m_bFillingLists);
    wxComboBox* combo = GetCombo(IDC_INSPECTOR);
    const wxString text = combo->GetValue();
    combo->Clear();
    if (m_pDatabase != nullptr && m_pDatabase->IsOpen())
        for (const auto& inspector : m_pDatabase->GetInspectors())
            combo->Append(ToWx(inspector.m_strName), AsItemData(inspector.m_nID));
    // A read-only combo can show only a list entry, so the text is selected when it is in the list
    // rather than set.
    if (combo->HasFlag(wxCB_READONLY))
        combo->SetStringSelection(text);
    else
        combo->ChangeValue(text);
}

void CInspectionInfoView::FillManufacturerCombo()
{
    const FillingLists filling(m_bFillingLists);
    CCorvaneDoc* document = GetDocument();
    FillSelectionCombo(GetCombo(IDC_MANUFACTURER), IInspectionInfoDatabase::kManufacturerValues,
                       document ? document->m_strManufacturer : CString());
}

void CInspectionInfoView::FillSpecificationCombo()
{
    const FillingLists filling(m_bFillingLists);
    CCorvaneDoc* document = GetDocument();
    FillSelectionCombo(GetCombo(IDC_SPECIFICATION), IInspectionInfoDatabase::kSpecificationValues,
                       document ? document->m_strSpecification : CString());
}

void CInspectionInfoView::FillSelectionCombo(wxComboBox* combo, int valueType,
                                             const CString& current)
{
    // The lists are filled again after the selection values were edited:
    // emptied first, or every value would be there once more.
    SelectionCombo::FillSelectionCombo(*combo, m_pDatabase, valueType, current, true);
}

void CInspectionInfoView::AddCustomerToCombo(const CString& name, int id)
{
    wxComboBox* combo = GetCombo(IDC_CUSTOMER);
    // Append returns the new item's position even in a sorted list, so the selection lands on the
    // new item.
    combo->SetSelection(combo->Append(ToWx(name), AsItemData(id)));
}

void CInspectionInfoView::AddInspectorToCombo(int id, const CString& name)
{
    wxComboBox* combo = GetCombo(IDC_INSPECTOR);
    combo->SetSelection(combo->Append(ToWx(name), AsItemData(id)));
}

void CInspectionInfoView::OnFieldChanged(wxCommandEvent& event)
{
    event.Skip();
    // Refilling the lists is not a change made by the user.
    if (m_bFillingLists)
        return;
    if (CCorvaneDoc* document = GetDocument())
        document->SetModifiedFlag(TRUE);
}

void CInspectionInfoView::OnLastCRGiven(wxCommandEvent& event)
{
    // A click on the box always marks the document modified, even while the lists are being
    // filled.
    const bool given = event.IsChecked();
    auto* month = static_cast<wxTextCtrl*>(FindWindow(IDC_LAST_CR_MONTH));
    auto* year = static_cast<wxTextCtrl*>(FindWindow(IDC_LAST_CR_YEAR));
    month->Enable(given);
    year->Enable(given);
    // Unchecking empties the month and year; checking enables them and leaves their text as it is.
    if (!given)
    {
        month->ChangeValue("");
        year->ChangeValue("");
    }
    if (CCorvaneDoc* document = GetDocument())
        document->SetModifiedFlag(TRUE);
}

void CInspectionInfoView::OnDateFieldChar(wxKeyEvent& event)
{
    // Typing "3/1998" into the month moves on to the year after the slash.
    if (event.GetKeyCode() == '/' || event.GetKeyCode() == WXK_NUMPAD_DIVIDE)
    {
        MoveFocus(true);
        return;
    }
    event.Skip();
}

void CInspectionInfoView::OnCharHook(wxKeyEvent& event)
{
    // Tab goes from field to field in the form's order; left to the
    // toolkit it would stop on each combo box's drop-down button.
    const bool tab = event.GetKeyCode() == WXK_TAB || event.GetKeyCode() == WXK_NUMPAD_TAB;
    // Ctrl-Tab and Alt-Tab are left alone; when MoveFocus finds no field to go to, Skip hands Tab
    // to the default navigation.
    if (tab && !event.ControlDown() && !event.AltDown() && MoveFocus(!event.ShiftDown()))
        return;
    event.Skip();
}

bool CInspectionInfoView::MoveFocus(bool forward)
{
    // The field with the keyboard: the focused window or the control it is
    // part of (a combo box's text).
    int position = -1;
    // Walks up from the focused window to the form, matching ids; the FindWindow check makes sure
    // the match is the form's own control and not an inner window that shares its id.
    for (wxWindow* window = wxWindow::FindFocus(); window != nullptr && window != this;
         window = window->GetParent())
    {
        const auto found =
            std::find(std::begin(kInputControls), std::end(kInputControls), window->GetId());
        if (found != std::end(kInputControls) && FindWindow(*found) == window)
        {
            position = static_cast<int>(found - std::begin(kInputControls));
            break;
        }
    }
    if (position < 0)
        return false;
    const int count = static_cast<int>(std::size(kInputControls));
    // Disabled or hidden fields are passed over: once a click has unchecked the last-inspection
    // box, Tab from the box lands on IDC_MANUFACTURER.
    for (int next = position + (forward ? 1 : -1); next >= 0 && next < count;
         next += forward ? 1 : -1)
    {
        wxWindow* control = FindWindow(kInputControls[next]);
        if (control != nullptr && control->IsEnabled() && control->IsShown())
        {
            control->SetFocus();
            // Combo boxes and edits are text entries, so their whole text is selected for
            // overtyping; the check box is not a text entry.
            if (auto* entry = dynamic_cast<wxTextEntry*>(control))
                entry->SelectAll();
            return true;
        }
    }
    // Past the last field the keyboard leaves the form as usual.
    return false;
}
