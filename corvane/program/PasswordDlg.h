#pragma once
// "Password": asks for a password with hidden input; the caller compares
// the typed text with what it keeps.

#include "base/String.h"
#include "ui/Dialog.h"

class CPasswordDlg : public CDialog
{
public:
    static constexpr int IDC_PASSWORD = 1036;

    explicit CPasswordDlg(wxWindow* parent = nullptr);

    CString m_strPassword;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
