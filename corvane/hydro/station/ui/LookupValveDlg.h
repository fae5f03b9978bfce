#pragma once
// "Lookup Valve Tracking Number": the operator types a serial number and
// presses Enter; the valve tracking number of the cylinder's latest hydro
// test appears below, and the field is emptied for the next one.

#include "base/String.h"
#include "ui/Dialog.h"

#include <memory>

class CDatabaseConnection;
class CValveTrackingLookup;
class wxStaticText;

class CLookupValveDlg : public CDialog
{
public:
    static constexpr int IDD = 249;
    static constexpr int IDC_SERIAL_NUMBER = 1171;
    static constexpr int IDC_RESULT = 1281;

    CLookupValveDlg(wxWindow* parent, CDatabaseConnection* connection);
    ~CLookupValveDlg() override;

    CString m_strSerialNumber;

    // Enter: one look-up; the dialog stays open.
    void OnOK() override;
    CString GetResultText() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    std::unique_ptr<CValveTrackingLookup> m_pLookup;
    wxStaticText* m_result = nullptr;
};
