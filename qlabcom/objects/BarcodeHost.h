#pragma once
// What a barcode needs to know of the label it sits on, answered by the
// open document: whether its printer prints barcodes, whether that printer
// is of high resolution (the narrowest bars are offered then), and how much
// room the sheet gives joined symbols across it.

class IBarcodeHost
{
public:
    virtual ~IBarcodeHost() = default;
    virtual bool PrintsBarcodes() const = 0;
    virtual bool IsHighResolution() const = 0;
    // The printable extent across the sheet in label units; 0 when the
    // label has no sheet.
    virtual int GetPrintableExtent() const = 0;
};
