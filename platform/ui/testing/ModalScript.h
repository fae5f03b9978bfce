#pragma once
// Drives modal windows from inside their own event loop: a list of steps,
// each a condition and an action, checked on a timer; an action runs once
// its condition holds (posted, so it may open a modal window of its own).
// A step that waits too long fails the test and closes every modal window,
// so a test never hangs on a window.

#include <functional>
#include <string>
#include <vector>
#include <wx/event.h>
#include <wx/timer.h>

class ModalScript : public wxEvtHandler
{
public:
    using Check = std::function<bool()>;
    using Action = std::function<void()>;

    explicit ModalScript(int stepTimeoutMs = 30000);
    ~ModalScript() override;

    ModalScript& Step(const std::string& name, Check when, Action action);
    // Starts checking; call before the modal window runs.
    void Start();
    bool Finished() const { return m_next >= m_steps.size(); }
    const std::string& FailedStep() const { return m_failed; }

    // The shown top-level window of that type, or null.
    template <typename Window> static Window* Find()
    {
        return dynamic_cast<Window*>(FindTopLevel(
            [](wxWindow* window) { return dynamic_cast<Window*>(window) != nullptr; }));
    }
    static wxWindow* FindTopLevel(const std::function<bool(wxWindow*)>& match);
    // Ends the innermost shown modal dialog (with Cancel).
    static void CloseInnermostModal();

private:
    void OnTick(wxTimerEvent& event);

    struct Entry
    {
        std::string name;
        Check when;
        Action action;
    };
    std::vector<Entry> m_steps;
    std::size_t m_next = 0;
    int m_stepTimeoutMs;
    long long m_stepStartMs = 0;
    bool m_running = false;
    std::string m_failed;
    wxTimer m_timer;
};
