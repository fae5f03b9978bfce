#pragma once
// Chooses the printer a label is printed on: the label printers and the
// other printers in a list window; a double click or OK takes the one
// selected.

#include "server/ui/DialogHelp.h"

class CListWindow;

class CPrinterChoiceDlg : public CDialogHelp
{
public:
    enum : int
    {
        IDC_PRINTERS = 4110,
    };

    CPrinterChoiceDlg(wxWindow* parent, const CString& current);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The printer chosen (empty when none was).
    const CString& GetChoice() const { return m_strChoice; }
    CListWindow* GetList() const { return m_pList; }

private:
    CString m_strCurrent;
    CString m_strChoice;
    CListWindow* m_pList = nullptr;
};
