#pragma once
// Polls the Quillon unit four times a second on a thread of its own, so that
// a unit that stops answering never freezes the live video dialog: each
// poll reads the current depth ("C"); when the unit reports its trigger it
// reads the captured depth ("G"). Commands for the unit (zero, LED level)
// are queued and sent by the same thread before the next poll, so only one
// thread ever talks to the link while the poller runs. The link is quiet
// while it polls: a poll's failures come back in the readings, and a line
// that is gone ends the polling after one last report, so an unplugged unit
// is reported once, not four times a second (or, when asked to, the poller
// looks for the unit until it answers again and reports that). The queued
// commands report their failures as the link always does.

#include "instruments/QuillonLink.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class CQuillonPoller
{
public:
    struct Reading
    {
        bool m_bOk = false; // the link is open and "C" answered
        double m_dDepth = 0.0;
        bool m_bTriggered = false; // the trigger was set and "G" answered
        double m_dCapturedDepth = 0.0;
        // The unit's line is gone (the port is closed, or a command could
        // not be written): this is the last report, the polling has ended.
        bool m_bLineLost = false;
        CString m_strError; // the link's message for the failed command
        // After a lost line, with FindUnitAgain: the unit answers on its
        // port again (the port is closed for its owner to connect afresh);
        // this is the last report, the polling has ended.
        bool m_bUnitBack = false;
    };
    using Report = std::function<void(const Reading&)>;
    using Command = std::function<void(CQuillonLink&)>;

    static constexpr int kPeriodMs = 250;
    // What Measure tells the user when the unit gave no depth.
    static constexpr const char* kNoDepthText =
        "No depth can be measured: the Quillon unit does not answer. Please check that it is "
        "switched on and connected.";
    // kNoDepthText with the link's message for the failed command, if any.
    static CString NoDepthMessage(const Reading& reading);

    // `report` is called on the poller's thread after every poll.
    CQuillonPoller(CQuillonLink& link, Report report, int periodMs = kPeriodMs);
    ~CQuillonPoller();
    CQuillonPoller(const CQuillonPoller&) = delete;
    CQuillonPoller& operator=(const CQuillonPoller&) = delete;

    void Start();
    // Waits for the poll under way, then ends the thread; commands not sent
    // yet are dropped.
    void Stop();
    // True from Start until the thread ends (by Stop, or after a lost line).
    bool IsRunning() const { return m_thread.joinable() && !m_bEnded; }
    void Post(Command command);
    // A fresh "C" reading, taken on the poller's thread before its next
    // poll; waits for it (up to the link's time-out). Not ok when the
    // poller has ended.
    Reading ReadNow();
    // After a lost line the poller closes the port and looks for the unit
    // every `periodMs` (quietly: a probe asks nothing of the user), and
    // ends with a report that it is back, instead of ending at once.
    void FindUnitAgain(int periodMs = kFindAgainPeriodMs) { m_findAgainMs = periodMs; }
    static constexpr int kFindAgainPeriodMs = 1000;

    // One poll as the thread does it (for tests without the thread).
    static Reading Poll(CQuillonLink& link);
    // The "C" part of a poll: the current depth, and whether the unit's
    // trigger was set.
    static Reading ReadDepth(CQuillonLink& link, bool* triggered = nullptr);

private:
    void Run();
    // After a lost line: waits for the unit to answer again; false when
    // stopped first.
    bool WaitForUnit();

    CQuillonLink& m_link;
    Report m_report;
    int m_periodMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Command> m_commands;
    bool m_bStop = false;
    int m_findAgainMs = 0;
    std::atomic<bool> m_bEnded{false};
    std::thread m_thread;
};
