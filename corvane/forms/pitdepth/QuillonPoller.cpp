/*
 * Runs the unit's polling on one worker thread and gives other threads a way in through a command
 * queue guarded by m_mutex. Start launches Run. Run sleeps on m_wake until the next poll is due or
 * a command arrives, runs the queued commands against the link, polls when due and passes each
 * reading to m_report. Post and ReadNow add commands from other threads, and ReadNow then blocks
 * on a future the command fulfils. Stop sets m_bStop, drops the queue and joins the thread; after
 * a lost line the thread ends by itself, setting m_bEnded.
 */
#include "forms/pitdepth/QuillonPoller.h"

#include <chrono>
#include <future>
#include <memory>

namespace
{
// The link keeps a failed poll's message for the poller, which tells a lost
// line once instead of at every poll; the commands sent for the window
// (zero, LED level) report their own failures as the link always does.
class QuietWhilePolling
{
public:
    // Quiet from construction to destruction, so the link is restored to reporting even when the
    // read throws.
    explicit QuietWhilePolling(CQuillonLink& link) : m_link(link) { m_link.SetQuiet(true); }
    ~QuietWhilePolling() { m_link.SetQuiet(false); }
    QuietWhilePolling(const QuietWhilePolling&) = delete;
    QuietWhilePolling& operator=(const QuietWhilePolling&) = delete;

private:
    CQuillonLink& m_link;
};
} // namespace

CQuillonPoller::CQuillonPoller(CQuillonLink& link, Report report, int periodMs)
    : m_link(link), m_report(std::move(report)), m_periodMs(periodMs)
{
}

CQuillonPoller::~CQuillonPoller()
{
    Stop();
}

void CQuillonPoller::Start()
{
    // A thread that ended by itself after a lost line is still joinable, so Start does nothing
    // until Stop has joined it.
    if (m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stop leaves m_bStop set, so it is cleared before the new thread reads it.
        m_bStop = false;
    }
    m_bEnded = false;
    m_thread = std::thread(
        [this]
        {
            Run();
            // A reading asked for now gets none (its promise goes).
            std::lock_guard<std::mutex> lock(m_mutex);
            // Clearing under the same lock that ReadNow checks m_bEnded under means a reading is
            // either queued before this point, and its promise is broken here, or refused.
            m_commands.clear();
            m_bEnded = true;
        });
}

void CQuillonPoller::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        // Dropping a ReadNow command here breaks its promise, so a caller waiting on it returns at
        // once with a reading that is not ok.
        m_commands.clear();
    }
    m_wake.notify_all();
    // Checked so that Stop can run before Start or twice, as the destructor does.
    if (m_thread.joinable())
        m_thread.join();
}

void CQuillonPoller::Post(Command command)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_commands.push_back(std::move(command));
    }
    // Wakes Run early so the command is sent before the rest of the poll period has passed.
    m_wake.notify_all();
}

CQuillonPoller::Reading CQuillonPoller::ReadNow()
{
    // Shared because std::function needs a copyable callable and a promise can only be moved.
    auto promise = std::make_shared<std::promise<Reading>>();
    std::future<Reading> future = promise->get_future();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A command queued here would never run: the thread is stopping, has ended or was never
        // started.
        if (m_bStop || m_bEnded || !m_thread.joinable())
            return Reading();
        // The command alone holds the promise: dropped unrun, it breaks it.
        m_commands.push_back(
            [promise = std::move(promise)](CQuillonLink& link)
            {
                const QuietWhilePolling quiet(link);
                promise->set_value(ReadDepth(link));
            });
    }
    m_wake.notify_all();
    try
    {
        // Blocks until the poller's thread has read the depth, or the command is dropped.
        return future.get();
    }
    catch (const std::future_error&)
    {
        // The promise was broken, so the reading is the default one with m_bOk false.
        return Reading();
    }
}

CString CQuillonPoller::NoDepthMessage(const Reading& reading)
{
    CString text = kNoDepthText;
    // An error "Timeout" gives kNoDepthText, a blank line, then "Timeout".
    if (!reading.m_strError.IsEmpty())
        text += "\r\n\r\n" + reading.m_strError;
    return text;
}

CQuillonPoller::Reading CQuillonPoller::Poll(CQuillonLink& link)
{
    bool trigger = false;
    Reading reading = ReadDepth(link, &trigger);
    // "G" is asked only when "C" succeeded with the trigger set, and m_bTriggered is set only when
    // "G" answers too.
    if (reading.m_bOk && trigger && link.ReadG(reading.m_dCapturedDepth))
        reading.m_bTriggered = true;
    return reading;
}

CQuillonPoller::Reading CQuillonPoller::ReadDepth(CQuillonLink& link, bool* triggered)
{
    Reading reading;
    // A closed port counts as a lost line without sending anything.
    if (!link.IsOpen())
    {
        reading.m_bLineLost = true;
        return reading;
    }
    // Cleared so that the error read below comes from this decode alone.
    link.ClearCommandError();
    bool trigger = false;
    if (!link.DecodeDepthData(reading.m_dDepth, trigger))
    {
        // A unit that did not answer may answer the next poll; one whose
        // command could not even be written has gone from the line.
        if (link.GetLastCommandError() == CUnitLink::errorNotSent || !link.IsOpen())
        {
            reading.m_bLineLost = true;
            reading.m_strError = link.GetLastCommandErrorText();
        }
        return reading;
    }
    reading.m_bOk = true;
    // The trigger is written only on success, and only when the caller asked for it.
    if (triggered != nullptr)
        *triggered = trigger;
    return reading;
}

bool CQuillonPoller::WaitForUnit()
{
    // The port is closed so that its owner reconnects afresh once the unit is back.
    m_link.Close();
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Sleeps one search period (1000 ms by default) between probes, and wakes early for
            // Stop.
            m_wake.wait_for(lock, std::chrono::milliseconds(m_findAgainMs),
                            [this] { return m_bStop; });
            if (m_bStop)
                return false;
            // Nothing to send commands to meanwhile.
            m_commands.clear();
        }
        // The probe runs outside the lock, so Post and Stop are not held up by a slow port.
        if (m_link.ProbeQuietly())
            return true;
    }
}

void CQuillonPoller::Run()
{
    // The first poll is due at once.
    auto next = std::chrono::steady_clock::now();
    for (;;)
    {
        std::deque<Command> commands;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_until(lock, next, [this] { return m_bStop || !m_commands.empty(); });
            if (m_bStop)
                return;
            // The commands are taken out of the queue so they run without the lock while other
            // threads keep queueing.
            commands.swap(m_commands);
        }
        for (Command& command : commands)
            command(m_link);
        // Woken early for commands: the loop goes back to sleep for the rest of the period without
        // polling.
        if (std::chrono::steady_clock::now() < next)
            continue;
        Reading reading;
        {
            const QuietWhilePolling quiet(m_link);
            reading = Poll(m_link);
        }
        if (m_report)
            m_report(reading);
        if (reading.m_bLineLost)
        {
            // With no search period set (0 by default) the thread ends after the lost-line report;
            // a Stop during the search ends it with no unit-back report.
            if (m_findAgainMs <= 0 || !WaitForUnit())
                return;
            Reading back;
            back.m_bUnitBack = true;
            if (m_report)
                m_report(back);
            return;
        }
        // The next poll is timed from the end of this one, so a poll that takes 100 ms puts polls
        // 350 ms apart from start to start at the 250 ms period.
        next = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_periodMs);
    }
}
