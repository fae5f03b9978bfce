#pragma once
// What a print job prints: something that prepares its pages (setting the
// page range and its settings in the print information, or refusing the
// job) and draws one page at a time through a CDC whose device capabilities
// are the page's. The same object serves a printer, a PDF or PNG file and
// the preview window.

#include "print/PrintInfo.h"

class CDC;

class IPrintable
{
public:
    virtual ~IPrintable() = default;
    // Sets the page range; false cancels the job.
    virtual bool OnPreparePrinting(CPrintInfo& info) = 0;
    virtual void OnBeginPrinting(CDC& dc, CPrintInfo& info) {}
    // Draws page info.m_nCurPage.
    virtual void OnPrint(CDC& dc, CPrintInfo& info) = 0;
    virtual void OnEndPrinting(CDC& dc, CPrintInfo& info) {}
    // Degrees clockwise (0 or 90) by which a viewer turns page `page` to
    // show it upright: a page drawn across the sheet. The printed page is
    // the same either way; PDF files and the preview show it turned.
    virtual int GetViewRotation(UINT page) const { return 0; }
};
