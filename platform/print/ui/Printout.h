#pragma once
// A wx printout over a printable: the wx preview pages through it, and each
// page is drawn by the printable through a CDC on the page bitmap's Cairo
// context, scaled from the page's printer pixels to the bitmap.

#include "print/PrintInfo.h"

#include <wx/prntbase.h>

class IPrintable;

class CPrintout : public wxPrintout
{
public:
    // `info` holds the job's settings; the printable prepares its pages at
    // once so that the page range is known.
    CPrintout(IPrintable& printable, const CPrintInfo& info, const wxString& title);

    bool IsPrepared() const { return m_bPrepared; }
    CPrintInfo& GetPrintInfo() { return m_info; }

    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool OnPrintPage(int page) override;

    // Draws page `page` into `bitmap`, the page's printer pixels scaled to
    // the bitmap's size. False when nothing could be drawn.
    bool RenderPage(wxBitmap& bitmap, int page);

private:
    IPrintable& m_printable;
    CPrintInfo m_info;
    bool m_bPrepared = false;
};
