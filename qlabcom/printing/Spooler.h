#pragma once
// The printers the label server can reach and how a finished job leaves it:
// CUPS by default; the tests put a spooler of their own in its place, so
// that family and ordinary printers can be listed without a CUPS server.

#include "base/String.h"
#include "print/CupsPrinters.h"
#include "print/PrinterInfo.h"

#include <memory>
#include <vector>

class CDevMode;

class ISpooler
{
public:
    virtual ~ISpooler() = default;
    // Every destination, with its driver's make and model.
    virtual std::vector<CPrinterInfo> GetPrinters() = 0;
    // Sends the finished PDF of a job; false with the reason in `error`.
    virtual bool Submit(const CString& printer, const CString& pdfPath, const CString& title,
                        const CDevMode& devMode, CString& error) = 0;
    // Lets the printer's driver correct a device mode to what it can
    // print; 1 when it did, 0 when the printer has no driver that does
    // (a CUPS queue corrects nothing: its minimum stands instead).
    virtual int CorrectDevMode(const CString& printer, CDevMode& devMode)
    {
        (void)printer;
        (void)devMode;
        return 0;
    }
    // What the printer says it prints: colour, resolutions, papers with
    // their margins and the custom-size range (nothing known by default).
    virtual CCupsCapabilities GetCapabilities(const CString& printer)
    {
        (void)printer;
        return {};
    }
    // Lets the printer's driver fill a new device mode with its own
    // settings (a CUPS queue has none beyond the defaults).
    virtual void FillDevMode(const CString& printer, CDevMode& devMode)
    {
        (void)printer;
        (void)devMode;
    }
};

// The spooler every printer object uses (CUPS unless replaced).
ISpooler& GetSpooler();
// Replaces it (null puts CUPS back); the caller keeps the object alive.
void SetSpooler(ISpooler* spooler);
