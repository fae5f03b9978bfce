#include "ui/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

// A timer that runs its call once. Kept until the program ends: wx may
// still look at a timer after its Notify returns.
class OneShotCall : public wxTimer
{
public:
    explicit OneShotCall(std::function<void()> call) : m_call(std::move(call)) {}
    void Notify() override
    {
        std::function<void()> call = std::move(m_call);
        m_call = nullptr;
        if (call)
            call();
    }

private:
    std::function<void()> m_call;
};

std::vector<std::unique_ptr<OneShotCall>>& OneShotCalls()
{
    static std::vector<std::unique_ptr<OneShotCall>> calls;
    return calls;
}

} // namespace

void CallAfterModal(std::function<void()> call, int delayMs)
{
    auto& calls = OneShotCalls();
    calls.push_back(std::make_unique<OneShotCall>(std::move(call)));
    calls.back()->StartOnce(delayMs);
}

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

void ShowAndSettle(wxWindow* window)
{
    window->Show();
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window))
        top->Raise();
    // Mapping and the first paint take a few round trips to the X server.
    for (int i = 0; i < 10; ++i)
    {
        FlushWxEvents();
        wxMilliSleep(20);
    }
    window->Refresh();
    window->Update();
    FlushWxEvents();
}

bool SaveWindowScreenshot(wxWindow* window, const char* pngPath)
{
    const wxRect rect = window->GetScreenRect();
    if (rect.width <= 0 || rect.height <= 0)
        return false;
    char geometry[64];
    std::snprintf(geometry, sizeof geometry, "%dx%d+%d+%d", rect.width, rect.height, rect.x,
                  rect.y);
    const std::string command =
        std::string("import -window root -crop ") + geometry + " '" + pngPath + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}
