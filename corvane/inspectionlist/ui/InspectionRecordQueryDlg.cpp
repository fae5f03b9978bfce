/*
 * Builds the query window's controls once in the constructor, fills them from the query and the
 * choice lists in OnInitDialog, and writes them back into the same query object only in OnOK. The
 * customer, inspector and shop lists sort their entries, so parallel id vectors are kept in step
 * with each entry's sorted position and read back by selection index. The result and eddy-current
 * lists are unsorted and map each index to a fixed code. Hydro mode changes the result codes and
 * three labels, and dates cross between COleDateTime and wxDateTime through the two helpers below.
 */
#include "inspectionlist/ui/InspectionRecordQueryDlg.h"

#include "inspectionlist/InspectionRecordQuery.h"
#include "inspectionlist/ui/DayPicker.h"
#include "inspectionlist/ui/MonthPicker.h"
#include "ui/WxText.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// The outer spacing between groups; half of it is the gap inside the grids and group boxes.
constexpr int kQueryMargin = 8;

// Converts a query date for a picker. wxDateTime counts months from 0, so March (3) becomes index
// 2. An invalid date shows as today instead.
wxDateTime ToWxDate(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return wxDateTime::Today();
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date.GetDay()),
                      static_cast<wxDateTime::Month>(date.GetMonth() - 1), date.GetYear());
}

// The reverse conversion, set to midnight, so month index 2 becomes 3 and any time of day in the
// picker's date is dropped.
COleDateTime FromWxDate(const wxDateTime& date)
{
    return COleDateTime(date.GetYear(), date.GetMonth() + 1, date.GetDay(), 0, 0, 0);
}
} // namespace

