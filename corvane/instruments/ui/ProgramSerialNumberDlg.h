#pragma once
// "Program Serial Number": programs the next serial number into the unit,
// reads it back, and counts on to the next number when the unit took it.

#include "base/String.h"
#include "ui/Dialog.h"

class CCorvaneLink;

class CProgramSerialNumberDlg : public CDialog
{
public:
    static constexpr int kIdNextSerial = 1001;
    static constexpr int kIdResult = 1002;

    CProgramSerialNumberDlg(wxWindow* parent, CCorvaneLink& link);

    // "Program": the dialog stays open.
    void OnOK() override;

    int m_nNextSerialNumber = 0;
    CString m_strResult;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CCorvaneLink& m_link;
};
