#pragma once
// The form in the right-hand pane of the main window: the header of the
// current inspection (customer, serial number, specification, inspector,
// dates, manufacturer, tracking number) that the inspector fills in before
// recording, the read-only results (result, alloy, inspection date) and the
// list of shortcut keys. It shows the document's values on every update,
// checks what was typed when the document takes the header over
// (IInspectionInfoPane::SaveHeader), and adds customers and inspectors that
// are not in the database yet.

#include "base/OleDateTime.h"
#include "base/String.h"
#include "base/View.h"
#include "document/IInspectionInfoPane.h"

#include <wx/scrolwin.h>

class CCorvaneDoc;
class CDataExchange;
class IInspectionInfoDatabase;
class wxComboBox;
class wxCommandEvent;
class wxKeyEvent;

class CInspectionInfoView : public wxScrolledWindow, public CView, public IInspectionInfoPane
{
public:
    // Control ids of the form.
    static constexpr int IDC_CUSTOMER = 1033;
    static constexpr int IDC_SERIAL_NUMBER = 1001;
    static constexpr int IDC_SPECIFICATION = 1002;
    static constexpr int IDC_INSPECTOR = 1034;
    static constexpr int IDC_MFG_MONTH = 1171;
    static constexpr int IDC_MFG_YEAR = 1172;
    static constexpr int IDC_HYDRO_MONTH = 1173;
    static constexpr int IDC_HYDRO_YEAR = 1174;
    static constexpr int IDC_LAST_CR_GIVEN = 1124;
    static constexpr int IDC_LAST_CR_MONTH = 1175;
    static constexpr int IDC_LAST_CR_YEAR = 1176;
    static constexpr int IDC_MANUFACTURER = 1008;
    static constexpr int IDC_TRACKING_NUMBER = 1135;
    static constexpr int IDC_RESULT = 1005;
    static constexpr int IDC_ALLOY = 1007;
    static constexpr int IDC_INSPECTION_DATE = 1006;

    static constexpr int kMaxSerialNumberLength = 25;
    static constexpr int kMaxManufacturerLength = 25;
    // Characters refused in the names: they would break file names, reports
    // and the label server's texts.
    static constexpr const char* kSpecialCharacters = "~`!@\"#'$%^&*()\\/?+=|";
    static constexpr const char* kNotApplicable = "N/A";
    // "customer" or "inspector", then the name.
    static constexpr const char* kNotAddedMessage =
        "The %s \"%s\" could not be found in the database or added to it, so the inspection "
        "details were not taken. Please check the database and try again.";

    // `database` may be null (no database); it must outlive the pane.
    CInspectionInfoView(wxWindow* parent, int id, IInspectionInfoDatabase* database);
    ~CInspectionInfoView() override;

    CCorvaneDoc* GetDocument() const;

    // Sets the pane up for the database open now (at a start, and again
    // after another database was opened): a database with a delete password
    // lets only its listed inspectors be chosen, any other lets a name be
    // typed.
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    // The customer, inspector and specification lists are read again from
    // the database on the next update (another database was opened).
    void ReloadLists() { m_bListsFilled = false; }
    // Runs the data exchange; false when a value was refused.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // IInspectionInfoPane
    bool IsPaneSetUp() const override { return m_bListsFilled; }
    bool SaveHeader(CInspectionHeader& header, CString& customerTrackingNumber) override;
    void ClearCustomerSelection() override;
    void FocusFirstField() override;

    void FillCustomerCombo();
    void FillInspectorCombo();
    void FillManufacturerCombo();
    void FillSpecificationCombo();
    void AddCustomerToCombo(const CString& name, int id);
    void AddInspectorToCombo(int id, const CString& name);
    // Trims the names; with a database, finds or adds the customer and the
    // inspector and gives their IDs (and the inspector's PSI number) to the
    // document. With `update` an existing inspector's PSI number becomes
    // `psiInspectorNumber`.
    // False (after a message) when a name could be neither found nor added.
    bool ResolveCustomerAndInspector(BOOL update, const CString& psiInspectorNumber);

    // The header is locked once an inspection was recorded or loaded.
    static bool IsHeaderLocked(const CCorvaneDoc& document);

    wxComboBox* GetCombo(int id) const;

private:
    void CreateControls();
    void DoDataExchange(CDataExchange* pDX);
    void LoadDates(CDataExchange* pDX);
    void SaveDates(CDataExchange* pDX);
    void CheckSpecialCharacters(CDataExchange* pDX, const CString& text);
    void CheckLength(CDataExchange* pDX, const CString& text, int maxLength);
    void FillSelectionCombo(wxComboBox* combo, int valueType, const CString& current);
    // The inspector list only (`listOnly`) or a name typed as well.
    void SetInspectorsListOnly(bool listOnly);
    void EnableInputs(bool enable);
    void OnFieldChanged(wxCommandEvent& event);
    void OnLastCRGiven(wxCommandEvent& event);
    void OnDateFieldChar(wxKeyEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // Gives the keyboard to the next (or previous) enabled field of the
    // form; false when there is none or the keyboard is not in the form.
    bool MoveFocus(bool forward);

    IInspectionInfoDatabase* m_pDatabase;
    bool m_bListsFilled = false;
    // Set while the lists are filled again: emptying a list changes its
    // text, which is not the user's change of the inspection.
    bool m_bFillingLists = false;

    CString m_strCustomerName;
    CString m_strSerialNumber;
    CString m_strSpecification;
    CString m_strInspectorName;
    CString m_strManufacturer;
    CString m_strTrackingNumber;
    CString m_strResult;
    CString m_strAlloy;
    CString m_strInspectionDate;
    COleDateTime m_MfgDate;
    COleDateTime m_LastHydroDate;
    COleDateTime m_LastCRDate;
    int m_nMfgMonth = -1;
    int m_nMfgYear = -1;
    int m_nHydroMonth = -1;
    int m_nHydroYear = -1;
    int m_nLastCRMonth = -1;
    int m_nLastCRYear = -1;
};
