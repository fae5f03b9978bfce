#pragma once
// The print preview: wx's preview frame (page buttons, zoom, Print) over
// our printout. The pages are rendered by the printout through CDC, and
// the page size comes from the job's settings, so no printer and none of
// GTK's printing is needed to preview. The frame's Print button hands the
// job to the caller.

#include <wx/prntbase.h>

#include <functional>

class CPrintout;

class CPrintPreview : public wxPrintPreviewBase
{
public:
    // Takes ownership of the printout. `print` runs when the frame's Print
    // button is pressed (the preview closes first).
    CPrintPreview(CPrintout* printout, std::function<void()> print);

    bool Print(bool interactive) override;
    void DetermineScaling() override;

    // A preview frame over a new preview, shown; null when the printout has
    // no pages.
    static wxPreviewFrame* Show(wxWindow* parent, CPrintout* printout, const wxString& title,
                                std::function<void()> print);

protected:
    bool RenderPageIntoBitmap(wxBitmap& bitmap, int page) override;

private:
    CPrintout& m_printout;
    std::function<void()> m_print;
};
