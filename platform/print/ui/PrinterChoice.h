#pragma once
// The printer list the print dialog and Print Setup share: the printers by
// name, the one named by the settings chosen (the first when it is not
// listed), and the choice written back as the settings' device name.

#include "print/PrinterInfo.h"

#include <wx/choice.h>

#include <vector>

class wxFlexGridSizer;

class CPrinterChoice : public wxChoice
{
public:
    CPrinterChoice(wxWindow* parent, const std::vector<CPrinterInfo>& printers);

    // The "&Printer:" label and the list as the first row of a dialog's grid.
    static CPrinterChoice* AddRow(wxWindow* parent, wxFlexGridSizer* grid,
                                  const std::vector<CPrinterInfo>& printers);

    void Choose(const CString& deviceName);
    // The chosen printer's name; `deviceName` stays as it was without a choice.
    void TakeChoice(CString& deviceName) const;

private:
    std::vector<CPrinterInfo> m_printers;
};
