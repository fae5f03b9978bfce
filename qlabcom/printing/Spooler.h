#pragma once
// The printers the label server can reach and how a finished job leaves it:
// CUPS by default; the tests put a spooler of their own in its place, so
// that family and ordinary printers can be listed without a CUPS server.

#include "base/String.h"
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
};

// The spooler every printer object uses (CUPS unless replaced).
ISpooler& GetSpooler();
// Replaces it (null puts CUPS back); the caller keeps the object alive.
void SetSpooler(ISpooler* spooler);
