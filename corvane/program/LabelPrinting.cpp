/*
 * Prints one label, or several copies, through a print function the caller supplies, and turns
 * each Outcome into log lines and message boxes. Run loops over tries. On a missing printer the
 * user chooses one once and the label is printed again; other failures offer Retry, which goes
 * through the printer choice; a refused label ends at once. RunEach tries each copy once, with no
 * choice and no Retry. Both list the PDF folder before printing and after, to name the files the
 * file printer saved. The printer choice goes through m_choose when it is set, or through the
 * "Label Printer" dialog otherwise, and is stored in the label server's settings.
 */
#include "program/LabelPrinting.h"

#include "base/MessageBox.h"
#include "print/PrinterSettings.h"
#include "program/LabelPrinterDlg.h"
#include "program/rules/LabelServerSettings.h"

#include <algorithm>

namespace
{
// binary_search needs `before` sorted in CString's order; both lists come from ListPdfFiles.
// Example: before {a, b}, after {a, b, c} gives {c}.
std::vector<CString> Added(const std::vector<CString>& before, const std::vector<CString>& after)
{
    std::vector<CString> added;
    for (const CString& name : after)
        if (!std::binary_search(before.begin(), before.end(), name))
            added.push_back(name);
    return added;
}

// The printer is stored first, and if that fails the folder is not stored. An empty folder leaves
// the stored folder as it was.
bool StoreChoice(const CString& printer, const CString& folder)
{
    // The window made and checked the folder; a choice from elsewhere
    // (a test's) is taken as it is.
    return LabelServerSettings::SetPrinter(printer) &&
           (folder.IsEmpty() || LabelServerSettings::SetFileFolder(folder));
}
} // namespace

CLabelPrinting::CLabelPrinting(wxWindow* parent, LogFunction log, CString what)
    : m_pParent(parent), m_log(std::move(log)), m_strWhat(std::move(what))
{
}

CString CLabelPrinting::NotPrintedMessage(const CString& what, const CString& reason)
{
    // Example: what "calibration label" and an empty reason give "The calibration label was not
    // printed." with no second paragraph.
    CString text = "The " + what + " was not printed.";
    if (!reason.IsEmpty())
        text += "\n\n" + reason;
    return text;
}

CString CLabelPrinting::PrintedWithFaultMessage(const CString& what, const CString& reason)
{
    return "The " + what + " was printed, but not all of it as it should be: " + reason +
           "\n\nPlease check the label before it is used.";
}

CString CLabelPrinting::RefusedMessage(const CString& what, const CString& reason)
{
    CString text = "The " + what +
                   " was not printed: the label server refused what the label must show, and a "
                   "label without it would be incomplete.";
    if (!reason.IsEmpty())
        text += "\n\n" + reason;
    return text;
}

CLabelPrinting::Outcome::Kind CLabelPrinting::Outcome::Of(LabelServerContract::PrintResult result)
{
    using Result = LabelServerContract::PrintResult;
    switch (result)
    {
    case Result::Printed:
        return Kind::Printed;
    case Result::NoLabelPrinter:
        return Kind::NoLabelPrinter;
    case Result::Refused:
        return Kind::Refused;
    // Every other result becomes NotPrinted, which leads to the Retry path in Run.
    default:
        return Kind::NotPrinted;
    }
}

CString CLabelPrinting::NoPrinterMessage(const CString& what)
{
    return "The " + what +
           " was not printed: no label printer is chosen, or the chosen one is not "
           "installed.\n\nPlease choose the label printer in the next window. Without a label "
           "printer, choose \"Save as PDF\" to save each label as a PDF file. File > Label "
           "Printer changes the choice later.";
}

CString CLabelPrinting::SavedMessage(const CString& what, const CString& folder,
                                     const std::vector<CString>& files)
{
    CString text = "The " + what + " was saved as a PDF file in " + folder + ":";
    for (const CString& file : files)
        text += "\n" + file;
    return text;
}

