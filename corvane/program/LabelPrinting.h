#pragma once
// One label printed through the label server as the user meets it: a label
// that was not printed is told in a message and written to the program's
// log, with the reason, and Retry prints it again after the printer choice;
// a label that printed although the label server refused part of it (a field
// it could not set) is told the same way, so nobody sticks it on a cylinder
// unread; a label the label server would not print because it refused what
// the label must show (a barcode that cannot hold its data) is told as not
// printed with what was refused, with nothing to retry;
// when the label server found no label printer the user chooses one ("Save
// as PDF" on a machine without one) and the label is printed again; labels
// the file printer saved are named with their folder.

#include "base/String.h"
#include "contract/LabelServerContract.h"

#include <functional>
#include <vector>

class wxWindow;

class CLabelPrinting
{
public:
    struct Outcome
    {
        enum class Kind
        {
            Printed,
            NoLabelPrinter, // the label server ended at start: no printer
            Refused,        // the label refused data it must show
            NotPrinted,     // any other failure
        };
        // The kind of what became of a label printed through the label
        // server.
        static Kind Of(LabelServerContract::PrintResult result);
        Kind m_kind = Kind::Printed;
        CString m_strReason;
    };
    using PrintFunction = std::function<Outcome()>;
    using LogFunction = std::function<void(const CString& line)>;
    // Asks for the label printer and the PDF folder (in: the current ones);
    // false for Cancel.
    using ChooseFunction = std::function<bool(CString& printer, CString& folder)>;

    // `what` names the label in the messages ("calibration label").
    CLabelPrinting(wxWindow* parent, LogFunction log, CString what);

    // Runs `print` and tells the user what became of it. True when printed.
    bool Run(const PrintFunction& print);
    // Runs `print` once for each of `copies` labels, each a try of its own:
    // a label that was not printed is told, without Retry or a printer
    // choice, and the next one is tried all the same. The files the file
    // printer saved are named once, at the end. The number printed.
    int RunEach(int copies, const PrintFunction& print);

    // The printer choice; the "Label Printer" window unless replaced.
    ChooseFunction m_choose;

    // Shows the "Label Printer" window and stores the choice in the label
    // server's settings; false for Cancel.
    static bool ChooseLabelPrinter(wxWindow* parent);

    // After a failure: how to have the label again.
    static constexpr const char* kRetryAdvice =
        "Put the label printer or its folder right, then choose Retry: the Label Printer "
        "window shows the current choice, and after OK the label is printed again.";

    // The message texts.
    static CString NotPrintedMessage(const CString& what, const CString& reason);
    static CString PrintedWithFaultMessage(const CString& what, const CString& reason);
    static CString RefusedMessage(const CString& what, const CString& reason);
    static CString NoPrinterMessage(const CString& what);
    static CString SavedMessage(const CString& what, const CString& folder,
                                const std::vector<CString>& files);

private:
    bool Choose();
    // A label that printed, told when part of it was refused.
    void TellPrinted(const Outcome& outcome);
    // The PDF files the file printer wrote into `folder` since `before`.
    void TellSaved(const CString& folder, const std::vector<CString>& before);
    // Logs a label that was not printed, with its reason; the text to tell.
    CString LogNotPrinted(const Outcome& outcome);

    wxWindow* m_pParent;
    LogFunction m_log;
    CString m_strWhat;
};
