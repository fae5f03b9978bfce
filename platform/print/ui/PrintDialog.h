#pragma once
// The print dialog: which printer (CUPS' destinations and the file
// printer), how many copies, and all pages or a range (offered but greyed
// with PD_NOPAGENUMS). It edits the job's print information; our own
// dialog, so that nothing waits on GTK's print system when no printer
// answers.

#include "print/PrinterInfo.h"
#include "print/ui/PrinterChoice.h"

#include <wx/dialog.h>

#include <vector>

class CPrintInfo;
class wxRadioButton;
class wxSpinCtrl;

// The one flag of the print dialog's that changes what it offers: no page
// range, every page is printed.
inline constexpr unsigned long PD_NOPAGENUMS = 0x00000008;

class CPrintDialog : public wxDialog
{
public:
    CPrintDialog(wxWindow* parent, CPrintInfo& info, const std::vector<CPrinterInfo>& printers,
                 unsigned long flags = 0);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxChoice* GetPrinterChoice() const { return m_pPrinter; }
    wxSpinCtrl* GetCopies() const { return m_pCopies; }
    wxRadioButton* GetAllPages() const { return m_pAll; }
    wxRadioButton* GetPageRange() const { return m_pRange; }
    wxSpinCtrl* GetFromPage() const { return m_pFrom; }
    wxSpinCtrl* GetToPage() const { return m_pTo; }

private:
    CPrintInfo& m_info;
    bool m_bPageNumbers = true;
    CPrinterChoice* m_pPrinter = nullptr;
    wxSpinCtrl* m_pCopies = nullptr;
    wxRadioButton* m_pAll = nullptr;
    wxRadioButton* m_pRange = nullptr;
    wxSpinCtrl* m_pFrom = nullptr;
    wxSpinCtrl* m_pTo = nullptr;
};
