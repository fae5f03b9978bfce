#pragma once
// "Hydro Data Entry": the intake station of the hydro shop. In mode 0 the
// operator enters new cylinders, in mode 1 new cylinders with their visual
// result, and in mode 2 looks an entered cylinder up by serial number
// (Enter) and stores its visual result. Stores print the hydro label; the
// running log shows each stored cylinder, newest first.
//
// The menu command keeps the dialog across "Inspect with Corvane" (result
// 1254) and shows it again with the reopened flag, so that the eddy-current
// result comes back into it.

#include "base/OleDateTime.h"
#include "base/String.h"
#include "hydro/station/HydroEntryFields.h"
#include "ui/Dialog.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CCorvaneDoc;
class CDatabaseConnection;
class CHydroDataEntry;
class wxCheckBox;
class wxComboBox;
class wxItemContainer;
class wxRadioButton;
class wxTextCtrl;

// The fields the controls exchange are CHydroEntryFields', the ones the
// intake station's work takes and gives back.
class CHydroAcqDataEntryDlg : public CDialog, public CHydroEntryFields
{
public:
    static constexpr int IDD = 228;
    static constexpr int IDC_SERIAL_NUMBER = 1085;
    static constexpr int IDC_MFG_MONTH = 1171;
    static constexpr int IDC_MFG_YEAR = 1172;
    static constexpr int IDC_MANUFACTURER = 1132;
    static constexpr int IDC_OWNER = 1033;
    static constexpr int IDC_AGENCY = 1170;
    static constexpr int IDC_REE_SOURCE = 1133;
    static constexpr int IDC_SPECIFICATION = 1221;
    static constexpr int IDC_PRESSURE = 1222;
    static constexpr int IDC_SERVICE_SIZE = 1225;
    static constexpr int IDC_GAS_SERVICE = 1226;
    static constexpr int IDC_MARKET = 1056;
    static constexpr int IDC_PASS = 1230;
    static constexpr int IDC_REJECT = 1232;
    static constexpr int IDC_CONDEMN = 1233;
    static constexpr int IDC_COMMENTS = 1227;
    static constexpr int IDC_LOG = 1228;
    static constexpr int IDC_CUSTOMER_TRACKING = 1047;
    static constexpr int IDC_VALVE_TRACKING = 1086;
    static constexpr int IDC_REE = 1174;
    static constexpr int IDC_LOCK = 1124;
    static constexpr int IDC_VISUAL_FRAME = 1231;
    static constexpr int IDC_COMMENTS_LABEL = 1234;
    static constexpr int ID_INSPECT_WITH_CORVANE = 1254;
    static constexpr int ID_STORE_RECORD = 1235;
    static constexpr int ID_CLEAR_ALL = 1236;
    static constexpr int ID_LOOKUP_VALVE = 1237;

    static constexpr const char* kBlankFieldMessage = "The field cannot be blank.";
    static constexpr const char* kInvalidDateMessage =
        "The date is invalid, please double check the month and year.";
    static constexpr const char* kNoVisualResultMessage =
        "Please set the result of visual inspection.";
    static constexpr const char* kEddyFailedComment = "Failed eddy current test.";

    // The selection value types of the eight lists.
    enum SelectionType
    {
        kManufacturerType = 1,
        kPressureType = 5,
        kMarketType = 6,
        kGasServiceType = 8,
        kSpecificationType = 9,
        kServiceSizeType = 10,
        kAgencyType = 11,
        kREESourceType = 12,
    };

    CHydroAcqDataEntryDlg(wxWindow* parent, CCorvaneDoc& document, CDatabaseConnection* connection);
    ~CHydroAcqDataEntryDlg() override;

    // Given by the menu command.
    int m_nMode = 0;
    CString m_strOperatorName;
    int m_nOperatorID = 0;
    BYTE m_bReopened = 0;
    int m_nLabelsToPrint = 1;
    CString m_strLabelTemplatePath;
    // Fills a list with the selection values of a type, selecting `current`.
    std::function<void(wxItemContainer*, int valueType, const CString& current)> m_fillSelection;
    // The valve tracking number look-up (F6).
    std::function<void()> m_lookupValve;
    // The timed "saved" confirmation after a visual-only store.
    std::function<void()> m_showSaved;

    CHydroDataEntry& GetEntry() { return *m_pEntry; }

    // Each run is set up once, as the dialog opens: showing it again while
    // it is open (wx initialises a dialog on every show) changes nothing.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    // Enter: the look-up in mode 2, nothing otherwise.
    void OnOK() override;
    void OnStoreRecord();
    void OnClearAllFields();
    void OnInspectWithCorvane();
    void OnVisualResult(int result);
    void OnLockFields();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // The eight lists' controls and the fields they show.
    std::vector<std::pair<int, CString*>> Lists();
    void FillLists();
    // Adds a field's value that its list does not hold to the list.
    void AddValuesTheListsLack();
    void FillOwners();
    // Fills the owner list afresh from the customers table and selects the
    // owner in it again.
    void RefillOwners();
    // False when no customer of the list has that key.
    bool SelectOwnerByID(int customerID);
    void EnableIds(std::initializer_list<int> ids, bool enable);
    void EnableResultButtons(bool enable);
    void ClearMfgDate();
    void ShowLog();
    void Lookup();
    // What the visual-only store empties for the next look-up.
    void ClearAfterVisualOnlyStore();
    CHydroEntryFields& EntryFields() { return *this; }

    std::unique_ptr<CHydroDataEntry> m_pEntry;
    CCorvaneDoc& m_document;
    CDatabaseConnection* m_pConnection;
    wxTextCtrl* m_serial = nullptr;
    wxTextCtrl* m_month = nullptr;
    wxTextCtrl* m_year = nullptr;
    wxComboBox* m_owner = nullptr;
    wxComboBox* m_reeSource = nullptr;
    wxTextCtrl* m_comments = nullptr;
    wxTextCtrl* m_log = nullptr;
    wxTextCtrl* m_tracking = nullptr;
    wxCheckBox* m_lock = nullptr;
    wxRadioButton* m_results[3] = {};
    bool m_bSetUpPending = false;
};
