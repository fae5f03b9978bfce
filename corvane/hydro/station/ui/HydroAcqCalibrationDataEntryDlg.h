#pragma once
// "Hydro Calibration Data Entry": the operator types the measured
// expansions of a calibration cylinder and stores them (F2) as an inspection
// of their own; the running log shows each stored record, newest first.
// F5 clears the fields.

#include "base/String.h"
#include "hydro/station/HydroSaveModified.h"
#include "ui/Dialog.h"

#include <memory>

class CCorvaneDoc;
class CDatabaseConnection;
class CHydroCalibrationEntry;
class wxComboBox;
class wxTextCtrl;

class CHydroAcqCalibrationDataEntryDlg : public CDialog
{
public:
    static constexpr int IDD = 235;
    static constexpr int IDC_SERIAL_NUMBER = 1085;
    static constexpr int IDC_OWNER = 1033;
    static constexpr int IDC_TOTAL = 1171;
    static constexpr int IDC_PERMANENT = 1172;
    static constexpr int IDC_PRESSURE = 1173;
    static constexpr int IDC_CODE = 1036;
    static constexpr int IDC_REMARKS = 1244;
    static constexpr int IDC_LOG = 1228;
    static constexpr int ID_STORE_RECORD = 1235;
    static constexpr int ID_CLEAR_ALL = 1236;
    static constexpr const char* kBlankFieldMessage = "The field cannot be blank.";

    CHydroAcqCalibrationDataEntryDlg(wxWindow* parent, CCorvaneDoc& document,
                                     CDatabaseConnection* connection);
    ~CHydroAcqCalibrationDataEntryDlg() override;

    // Given by the command that opens the dialog.
    CString m_strOperatorName;
    int m_nOperatorID = 0;
    CString m_strSupervisorName;
    int m_nSupervisorID = 0;
    // Asked before a store puts a new inspection into the document
    // (HydroSaveModified).
    HydroSaveModified::Hook m_saveModified;

    CString m_strSerialNumber;
    CString m_strOwner;
    double m_dTotalExpansion = 0.0;
    double m_dPermanentExpansion = 0.0;
    double m_dTestPressure = 0.0;
    CString m_strRemarks;

    BOOL OnInitDialog() override;
    void OnStoreRecord();
    void OnClearAllFields();
    int GetStoredCount() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void SelectDefaultCode();

    std::unique_ptr<CHydroCalibrationEntry> m_pEntry;
    CDatabaseConnection* m_pConnection;
    wxComboBox* m_owner = nullptr;
    wxComboBox* m_code = nullptr;
    wxTextCtrl* m_log = nullptr;
    wxTextCtrl* m_serial = nullptr;
};