bool CLabelPrinting::ChooseLabelPrinter(wxWindow* parent)
{
    std::vector<CString> names;
    for (const CPrinterInfo& printer : CPrinterSettings::GetPrinters())
        names.push_back(printer.m_strName);
    CLabelPrinterDlg dialog(parent, names);
    dialog.m_strPrinter = LabelServerSettings::GetPrinter();
    dialog.m_strFolder = LabelServerSettings::GetFileFolder();
    // OK with no printer selected counts the same as Cancel.
    if (dialog.DoModal() != IDOK || dialog.m_strPrinter.IsEmpty())
        return false;
    if (!StoreChoice(dialog.m_strPrinter, dialog.m_strFolder))
    {
        AfxMessageBox("The label printer could not be stored in the settings.", MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool CLabelPrinting::Choose()
{
    // With no replacement set, the dialog is shown.
    if (!m_choose)
        return ChooseLabelPrinter(m_pParent);
    CString printer = LabelServerSettings::GetPrinter();
    CString folder = LabelServerSettings::GetFileFolder();
    // m_choose starts from the stored printer and folder and may change both; an empty printer
    // after it counts as Cancel.
    if (!m_choose(printer, folder) || printer.IsEmpty())
        return false;
    return StoreChoice(printer, folder);
}

void CLabelPrinting::TellPrinted(const Outcome& outcome)
{
    // A print with no reason says nothing; only a reason turns into a message and a log line.
    if (outcome.m_strReason.IsEmpty())
        return;
    const CString message = PrintedWithFaultMessage(m_strWhat, outcome.m_strReason);
    m_log(message);
    AfxMessageBox(message, MB_ICONEXCLAMATION);
}

void CLabelPrinting::TellSaved(const CString& folder, const std::vector<CString>& before)
{
    // Only files that were not there before count, so a print to a real printer names nothing.
    const std::vector<CString> saved = Added(before, LabelServerSettings::ListPdfFiles(folder));
    if (saved.empty())
        return;
    const CString message = SavedMessage(m_strWhat, folder, saved);
    m_log(message);
    AfxMessageBox(message, MB_ICONINFORMATION);
}

CString CLabelPrinting::LogNotPrinted(const Outcome& outcome)
{
    // A refused label gets the text saying it cannot be printed as it is; every other failure gets
    // the plain text.
    const CString message = outcome.m_kind == Outcome::Kind::Refused
                                ? RefusedMessage(m_strWhat, outcome.m_strReason)
                                : NotPrintedMessage(m_strWhat, outcome.m_strReason);
    m_log(message);
    return message;
}

bool CLabelPrinting::Run(const PrintFunction& print)
{
    // One choice of printer per label: a second "no printer" after it is
    // told like any other failure.
    for (bool mayChoose = true;; mayChoose = false)
    {
        // The folder is read again on each pass, because Choose may have changed it since the last
        // one.
        const CString folder = LabelServerSettings::GetFileFolder();
        // This list comes before the print, so TellSaved can tell this label's files from older
        // ones.
        const std::vector<CString> before = LabelServerSettings::ListPdfFiles(folder);
        const Outcome outcome = print();
        if (outcome.m_kind == Outcome::Kind::Printed)
        {
            TellPrinted(outcome);
            TellSaved(folder, before);
            return true;
        }
        if (outcome.m_kind == Outcome::Kind::Refused)
        {
            // Another printer or another try would refuse it alike.
            AfxMessageBox(LogNotPrinted(outcome), MB_ICONEXCLAMATION);
            return false;
        }
        // A second NoLabelPrinter, after a choice was made, falls through to the Retry path below.
        if (outcome.m_kind == Outcome::Kind::NoLabelPrinter && mayChoose)
        {
            m_log("The " + m_strWhat + " was not printed: " + outcome.m_strReason);
            AfxMessageBox(NoPrinterMessage(m_strWhat), MB_ICONEXCLAMATION);
            if (Choose())
                continue;
            return false;
        }
        // Once the printer or its folder is put right the same label can be
        // had again: Retry opens the printer choice on the current one.
        const CString message = LogNotPrinted(outcome);
        // Cancel is the default button. Retry goes through Choose, and the loop prints again only
        // when a printer was stored; any Cancel returns false.
        if (AfxMessageBox(message + "\n\n" + kRetryAdvice,
                          MB_RETRYCANCEL | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) != IDRETRY ||
            !Choose())
            return false;
    }
}

int CLabelPrinting::RunEach(int copies, const PrintFunction& print)
{
    // One snapshot for all copies, so TellSaved names all their files together in one message at
    // the end.
    const CString folder = LabelServerSettings::GetFileFolder();
    const std::vector<CString> before = LabelServerSettings::ListPdfFiles(folder);
    int printed = 0;
    // With copies at 0 or below nothing is printed and 0 is returned, although TellSaved still
    // runs.
    for (int copy = 0; copy < copies; ++copy)
    {
        const Outcome outcome = print();
        if (outcome.m_kind == Outcome::Kind::Printed)
        {
            TellPrinted(outcome);
            ++printed;
        }
        else
            AfxMessageBox(LogNotPrinted(outcome), MB_ICONEXCLAMATION);
    }
    TellSaved(folder, before);
    return printed;
}
