#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kMaxFlushRounds = 200;
// How long one wait for the next event may block before the state is
// looked at again.
constexpr int kWaitSliceMs = 10;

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

// A script that stops early (a failed ASSERT returns from it) leaves its
// modal window waiting for a click that never comes, and the test program
// would wait with it until the whole run's time limit, naming nothing. Once
// every script has run, a modal window still open after this long is a
// failure of the running test, and the window is closed so the program goes
// on. The time is generous: a script may start work that the window ends by
// itself, on a loaded machine.
std::chrono::milliseconds g_abandonedModalTime = std::chrono::seconds(240);
constexpr int kAbandonedModalCheckMs = 500;

class AbandonedModalWatch : public wxTimer
{
public:
    void ScriptScheduled()
    {
        ++m_pending;
        if (!IsRunning())
            Start(kAbandonedModalCheckMs);
    }
    void ScriptFinished()
    {
        --m_pending;
        m_lastFinished = std::chrono::steady_clock::now();
    }
    void Notify() override
    {
        if (m_pending > 0 ||
            std::chrono::steady_clock::now() - m_lastFinished < g_abandonedModalTime)
            return;
        wxDialog* modal = InnermostModal();
        if (modal == nullptr)
            return;
        ADD_FAILURE() << "The modal window \"" << modal->GetTitle().utf8_str().data()
                      << "\" was still open when its test script had ended; it is closed now.";
        // Another may be under it: the next check looks again.
        m_lastFinished = std::chrono::steady_clock::now() - g_abandonedModalTime;
        modal->EndModal(wxID_CANCEL);
    }

private:
    static wxDialog* InnermostModal()
    {
        wxDialog* innermost = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
        {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (dialog != nullptr && dialog->IsModal())
                innermost = dialog;
        }
        return innermost;
    }

    int m_pending = 0;
    std::chrono::steady_clock::time_point m_lastFinished = std::chrono::steady_clock::now();
};

AbandonedModalWatch& TheAbandonedModalWatch()
{
    static AbandonedModalWatch* watch = new AbandonedModalWatch; // lives as long as wx may call it
    return *watch;
}

} // namespace

void SetAbandonedModalTime(std::chrono::milliseconds time)
{
    g_abandonedModalTime = time;
}

void CallAfterModal(std::function<void()> call, int delayMs)
{
    AbandonedModalWatch& watch = TheAbandonedModalWatch();
    watch.ScriptScheduled();
    auto& calls = OneShotCalls();
    calls.push_back(std::make_unique<OneShotCall>(
        [call = std::move(call), &watch]
        {
            call();
            watch.ScriptFinished();
        }));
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

bool WaitUntil(const std::function<bool()>& done, int deadlineMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    std::unique_ptr<wxEventLoopBase> ownLoop;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop == nullptr)
    {
        ownLoop.reset(wxTheApp->GetTraits()->CreateEventLoop());
        loop = ownLoop.get();
    }
    while (true)
    {
        FlushWxEvents();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Blocks until the X server or a timer has something for us.
        wxEventLoopActivator activate(loop);
        loop->DispatchTimeout(kWaitSliceMs);
    }
}

namespace
{
// Counts the paint events of a window and of every window inside it.
class PaintWatch
{
public:
    explicit PaintWatch(wxWindow* window) { Watch(window); }
    ~PaintWatch()
    {
        // A window may have gone while the test waited (a display's child
        // window replaced).
        for (const wxWeakRef<wxWindow>& window : m_windows)
            if (window)
                window->Unbind(wxEVT_PAINT, &PaintWatch::OnPaint, this);
    }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    int Count() const { return m_nPaints; }

private:
    void Watch(wxWindow* window)
    {
        window->Bind(wxEVT_PAINT, &PaintWatch::OnPaint, this);
        m_windows.push_back(window);
        for (wxWindow* child : window->GetChildren())
            Watch(child);
    }
    void OnPaint(wxPaintEvent& event)
    {
        ++m_nPaints;
        event.Skip();
    }

    std::vector<wxWeakRef<wxWindow>> m_windows;
    int m_nPaints = 0;
};
} // namespace

bool RefreshAndWaitForPaint(wxWindow* window, int deadlineMs)
{
    PaintWatch watch(window);
    window->Refresh();
    const bool painted = WaitUntil([&] { return watch.Count() > 0; }, deadlineMs);
    // What was drawn goes out to the X server with the next round.
    FlushWxEvents();
    return painted;
}

void ShowAndSettle(wxWindow* window)
{
    window->Show();
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window))
        top->Raise();
    EXPECT_TRUE(WaitUntil([window] { return window->IsShownOnScreen(); }))
        << "the window never reached the screen";
    EXPECT_TRUE(RefreshAndWaitForPaint(window)) << "the window never painted";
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
