// The acquisition thread's reading of the unit's stream, and the pause a
// write command asks of it.

#include "base/MessageBox.h"
#include "base/SteadyClock.h"
#include "document/CorvaneDoc.h"
#include "instruments/AcquisitionStream.h"
#include "instruments/CorvaneLink.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace
{
constexpr const char* kStartError = "Error starting acquisition.";
constexpr const char* kProbeLost =
    "Lost communications with Corvane probe. Please check all connections and re-run "
    "calibration before attempting measurement again.";
constexpr const char* kSilenceLost =
    "Lost communications with Corvane. Please check all connections and re-run calibration "
    "before attempting measurement again.";
constexpr const char* kNoiseLost =
    "The data from the Corvane unit keeps arriving damaged: the line is noisy. The recording "
    "was stopped; what was recorded before is kept. Please check all connections and re-run "
    "calibration before attempting measurement again.";
constexpr DWORD kIdleSleepMs = 1;
constexpr DWORD kReadChunk = 256;
// How long a write command waits for the acquisition thread to stop the
// stream (the thread polls every millisecond; a ping takes 350 ms).
constexpr auto kPauseWait = std::chrono::seconds(3);

const char* LossMessage(CAcquisitionStream::Loss loss)
{
    switch (loss)
    {
    case CAcquisitionStream::Loss::ProbeMissing:
        return kProbeLost;
    case CAcquisitionStream::Loss::Noise:
        return kNoiseLost;
    default:
        return kSilenceLost;
    }
}

std::mutex g_lostLock;
CCorvaneLink::ConnectionLostHandler& LostHandler()
{
    static CCorvaneLink::ConnectionLostHandler handler;
    return handler;
}
} // namespace

void CCorvaneLink::SetConnectionLostHandler(ConnectionLostHandler handler)
{
    std::lock_guard<std::mutex> guard(g_lostLock);
    LostHandler() = std::move(handler);
}

unsigned CCorvaneLink::RunAcquisition(CCorvaneDoc& document)
{
    if (!BeginStream())
    {
        AfxMessageBox(kStartError, MB_OK | MB_ICONERROR);
        return 1;
    }
    CAcquisitionStream stream(*this, document);
    stream.Start(GetTickCount64());
    m_peakSpeed = 0;
    m_paused = false;
    m_streaming = true;

    CAcquisitionStream::Loss loss = CAcquisitionStream::Loss::None;
    BYTE chunk[kReadChunk];
    while (!m_stop.load())
    {
        if (m_pauseRequested.load())
        {
            if (!ServePauseRequest())
            {
                loss = CAcquisitionStream::Loss::Silence;
                break;
            }
            stream.Start(GetTickCount64());
            continue;
        }
        DWORD got = 0;
        if (!ReadFile(m_port.load(), chunk, sizeof(chunk), &got, nullptr) || got == 0)
        {
            loss = stream.OnIdle(GetTickCount64());
            if (loss != CAcquisitionStream::Loss::None)
                break;
            Sleep(kIdleSleepMs);
            continue;
        }
        const std::int64_t now = GetTickCount64();
        for (DWORD i = 0; i < got && loss == CAcquisitionStream::Loss::None; ++i)
            loss = stream.OnByte(chunk[i], now);
        // The packet that reported the probe missing was processed to its end.
        if (loss != CAcquisitionStream::Loss::None)
            break;
    }
    {
        // A write command waiting for the pause must not wait for nothing.
        std::lock_guard<std::mutex> guard(m_pauseLock);
        m_streaming = false;
    }
    m_pauseChanged.notify_all();

    if (loss != CAcquisitionStream::Loss::None)
    {
        m_stop = true;
        m_acquisitionEnabled = false;
        // What was recorded so far is not the whole cylinder.
        if (m_recording.load())
            document.m_bRecordingCutShort = true;
        AfxMessageBox(LossMessage(loss), MB_OK | MB_ICONERROR);
        ClosePort();
        ConnectionLostHandler handler;
        {
            std::lock_guard<std::mutex> guard(g_lostLock);
            handler = LostHandler();
        }
        if (handler)
            handler(document);
    }
    m_calibrationMode = false;
    m_recording = false;
    return 0;
}

bool CCorvaneLink::ServePauseRequest()
{
    // Two pings end the unit's stream and leave it in command mode.
    const bool stopped = Ping(false);
    {
        std::unique_lock<std::mutex> guard(m_pauseLock);
        m_paused = true;
        m_pauseChanged.notify_all();
        // The stop flag is set without a notification: look at it now and then.
        while (m_pauseRequested.load() && !m_stop.load())
            m_pauseChanged.wait_for(guard, std::chrono::milliseconds(10));
        m_paused = false;
        m_pauseChanged.notify_all();
    }
    if (m_stop.load())
        return true;
    return stopped && BeginStream();
}

void CCorvaneLink::BeginWritePause()
{
    if (m_pauseHolders++ > 0 || !m_streaming.load())
        return;
    std::unique_lock<std::mutex> guard(m_pauseLock);
    m_pauseRequested = true;
    m_pauseChanged.wait_for(guard, kPauseWait,
                            [this] { return m_paused.load() || !m_streaming.load(); });
}

void CCorvaneLink::EndWritePause()
{
    if (--m_pauseHolders > 0)
        return;
    std::unique_lock<std::mutex> guard(m_pauseLock);
    if (!m_pauseRequested.load())
        return;
    m_pauseRequested = false;
    m_pauseChanged.notify_all();
    // The thread must have seen the end of this pause before another begins.
    m_pauseChanged.wait_for(guard, kPauseWait,
                            [this] { return !m_paused.load() || !m_streaming.load(); });
}
