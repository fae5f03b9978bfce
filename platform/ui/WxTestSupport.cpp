#include "ui/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <atomic>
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

// A modal window that no test step closes would wait for a click that never
// comes and hold the whole run: after kModalDeadlineS the running test fails
// with the window's title and the window is cancelled, so the program goes
// on with its next test.
std::atomic<int> g_modalDeadlineS{120};

class ModalDeadline : public wxModalDialogHook, public wxTimer
{
public:
    int Enter(wxDialog* dialog) override
    {
        m_open.push_back({dialog, std::chrono::steady_clock::now()});
        if (!IsRunning())
            Start(1000);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        std::erase_if(m_open, [dialog](const Open& open) { return open.dialog.get() == dialog; });
        if (m_open.empty())
            Stop();
    }
    void Notify() override
    {
        const auto now = std::chrono::steady_clock::now();
        for (const Open& open : std::vector<Open>(m_open))
        {
            wxDialog* dialog = open.dialog.get();
            if (dialog == nullptr || !dialog->IsModal() ||
                now - open.since < std::chrono::seconds(g_modalDeadlineS.load()))
                continue;
            ADD_FAILURE() << "the modal window \"" << dialog->GetTitle().utf8_str().data()
                          << "\" was still open after " << g_modalDeadlineS.load()
                          << " s (nothing in the test closed it): cancelled";
            dialog->EndModal(wxID_CANCEL);
        }
    }

private:
    struct Open
    {
        wxWeakRef<wxDialog> dialog;
        std::chrono::steady_clock::time_point since;
    };
    std::vector<Open> m_open;
};

// Ended before wx is, as its timer must be.
std::unique_ptr<ModalDeadline>& ModalDeadlineHook()
{
    static std::unique_ptr<ModalDeadline> hook;
    return hook;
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
    ModalDeadlineHook() = std::make_unique<ModalDeadline>();
    ModalDeadlineHook()->Register();
    delete wxLog::SetActiveTarget(new wxLogStderr(stderr));
    wxLog::SetLogLevel(wxLOG_Max);
}

int SetModalDeadline(int seconds)
{
    return g_modalDeadlineS.exchange(seconds);
}

void RemoveWxTestHandlers()
{
    ModalDeadlineHook().reset();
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
