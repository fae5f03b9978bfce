#pragma once
// "Shipment Entry": equipment leaving the shop is typed or scanned in by
// serial number, its last test listed in the grid, and "Set Shipment Info"
// marks every listed test with the ship date and the shipment comment.

#include "editors/ShipmentEntry.h"
#include "editors/ShipmentGrid.h"
#include "ui/Dialog.h"

class wxComboBox;
class wxDatePickerCtrl;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CShipmentEntryDlg : public CDialog
{
public:
    static constexpr int IDC_GRID = 1195;
    static constexpr int IDC_SERIAL_NUMBER = 1043;
    static constexpr int IDC_MAIN_UNIT = 1196;
    static constexpr int IDC_PROBE = 1143;
    static constexpr int IDC_CALIBRATION_STANDARD = 1144;
    static constexpr int IDC_SHIP_DATE = 1193;
    static constexpr int IDC_COMMENT = 1170;
    static constexpr int IDC_COUNT = 1197;
    static constexpr int IDC_SET_SHIPMENT_INFO = 1194;
    static constexpr int IDC_REMOVE_ALL = 4;
    static constexpr int IDC_DELETE_CURRENT = 3;

    CShipmentEntryDlg(wxWindow* parent, CDatabaseConnection* connection);
    ~CShipmentEntryDlg() override;

    BOOL OnInitDialog() override;
    // Enter: a serial number when the serial number field has the focus.
    void OnOK() override;
    void OnSerialNumberEntered();
    void OnSetShipmentInfo();
    void OnRemoveAllRecords();
    void OnDeleteCurrentRecord();

    CShipmentGrid& GetGrid() { return m_grid; }
    wxTextCtrl* GetSerialNumberField() const { return m_serial; }
    wxComboBox* GetCommentCombo() const { return m_comment; }
    wxDatePickerCtrl* GetShipDatePicker() const { return m_shipDate; }
    wxStaticText* GetCountText() const { return m_count; }
    // 0 main unit, 1 probe, 2 calibration standard.
    int GetSerialNumberKind() const;
    void SetSerialNumberKind(int kind);

private:
    void ShowCount();

    CShipmentGrid m_grid;
    ShipmentEntry m_entry;
    wxTextCtrl* m_serial = nullptr;
    wxRadioButton* m_kinds[3] = {};
    wxDatePickerCtrl* m_shipDate = nullptr;
    wxComboBox* m_comment = nullptr;
    wxStaticText* m_count = nullptr;
};
