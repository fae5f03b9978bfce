#pragma once
// CPdfDC: a printer-like context that writes its pages into a PDF file:
// pages of a given size in millimetres at a chosen resolution (device
// pixels per inch), each ended by EndPage, the file completed by EndDoc
// (or when the context goes). It reports itself as a printer
// (DT_RASPRINTER; IsPrinting).

#include "base/String.h"
#include "gdi/DC.h"
#include "gdi/DeviceCaps.h"

class CPdfDC : public CDC
{
public:
    CPdfDC() = default;
    ~CPdfDC() override;

    // False, with the reason in error, when the file cannot be written.
    bool Create(const CString& path, double widthMm, double heightMm, int dpi, CString& error);
    // Sheets of the given size drawn as `caps` says: inside its printable
    // area, at its resolution.
    bool Create(const CString& path, double widthMm, double heightMm, const CDeviceCaps& caps,
                CString& error);

private:
    bool CreatePages(const CString& path, double widthPt, double heightPt, const CDeviceCaps& caps,
                     CString& error);
};
