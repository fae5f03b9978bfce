#pragma once
// Print Setup: the printer the program prints to by default, its paper and
// orientation. It edits a copy of the settings; the caller keeps them when
// the dialog ends with OK.

#include "print/DevMode.h"
#include "print/PrinterInfo.h"
#include "print/ui/PrinterChoice.h"

#include <wx/dialog.h>

#include <vector>

class wxChoice;
class wxRadioButton;

class CPageSetupDialog : public wxDialog
{
public:
    CPageSetupDialog(wxWindow* parent, const CDevMode& devMode,
                     const std::vector<CPrinterInfo>& printers);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    const CDevMode& GetDevMode() const { return m_devMode; }

    wxChoice* GetPrinterChoice() const { return m_pPrinter; }
    wxChoice* GetPaperChoice() const { return m_pPaper; }
    wxRadioButton* GetLandscape() const { return m_pLandscape; }

private:
    CDevMode m_devMode;
    CPrinterChoice* m_pPrinter = nullptr;
    wxChoice* m_pPaper = nullptr;
    wxRadioButton* m_pPortrait = nullptr;
    wxRadioButton* m_pLandscape = nullptr;
};