CInspectionRecordQueryDlg::CInspectionRecordQueryDlg(wxWindow* parent,
                                                     CInspectionRecordQuery& query,
                                                     InspectionQueryChoices choices)
    : CDialog(parent, "Inspection Record Query"), m_query(query), m_choices(std::move(choices))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* cylinder = new wxStaticBoxSizer(wxVERTICAL, this, "Cylinder Information");
    // Two columns, label then control, with 4 pixels between rows and 8 between columns.
    auto* cylinderGrid = new wxFlexGridSizer(2, kQueryMargin / 2, kQueryMargin);
    // Controls are parented to the group's static box so that they sit inside its frame.
    wxWindow* box = cylinder->GetStaticBox();
    cylinderGrid->Add(new wxStaticText(box, wxID_ANY, "Serial Number"), 0, wxALIGN_CENTER_VERTICAL);
    m_pSerial = new wxTextCtrl(box, IDC_SERIAL_NUMBER, "");
    cylinderGrid->Add(m_pSerial, 1, wxEXPAND);
    cylinderGrid->Add(new wxStaticText(box, wxID_ANY, "Manufacturer"), 0, wxALIGN_CENTER_VERTICAL);
    // An editable drop-down: a manufacturer that is not in the list can be typed, and OnOK reads
    // it back as typed.
    m_pManufacturer = new wxComboBox(box, IDC_MANUFACTURER, "", wxDefaultPosition, wxDefaultSize, 0,
                                     nullptr, wxCB_DROPDOWN);
    cylinderGrid->Add(m_pManufacturer, 1, wxEXPAND);
    cylinderGrid->Add(new wxStaticText(box, wxID_ANY, "Manufacturing Date From"), 0,
                      wxALIGN_CENTER_VERTICAL);
    // Manufacturing bounds are month pickers and inspection bounds are day pickers; GetMonthPicker
    // and GetDatePicker find them by these ids.
    cylinderGrid->Add(m_pMfgFrom = AddMonth(box, IDC_MFG_FROM));
    cylinderGrid->Add(new wxStaticText(box, wxID_ANY, "To"), 0, wxALIGN_CENTER_VERTICAL);
    cylinderGrid->Add(m_pMfgTo = AddMonth(box, IDC_MFG_TO));
    cylinder->Add(cylinderGrid, 1, wxEXPAND | wxALL, kQueryMargin / 2);
    columns->Add(cylinder, 1, wxEXPAND | wxRIGHT, kQueryMargin);

    auto* other = new wxStaticBoxSizer(wxVERTICAL, this, "Other Information");
    box = other->GetStaticBox();
    auto* otherGrid = new wxFlexGridSizer(2, kQueryMargin / 2, kQueryMargin);
    // Adds one label-and-control row to the right-hand grid.
    auto row = [&](wxStaticText* label, wxWindow* control)
    {
        otherGrid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        otherGrid->Add(control, 1, wxEXPAND);
    };
    // Sorted lists, as the control sorts them, "Any" among the names.
    m_pCustomer =
        new wxChoice(box, IDC_CUSTOMER, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
    row(new wxStaticText(box, wxID_ANY, "Customer"), m_pCustomer);
    // Unlike most labels, this one gets an id and is kept, because OnInitDialog relabels it in
    // hydro mode; the date and result labels are handled the same way.
    m_pInspectorLabel = new wxStaticText(box, 1245, "Inspected By");
    m_pInspector =
        new wxChoice(box, IDC_INSPECTOR, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
    row(m_pInspectorLabel, m_pInspector);
    m_pShop = new wxChoice(box, IDC_SHOP, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
    row(new wxStaticText(box, wxID_ANY, "Shop"), m_pShop);
    m_pDateLabel = new wxStaticText(box, 1246, "Inspection Date From");
    row(m_pDateLabel, m_pInspFrom = AddDate(box, IDC_INSP_FROM));
    row(new wxStaticText(box, wxID_ANY, "To"), m_pInspTo = AddDate(box, IDC_INSP_TO));
    m_pResultLabel = new wxStaticText(box, 1247, "Inspection Result");
    // The result and eddy-current lists are unsorted, so an entry's index maps directly into
    // m_resultCodes or m_eddyCodes.
    m_pResult = new wxChoice(box, IDC_RESULT);
    row(m_pResultLabel, m_pResult);
    m_pEddyCurrent = new wxChoice(box, IDC_EDDY_CURRENT);
    row(new wxStaticText(box, 1248, "Eddy Current Test Performed"), m_pEddyCurrent);
    m_pTracking = new wxTextCtrl(box, IDC_TRACKING_NO, "");
    row(new wxStaticText(box, wxID_ANY, "Customer Tracking No."), m_pTracking);
    // Only the controls column of this grid stretches with the window.
    otherGrid->AddGrowableCol(1);
    other->Add(otherGrid, 1, wxEXPAND | wxALL, kQueryMargin / 2);
    columns->Add(other, 1, wxEXPAND);
    top->Add(columns, 1, wxEXPAND | wxALL, kQueryMargin);

    m_pShowDeleted = new wxCheckBox(this, IDC_SHOW_DELETED, "Show Deleted Records");
    top->Add(m_pShowDeleted, 0, wxLEFT | wxRIGHT, kQueryMargin);
    auto* wildcards = new wxStaticBoxSizer(wxVERTICAL, this, "Wildcards for searching");
    auto* hint = new wxStaticText(
        wildcards->GetStaticBox(), wxID_ANY,
        "The serial number and customer tracking number fields can be searched using wildcards "
        "such as % (equivalent of a typical * wildcard) to replace any number of unknown "
        "characters, you can also use _ (underscore) to replace a single character.  Any other "
        "standard Transact-SQL LIKE expressions are accepted.");
    // The long hint is broken into lines at this width instead of widening the window to its full
    // length.
    hint->Wrap(560);
    wildcards->Add(hint, 0, wxALL, kQueryMargin / 2);
    top->Add(wildcards, 0, wxEXPAND | wxALL, kQueryMargin);
    top->Add(CreateOkCancelRow(kQueryMargin), 0, wxALIGN_RIGHT | wxALL, kQueryMargin);
    // Sizes the window to the still-empty controls; OnInitDialog refits it once the lists are
    // filled.
    SetSizerAndFit(top);
    CentreOnParent();
}

DayPicker* CInspectionRecordQueryDlg::AddDate(wxWindow* parent, int id)
{
    return new DayPicker(parent, id);
}

MonthPicker* CInspectionRecordQueryDlg::AddMonth(wxWindow* parent, int id)
{
    return new MonthPicker(parent, id);
}

DayPicker* CInspectionRecordQueryDlg::GetDatePicker(int id) const
{
    // Any other id gives null.
    return id == IDC_INSP_FROM ? m_pInspFrom : id == IDC_INSP_TO ? m_pInspTo : nullptr;
}

MonthPicker* CInspectionRecordQueryDlg::GetMonthPicker(int id) const
{
    return id == IDC_MFG_FROM ? m_pMfgFrom : id == IDC_MFG_TO ? m_pMfgTo : nullptr;
}

// Selects the entry whose item data equals value, and the last match wins. With no match the
// selection is left as it was, which is none right after Clear, and OnOK then leaves the query's
// value alone.
void CInspectionRecordQueryDlg::Select(wxChoice* choice, const std::vector<int>& data, int value)
{
    for (std::size_t i = 0; i < data.size(); ++i)
        if (data[i] == value)
            choice->SetSelection(static_cast<int>(i));
}

BOOL CInspectionRecordQueryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The query itself says whether it is hydro; the mode picks the result codes and labels below.
    const bool hydro = m_query.m_bHydro != 0;
    // ChangeValue fills the text without raising a text-change event.
    m_pSerial->ChangeValue(ToWx(m_query.m_strSerialNumber));
    m_pTracking->ChangeValue(ToWx(m_query.m_strTrackingNo));
    m_pShowDeleted->SetValue(m_query.m_bShowDeleted != 0);
    // A bound not in use still holds its date, shown greyed.
    m_pMfgFrom->SetValue(ToWxDate(m_query.m_dtMfgFrom), m_query.m_bMfgFrom != 0);
    m_pMfgTo->SetValue(ToWxDate(m_query.m_dtMfgTo), m_query.m_bMfgTo != 0);
    m_pInspFrom->SetValue(ToWxDate(m_query.m_dtInspFrom), m_query.m_bInspFrom != 0);
    m_pInspTo->SetValue(ToWxDate(m_query.m_dtInspTo), m_query.m_bInspTo != 0);

    // Fills one sorted list with "Any" (id 0) and the given entries, and selects the entry whose
    // text equals the query's current text, the later one if several match.
    auto fill = [](wxChoice* choice, std::vector<int>& ids,
                   const std::vector<InspectionQueryChoices::Choice>& entries,
                   const CString& current)
    {
        // The list sorts what it is given: each entry's data goes where
        // the entry went.
        const auto add = [&](const wxString& text, int id)
        {
            const int at = choice->Append(text);
            // Example: after "Any" (ids [0]) and "Zeta" id 5 (ids [0,5]), appending "Acme" id 3
            // lands at 0 and ids become [3,0,5], so ids[i] stays the data of entry i.
            ids.insert(ids.begin() + at, id);
            return at;
        };
        // The entries and their ids are both cleared, so running OnInitDialog a second time does
        // not duplicate them.
        choice->Clear();
        ids.clear();
        choice->SetSelection(add("Any", 0));
        for (const auto& entry : entries)
        {
            const int at = add(ToWx(entry.text), entry.id);
            if (entry.text == current)
                choice->SetSelection(at);
        }
    };
    fill(m_pCustomer, m_customerIds, m_choices.customers, m_query.m_strCustomer);
    fill(m_pInspector, m_inspectorIds, m_choices.inspectors, m_query.m_strInspector);
    fill(m_pShop, m_shopIds, m_choices.shops, m_query.m_strShop);

    m_pManufacturer->Clear();
    bool found = false;
    // Sorted here as a sorted list sorts (letter case aside), so that "Any"
    // can stay on top.
    std::vector<CString> manufacturers = m_choices.manufacturers;
    // The sort ignores case and is stable, so "acme" and "ACME" keep their given order.
    std::stable_sort(manufacturers.begin(), manufacturers.end(),
                     [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    for (const CString& value : manufacturers)
    {
        m_pManufacturer->Append(ToWx(value));
        // This match against the query's manufacturer is exact and case-sensitive.
        found = found || value == m_query.m_strManufacturer;
    }
    // A saved manufacturer missing from the choices is appended after the sorted names, so it can
    // still be shown and kept.
    if (!m_query.m_strManufacturer.IsEmpty() && !found)
        m_pManufacturer->Append(ToWx(m_query.m_strManufacturer));
    // "Any" is inserted last but at index 0, so it precedes every name.
    m_pManufacturer->Insert("Any", 0);
    // An empty manufacturer in the query shows as "Any".
    m_pManufacturer->SetValue(
        m_query.m_strManufacturer.IsEmpty() ? wxString("Any") : ToWx(m_query.m_strManufacturer));

    m_pResult->Clear();
    m_resultCodes.clear();
    // Hydro dispositions use the letter's character code as their value, while the other mode uses
    // 1, 2 and 0; in both, -1 means any.
    const std::vector<std::pair<const char*, int>> results =
        hydro ? std::vector<std::pair<const char*, int>>{{"Any", -1},
                                                         {"A - Pass", 'A'},
                                                         {"B - Fail, Permanent Expansion Exceeds",
                                                          'B'},
                                                         {"C - Fail, Excessive Elastic Expansion",
                                                          'C'},
                                                         {"D - Fail, Visible Defects", 'D'},
                                                         {"E - Fail, Equipment Failure", 'E'}}
              : std::vector<std::pair<const char*, int>>{
                    {"Any", -1}, {"Passed", 1}, {"Failed", 2}, {"Not Determined", 0}};
    for (const auto& [text, code] : results)
    {
        m_pResult->Append(text);
        m_resultCodes.push_back(code);
    }
    // A stored code from the other mode matches nothing here and leaves no selection.
    Select(m_pResult, m_resultCodes, m_query.m_nResult);
    m_pEddyCurrent->Clear();
    // Parallel to the three texts below: -1 for either, 1 for yes, 0 for no.
    m_eddyCodes = {-1, 1, 0};
    for (const char* text : {"Does not matter", "Yes", "No"})
        m_pEddyCurrent->Append(text);
    Select(m_pEddyCurrent, m_eddyCodes, m_query.m_nEddyCurrent);
    if (hydro)
    {
        // Only the labels change; the controls and the query fields they fill stay the same.
        m_pInspectorLabel->SetLabel("Hydro By");
        m_pDateLabel->SetLabel("Hydro Test Date From");
        m_pResultLabel->SetLabel("Hydro Disposition");
    }
    // The lists were sized empty: the window grows to show their longest
    // entries whole.
    for (wxWindow* list : std::initializer_list<wxWindow*>{
             m_pCustomer, m_pInspector, m_pShop, m_pResult, m_pEddyCurrent, m_pManufacturer})
        list->InvalidateBestSize();
    // Grows the minimum size to the new best sizes, then centres again because the size may have
    // changed.
    GetSizer()->SetSizeHints(this);
    Layout();
    CentreOnParent();
    return TRUE;
}

void CInspectionRecordQueryDlg::OnOK()
{
    // Pairs each picker with the in-use flag and the date it writes in the query.
    const std::pair<MonthPicker*, std::pair<int*, COleDateTime*>> months[] = {
        {m_pMfgFrom, {&m_query.m_bMfgFrom, &m_query.m_dtMfgFrom}},
        {m_pMfgTo, {&m_query.m_bMfgTo, &m_query.m_dtMfgTo}}};
    for (const auto& [picker, bound] : months)
    {
        *bound.first = picker->IsInUse() ? 1 : 0;
        // A date is written only for a bound in use, so an unused bound keeps its earlier date in
        // the query.
        if (picker->IsInUse())
            *bound.second = FromWxDate(picker->GetDate());
    }
    const std::pair<DayPicker*, std::pair<int*, COleDateTime*>> days[] = {
        {m_pInspFrom, {&m_query.m_bInspFrom, &m_query.m_dtInspFrom}},
        {m_pInspTo, {&m_query.m_bInspTo, &m_query.m_dtInspTo}}};
    for (const auto& [picker, bound] : days)
    {
        *bound.first = picker->IsInUse() ? 1 : 0;
        if (picker->IsInUse())
            *bound.second = FromWxDate(picker->GetDate());
    }
    // Copies a sorted list's selection into the query's id and text. With no selection, or an
    // index past the ids, both are left unchanged.
    auto take = [](wxChoice* choice, const std::vector<int>& ids, CString& text, int& id)
    {
        const int selection = choice->GetSelection();
        if (selection == wxNOT_FOUND || selection >= static_cast<int>(ids.size()))
            return;
        // The selected entry's text, "Any" too.
        id = ids[static_cast<std::size_t>(selection)];
        text = FromWx(choice->GetString(static_cast<unsigned>(selection)));
    };
    // Choosing "Any" stores its id 0.
    take(m_pCustomer, m_customerIds, m_query.m_strCustomer, m_query.m_nCustomerID);
    take(m_pInspector, m_inspectorIds, m_query.m_strInspector, m_query.m_nInspectorID);
    take(m_pShop, m_shopIds, m_query.m_strShop, m_query.m_nShopID);
    // "Any" is kept as the text it is; the filter reads it as any maker.
    m_query.m_strManufacturer = FromWx(m_pManufacturer->GetValue());
    // Index r maps through the unsorted list's codes; with no selection, m_nResult keeps its
    // value.
    if (const int r = m_pResult->GetSelection(); r != wxNOT_FOUND)
        m_query.m_nResult = m_resultCodes[static_cast<std::size_t>(r)];
    if (const int e = m_pEddyCurrent->GetSelection(); e != wxNOT_FOUND)
        m_query.m_nEddyCurrent = m_eddyCodes[static_cast<std::size_t>(e)];
    // Serial and tracking numbers are stored as typed, with any % or _ wildcards left in place.
    m_query.m_strSerialNumber = FromWx(m_pSerial->GetValue());
    m_query.m_strTrackingNo = FromWx(m_pTracking->GetValue());
    m_query.m_bShowDeleted = m_pShowDeleted->GetValue() ? 1 : 0;
    // The query is fully written before the base class handles OK.
    CDialog::OnOK();
}
