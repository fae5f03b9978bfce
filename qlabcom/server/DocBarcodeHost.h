#pragma once
// The document's answers to its barcodes: the current page's sheet and the
// printer attached to it. The document installs one while it lives.

#include "objects/BarcodeHost.h"

class CLayoutPageList;

class CDocBarcodeHost : public IBarcodeHost
{
public:
    explicit CDocBarcodeHost(const CLayoutPageList& pages);
    ~CDocBarcodeHost() override;
    CDocBarcodeHost(const CDocBarcodeHost&) = delete;
    CDocBarcodeHost& operator=(const CDocBarcodeHost&) = delete;

    // Bit 0 of the sheet printer's layout capability word; a sheet without
    // a printer draws barcodes.
    bool PrintsBarcodes() const override;
    // 226 dpi or more across the feed.
    bool IsHighResolution() const override;
    // The paper inside its margins, across the sheet.
    int GetPrintableExtent() const override;
    // The smaller of the sheet printer's two resolutions; 0 without one.
    int GetPrinterDpi() const;

private:
    const CLayoutPageList& m_pages;
};
