#pragma once
// "Label Printer": which printer the label server prints the calibration
// and hydro labels on, and the folder "Save as PDF" writes label files
// into. Every printer of the desktop is listed, then "Save as PDF"; before
// a label printer is chosen the list starts on "Save as PDF", the one
// choice that works on a machine without a label printer. "Save as PDF"
// takes only a folder it can write in.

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

    // Makes `folder` ready for the file printer: an existing folder that a
    // file can be written in, or one made inside an existing folder other
    // than the file system's root. False with the reason otherwise.
    static bool PrepareFolder(const CString& folder, CString& reason);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnBrowse();

    std::vector<CString> m_printers;
};
