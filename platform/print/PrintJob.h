#pragma once
// One print job: the pages of a printable, rendered with Cairo at the
// resolution and page size of the job's settings. The pages go into one PDF
// file, into PNG pictures (one a page), or as one PDF to a CUPS destination.
// The settings are the job's own copy: nothing it changes reaches the
// printer's defaults.

#include "base/String.h"
#include "print/PrintInfo.h"

#include <functional>
#include <vector>

class IPrintable;

class CPrintJob
{
public:
    CPrintJob(IPrintable& printable, const CString& title);

    // Asks the printable for its pages. False when it refused the job.
    bool Prepare(CPrintInfo& info);

    // The prepared pages (the info's range) into one PDF file. False, with
    // the reason in `error`, when the file cannot be written.
    bool RenderPdf(CPrintInfo& info, const CString& path, CString& error);
    // The same PDF with each page the printable draws across the sheet
    // turned upright by a page rotation: what a viewer shows and a printer
    // gets is the page as it reads. A file whose pages cannot be turned is
    // kept as drawn.
    bool RenderUprightPdf(CPrintInfo& info, const CString& path, CString& error);
    // The prepared pages as PNG files, `pathOfPage` naming each page's file
    // (pages count from 1); the paths written go into `written`.
    bool RenderPng(CPrintInfo& info, const std::function<CString(UINT page)>& pathOfPage,
                   std::vector<CString>& written, CString& error);

    const CString& GetTitle() const { return m_strTitle; }
    // The printable's view rotation of each page the last RenderPdf wrote.
    const std::vector<int>& GetViewRotations() const { return m_viewRotations; }

private:
    IPrintable& m_printable;
    CString m_strTitle;
    std::vector<int> m_viewRotations;
};
