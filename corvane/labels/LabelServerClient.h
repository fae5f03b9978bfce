#pragma once
// One label printed through the label server, in the one order the server's
// document expects: the server is started, the label's template opened, its
// fields filled by the label's own code, the label printed and closed. Every
// label (the calibration label, the hydro label) goes through here, so a
// failure is met one way for all:
// - a field the server refuses is told (the first failure goes to `error`)
//   and the rest of the label still goes to print;
// - a call the server fails ends the filling and the label is not printed;
// - a label that was opened is always closed, after a failure as well, and a
//   failed close is told like any other failure;
// - only a failed DoPrint, or a failure before it, leaves the label "not
//   printed": a label that went to print counts as printed, with any failure
//   along the way in `error`;
// - a label the server would not print because it refused data the label
//   must show (a barcode that cannot encode its data) is "refused", with the
//   server's words on what it refused in `error`: no label went out.
// The printing shows no message: the caller tells the user.

#include "base/String.h"
#include "contract/LabelServerContract.h"

#include <functional>

class CLabelFields;

class CLabelServerClient
{
public:
    using PrintResult = LabelServerContract::PrintResult;
    // Fills the open label's fields, in the label's order.
    using FillFunction = std::function<void(CLabelFields& fields)>;

    // How the label goes to print: DoPrint's options and job name.
    struct Job
    {
        long m_nPrintOptions = 0;
        CString m_strName;
    };

    // Starts the registered label server, opens the template at
    // `templatePath`, lets `fill` set the fields and prints the label as
    // `job`. The reason of a failure goes to `error` when given (only
    // written when there is one).
    static PrintResult Print(const CString& templatePath, const FillFunction& fill, const Job& job,
                             CString* error = nullptr);
};
