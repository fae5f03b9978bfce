#pragma once
// Polls the Quillon unit four times a second on a thread of its own, so that
// a unit that stops answering never freezes the live video dialog: each
// poll reads the current depth ("C"); when the unit reports its trigger it
// reads the captured depth ("G"). Commands for the unit (zero, LED level)
// are queued and sent by the same thread before the next poll, so only one
// thread ever talks to the link while the poller runs.

#include "instruments/QuillonLink.h"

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
    };
    using Report = std::function<void(const Reading&)>;
    using Command = std::function<void(CQuillonLink&)>;

    static constexpr int kPeriodMs = 250;

    // `report` is called on the poller's thread after every poll.
    CQuillonPoller(CQuillonLink& link, Report report, int periodMs = kPeriodMs);
    ~CQuillonPoller();
    CQuillonPoller(const CQuillonPoller&) = delete;
    CQuillonPoller& operator=(const CQuillonPoller&) = delete;

    void Start();
    // Waits for the poll under way, then ends the thread; commands not sent
    // yet are dropped.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    void Post(Command command);

    // One poll as the thread does it (for tests without the thread).
    static Reading Poll(CQuillonLink& link);

private:
    void Run();

    CQuillonLink& m_link;
    Report m_report;
    int m_periodMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Command> m_commands;
    bool m_bStop = false;
    std::thread m_thread;
};
