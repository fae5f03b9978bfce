#include "print/ui/PrintPreview.h"

#include "print/ui/Printout.h"

#include <wx/display.h>

#include <cmath>

namespace
{
// The frame offers its Print button only with a printout for printing; ours
// hands the job back to the caller instead of printing through wx.
class CPrintButtonPrintout : public wxPrintout
{
public:
    bool OnPrintPage(int) override { return false; }
};

// Shown at once: a frame that waits for the window manager's frame sizes
// first lays out its buttons in a window of a few pixels, which fills the
// log with toolkit warnings.
class CPreviewFrame : public wxPreviewFrame
{
public:
    using wxPreviewFrame::wxPreviewFrame;
    bool Show(bool show = true) override
    {
#ifdef __WXGTK__
        m_deferShow = false;
#endif
        return wxPreviewFrame::Show(show);
    }
};
} // namespace

CPrintPreview::CPrintPreview(CPrintout* printout, std::function<void()> print)
    : wxPrintPreviewBase(printout, print ? new CPrintButtonPrintout : nullptr,
                         static_cast<wxPrintDialogData*>(nullptr)),
      m_printout(*printout), m_print(std::move(print))
{
    DetermineScaling();
    // The page range is the printable's, known since the printout prepared
    // it; wx would ask for it only when rendering through its own DC.
    int from = 0;
    int to = 0;
    printout->GetPageInfo(&m_minPage, &m_maxPage, &from, &to);
    m_printingPrepared = true;
    m_currentPage = m_minPage;
    SetOk(printout->IsPrepared() && m_maxPage >= m_minPage && m_maxPage > 0);
}

void CPrintPreview::DetermineScaling()
{
    const CDevMode& mode = m_printout.GetPrintInfo().m_devMode;
    const int dpi = mode.dmYResolution;
    const wxSize screenPPI = wxDisplay().GetPPI();
    m_pageWidth = static_cast<int>(std::lround(mode.GetPageWidthMm() / 25.4 * dpi));
    m_pageHeight = static_cast<int>(std::lround(mode.GetPageHeightMm() / 25.4 * dpi));
    m_previewPrintout->SetPPIScreen(screenPPI.x, screenPPI.y);
    m_previewPrintout->SetPPIPrinter(dpi, dpi);
    m_previewPrintout->SetPageSizePixels(m_pageWidth, m_pageHeight);
    m_previewPrintout->SetPageSizeMM(static_cast<int>(mode.GetPageWidthMm()),
                                     static_cast<int>(mode.GetPageHeightMm()));
    m_previewPrintout->SetPaperRectPixels(wxRect(0, 0, m_pageWidth, m_pageHeight));
    m_previewScaleX = static_cast<float>(screenPPI.x > 0 ? screenPPI.x : 96) / dpi;
    m_previewScaleY = static_cast<float>(screenPPI.y > 0 ? screenPPI.y : 96) / dpi;
}

bool CPrintPreview::RenderPageIntoBitmap(wxBitmap& bitmap, int page)
{
    return m_printout.RenderPage(bitmap, page);
}

bool CPrintPreview::Print(bool)
{
    if (m_print)
    {
        // The job runs after the preview frame has gone.
        auto print = m_print;
        if (wxFrame* frame = GetFrame())
            frame->Close();
        wxTheApp->CallAfter(print);
    }
    return true;
}

wxPreviewFrame* CPrintPreview::Show(wxWindow* parent, CPrintout* printout, const wxString& title,
                                    std::function<void()> print)
{
    auto* preview = new CPrintPreview(printout, std::move(print));
    if (!preview->IsOk())
    {
        delete preview;
        return nullptr;
    }
    auto* frame = new CPreviewFrame(preview, parent, title, wxDefaultPosition, wxSize(900, 700));
    frame->Centre(wxBOTH);
    frame->Initialize();
    // wx fills the page box when it prepares the printout itself; ours was
    // prepared before, so the box is told the range here.
    if (wxPreviewControlBar* bar = frame->GetControlBar())
        bar->SetPageInfo(preview->GetMinPage(), preview->GetMaxPage());
    frame->Show(true);
    return frame;
}
