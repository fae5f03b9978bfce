#pragma once
// Time-outs and tick counts come from one steady clock that tests can replace.
// (clock() measures processor time on Linux, not elapsed time, so nothing
// waits on it.)

#include "base/WinTypes.h"

#include <atomic>
#include <chrono>

class IClock
{
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary fixed point; never goes backwards.
    virtual std::int64_t NowMs() = 0;
    virtual void SleepMs(std::int64_t ms) = 0;
};

// The clock in use: the system's steady clock unless a test set another.
IClock& GetClock();
// Replaces the clock (nullptr restores the system clock); the caller keeps
// ownership and must restore the clock before destroying its own.
void SetClock(IClock* clock);

// Win32-style helpers on the clock in use.
DWORD GetTickCount();
std::int64_t GetTickCount64();
void Sleep(DWORD ms);

// A clock that moves only when told to, or when someone sleeps on it.
class FakeClock : public IClock
{
public:
    explicit FakeClock(std::int64_t startMs = 1000) : m_now(startMs) {}
    std::int64_t NowMs() override { return m_now.load(); }
    void SleepMs(std::int64_t ms) override { m_now += ms; }
    void Advance(std::int64_t ms) { m_now += ms; }

private:
    std::atomic<std::int64_t> m_now;
};

// Installs a FakeClock for the lifetime of the object.
class ScopedFakeClock : public FakeClock
{
public:
    explicit ScopedFakeClock(std::int64_t startMs = 1000) : FakeClock(startMs) { SetClock(this); }
    ~ScopedFakeClock() override { SetClock(nullptr); }
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;
};
