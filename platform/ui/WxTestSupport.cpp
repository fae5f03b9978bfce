#include "ui/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>

#include <cstdio>

namespace
{

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion failed in " << func.utf8_str().data() << ": "
        << cond.utf8_str().data() << " " << msg.utf8_str().data();
}

} // namespace

void InstallWxTestHandlers()
{
    wxSetAssertHandler(&FailOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr(stderr));
    wxLog::SetLogLevel(wxLOG_Max);
}

void FlushWxEvents()
{
    if (wxTheApp == nullptr)
        return;
    for (int round = 0; round < 50; ++round)
    {
        wxTheApp->ProcessPendingEvents();
        if (!wxTheApp->Pending())
            break;
        wxTheApp->Dispatch();
    }
    wxTheApp->ProcessIdle();
}
