#pragma once
// The printers CUPS offers and the way a job reaches one: the list of
// destinations (the default first), the default destination's settings,
// and submitting a rendered PDF. The server is libcups' (CUPS_SERVER or the
// client configuration); with no server the list is empty at once.

#include "base/String.h"
#include "print/DevMode.h"
#include "print/PrinterInfo.h"

#include <utility>
#include <vector>

// One paper a CUPS queue offers: the PPD's (or the printer's) own name for
// it, its size and its unprintable margins, all in 0.1 mm.
struct CCupsMedia
{
    CString m_strName;    // CUPS' name ("iso_a4_210x297mm", "w288h72")
    CString m_strDisplay; // what the queue shows ("A4", "4 x 1 in")
    int width = 0;
    int length = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// What CUPS knows of what a queue prints: colour, resolutions, papers,
// and the smallest and largest custom size (0 when it takes none).
struct CCupsCapabilities
{
    bool m_bKnown = false; // the queue answered
    // color-supported: 1 colour, 0 not, -1 the queue does not say (it
    // prints what it is sent).
    int m_nColor = -1;
    std::vector<std::pair<int, int>> m_resolutions; // dots per inch, x and y
    std::vector<CCupsMedia> m_media;
    int minWidth = 0; // 0.1 mm
    int minLength = 0;
    int maxWidth = 0;
    int maxLength = 0;
    // copies-supported: the most copies of a job (0: the queue does not
    // say).
    int maxCopies = 0;
    // The angle a landscape page is turned by: CUPS turns the pages of any
    // queue.
    int landscapeAngle = 90;
};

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
    // What the queue says it prints (color-supported,
    // printer-resolution-supported, its media with their margins, the
    // custom-size range); m_bKnown false when it cannot be asked.
    static CCupsCapabilities GetCapabilities(const CString& printer);
    // What `printer` cannot print at the edges of the paper `media` (or of
    // its default paper), hundredths of a millimetre: left, top, right,
    // bottom as the sheet is fed. False when CUPS does not say.
    static bool GetPrintableMargins(const CString& printer, const CString& media, int margins[4]);
    // Sends one PDF file to `printer` with the job's copies and, when it
    // makes one, its colour choice; answers the CUPS job id, or 0 with
    // CUPS' reason in `error`.
    static int SubmitPdf(const CString& printer, const CString& pdfPath, const CString& title,
                         const CDevMode& devMode, CString& error);
};
