#pragma once
// The inspection list's query window ("Inspection Record Query"): serial
// and tracking-number patterns, manufacturer, manufacturing and inspection
// (or hydro test) date ranges, customer, inspector (or hydro tester), shop,
// result (or hydro disposition), eddy-current test and Show Deleted
// Records. It edits the application's query; Cancel changes nothing.

#include "inspectionlist/InspectionQueryChoices.h"
#include "ui/Dialog.h"

class CInspectionRecordQuery;
class DayPicker;
class MonthPicker;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxStaticText;
class wxTextCtrl;

class CInspectionRecordQueryDlg : public CDialog
{
public:
    static constexpr int IDC_SERIAL_NUMBER = 1131;
    static constexpr int IDC_MANUFACTURER = 1132;
    static constexpr int IDC_MFG_FROM = 1133;
    static constexpr int IDC_MFG_TO = 1134;
    static constexpr int IDC_TRACKING_NO = 1135;
    static constexpr int IDC_INSP_FROM = 1137;
    static constexpr int IDC_INSP_TO = 1138;
    static constexpr int IDC_CUSTOMER = 1033;
    static constexpr int IDC_INSPECTOR = 1034;
    static constexpr int IDC_SHOP = 1035;
    static constexpr int IDC_RESULT = 1036;
    static constexpr int IDC_EDDY_CURRENT = 1037;
    static constexpr int IDC_SHOW_DELETED = 1124;

    CInspectionRecordQueryDlg(wxWindow* parent, CInspectionRecordQuery& query,
                              InspectionQueryChoices choices);

    BOOL OnInitDialog() override;
    void OnOK() override;

    wxTextCtrl* GetSerialNumber() const { return m_pSerial; }
    wxComboBox* GetManufacturer() const { return m_pManufacturer; }
    wxChoice* GetResult() const { return m_pResult; }
    wxCheckBox* GetShowDeleted() const { return m_pShowDeleted; }
    // The inspection (hydro test) date bounds.
    DayPicker* GetDatePicker(int id) const;
    // The manufacturing date bounds, a month and a year each.
    MonthPicker* GetMonthPicker(int id) const;

private:
    DayPicker* AddDate(wxWindow* parent, int id);
    MonthPicker* AddMonth(wxWindow* parent, int id);
    static void Select(wxChoice* choice, const std::vector<int>& data, int value);

    CInspectionRecordQuery& m_query;
    InspectionQueryChoices m_choices;
    wxTextCtrl* m_pSerial = nullptr;
    wxTextCtrl* m_pTracking = nullptr;
    wxComboBox* m_pManufacturer = nullptr;
    wxChoice* m_pCustomer = nullptr;
    wxChoice* m_pInspector = nullptr;
    wxChoice* m_pShop = nullptr;
    wxChoice* m_pResult = nullptr;
    wxChoice* m_pEddyCurrent = nullptr;
    wxCheckBox* m_pShowDeleted = nullptr;
    wxStaticText* m_pInspectorLabel = nullptr;
    wxStaticText* m_pDateLabel = nullptr;
    wxStaticText* m_pResultLabel = nullptr;
    MonthPicker* m_pMfgFrom = nullptr;
    MonthPicker* m_pMfgTo = nullptr;
    DayPicker* m_pInspFrom = nullptr;
    DayPicker* m_pInspTo = nullptr;
    // Item data of the lists, parallel to their entries.
    std::vector<int> m_customerIds, m_inspectorIds, m_shopIds, m_resultCodes, m_eddyCodes;
};
