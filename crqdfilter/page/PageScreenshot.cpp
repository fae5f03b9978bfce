// Shows the filter's property page on the display and photographs the
// screen into the file named on the command line, for a person to look at
// (scripts/filter-page-screenshot runs it on a virtual display).

#include "crqdfilter/EZrgb24.h"
#include "crqdfilter/FilterIds.h"
#include "crqdfilter/page/EZrgb24Properties.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <cstdio>

namespace
{

class CPageScreenshotApp : public wxApp
{
public:
    bool OnInit() override
    {
        if (argc != 2)
        {
            std::fprintf(stderr, "usage: crqdfilter-page-screenshot <file.png>\n");
            return false;
        }
        m_file = argv[1];
        // White balance with a reference that differs from the default, so
        // the picture shows both the radio buttons and the edits in use.
        m_filter.SetFilterSettings(IDC_WHITEBALANCE, 255, 255, 300);
        m_page = new CEZrgb24Properties(nullptr);
        m_page->OnConnect(&m_filter);
        m_page->OnActivate();
        m_page->Move(20, 20);
        // The grab waits for the page's first paint, then for the events
        // that paint its controls.
        m_page->Bind(wxEVT_PAINT,
                     [this](wxPaintEvent& event)
                     {
                         event.Skip();
                         if (!m_grabbing)
                         {
                             m_grabbing = true;
                             CallAfter(&CPageScreenshotApp::Grab);
                         }
                     });
        m_page->Show();
        return true;
    }

    int OnRun() override
    {
        wxApp::OnRun();
        return m_status;
    }

private:
    void Grab()
    {
        m_page->Update();
        Yield(true);
        const wxString command = "import -window root " + m_file;
        m_status = wxExecute(command, wxEXEC_SYNC) == 0 ? 0 : 1;
        if (m_status != 0)
            std::fprintf(stderr, "crqdfilter-page-screenshot: %s failed\n",
                         command.utf8_string().c_str());
        m_page->OnDisconnect();
        m_page->Destroy();
        ExitMainLoop();
    }

    CEZrgb24 m_filter;
    CEZrgb24Properties* m_page = nullptr;
    wxString m_file;
    bool m_grabbing = false;
    int m_status = 1;
};

} // namespace

wxIMPLEMENT_APP(CPageScreenshotApp);
