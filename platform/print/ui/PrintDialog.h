#pragma once
// The print dialog: which printer (CUPS' destinations and the file
// printer), how many copies, and all pages or a range. It edits the job's
// print information; our own dialog, so that nothing waits on GTK's print
// system when no printer answers.

#include "print/PrinterInfo.h"
#include "print/ui/PrinterChoice.h"

#include <wx/dialog.h>

#include <vector>

class CPrintInfo;
class wxRadioButton;
class wxSpinCtrl;

class CPrintDialog : public wxDialog
{
public:
    CPrintDialog(wxWindow* parent, CPrintInfo& info, const std::vector<CPrinterInfo>& printers);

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
    CPrinterChoice* m_pPrinter = nullptr;
    wxSpinCtrl* m_pCopies = nullptr;
    wxRadioButton* m_pAll = nullptr;
    wxRadioButton* m_pRange = nullptr;
    wxSpinCtrl* m_pFrom = nullptr;
    wxSpinCtrl* m_pTo = nullptr;
};
