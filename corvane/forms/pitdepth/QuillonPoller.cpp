#include "forms/pitdepth/QuillonPoller.h"

#include <chrono>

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
    if (m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = false;
    }
    m_link.SetQuiet(true);
    m_bEnded = false;
    m_thread = std::thread(
        [this]
        {
            Run();
            m_bEnded = true;
        });
}

void CQuillonPoller::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_commands.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
    {
        m_thread.join();
        m_link.SetQuiet(false);
    }
}

void CQuillonPoller::Post(Command command)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_commands.push_back(std::move(command));
    }
    m_wake.notify_all();
}

CQuillonPoller::Reading CQuillonPoller::Poll(CQuillonLink& link)
{
    Reading reading;
    if (!link.IsOpen())
    {
        reading.m_bLineLost = true;
        return reading;
    }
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
    if (trigger && link.ReadG(reading.m_dCapturedDepth))
        reading.m_bTriggered = true;
    return reading;
}

void CQuillonPoller::Run()
{
    auto next = std::chrono::steady_clock::now();
    for (;;)
    {
        std::deque<Command> commands;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_until(lock, next, [this] { return m_bStop || !m_commands.empty(); });
            if (m_bStop)
                return;
            commands.swap(m_commands);
        }
        for (Command& command : commands)
            command(m_link);
        if (std::chrono::steady_clock::now() < next)
            continue;
        const Reading reading = Poll(m_link);
        if (m_report)
            m_report(reading);
        if (reading.m_bLineLost)
            return;
        next = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_periodMs);
    }
}
