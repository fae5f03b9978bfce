#include "ui/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/log.h>

#include <cstdio>
#include <memory>

namespace
{

constexpr int kMaxFlushRounds = 200;

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion failed in " << func.utf8_str().data() << ": " << cond.utf8_str().data()
        << " " << msg.utf8_str().data();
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
    // Tests run outside any event loop; without an active one wx would see no
    // pending toolkit events at all (no mapping, sizing or painting).
    std::unique_ptr<wxEventLoopBase> ownLoop;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop == nullptr)
    {
        ownLoop.reset(wxTheApp->GetTraits()->CreateEventLoop());
        loop = ownLoop.get();
    }
    wxEventLoopActivator activate(loop);
    for (int round = 0; round < kMaxFlushRounds; ++round)
    {
        wxTheApp->ProcessPendingEvents();
        if (!loop->Pending())
            break;
        loop->Dispatch();
    }
    wxTheApp->ProcessIdle();
}
