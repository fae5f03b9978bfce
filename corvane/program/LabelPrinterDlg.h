#pragma once
// "Label Printer": which printer the label server prints the calibration
// and hydro labels on, and the folder "Save as PDF" writes label files
// into. Every printer of the desktop is listed, then "Save as PDF"; before
// a label printer is chosen the list starts on "Save as PDF", the one
// choice that works on a machine without a label printer.

#include "base/String.h"
#include "ui/Dialog.h"

#include <vector>

class CLabelPrinterDlg : public CDialog
{
public:
    static constexpr int IDC_PRINTERS = 1300;
    static constexpr int IDC_FOLDER = 1301;
    static constexpr int IDC_BROWSE = 1302;

    CLabelPrinterDlg(wxWindow* parent, std::vector<CString> printers);

    // The printer chosen (in: the current one, empty for none) and the
    // file printer's folder.
    CString m_strPrinter;
    CString m_strFolder;

    // The entry the list starts on for `current` among `printers`: the
    // current printer when listed, else the file printer.
    static int InitialChoice(const std::vector<CString>& printers, const CString& current);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnBrowse();

    std::vector<CString> m_printers;
};
