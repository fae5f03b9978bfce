#pragma once
// The printers CUPS offers and the way a job reaches one: the list of
// destinations (the default first), the default destination's settings,
// and submitting a rendered PDF. The server is libcups' (CUPS_SERVER or the
// client configuration); with no server the list is empty at once.

#include "base/String.h"
#include "print/DevMode.h"
#include "print/PrinterInfo.h"

#include <vector>

class CCupsPrinters
{
public:
    // Every destination, the default one first; empty without a server.
    static std::vector<CPrinterInfo> GetPrinters();
    // The default destination's name; empty when there is none.
    static CString GetDefaultPrinterName();
    // The settings a job on `printer` starts from: its name, its default
    // paper when CUPS names one we know, portrait, one copy.
    static CDevMode GetDefaultDevMode(const CString& printer);
    // What `printer` cannot print at the edges of the paper `media` (or of
    // its default paper), hundredths of a millimetre: left, top, right,
    // bottom as the sheet is fed. False when CUPS does not say.
    static bool GetPrintableMargins(const CString& printer, const CString& media, int margins[4]);
    // Sends one PDF file to `printer` with the job's copies; answers the
    // CUPS job id, or 0 with CUPS' reason in `error`.
    static int SubmitPdf(const CString& printer, const CString& pdfPath, const CString& title,
                         const CDevMode& devMode, CString& error);
};
