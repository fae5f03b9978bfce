/*
 * Supplies the process-wide clock behind the tick-count and sleep helpers. By default it is a
 * steady-clock implementation, and SetClock can swap in another one.
 */
#include "base/SteadyClock.h"

#include <thread>

namespace
{

class SystemClock : public IClock
{
public:
    std::int64_t NowMs() override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void SleepMs(std::int64_t ms) override
    {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

SystemClock g_systemClock;
// Atomic, so a test can swap the clock while other threads read it. A null argument to SetClock
// falls back to the system clock.
std::atomic<IClock*> g_clock{&g_systemClock};

} // namespace

IClock& GetClock() { return *g_clock.load(); }

void SetClock(IClock* clock) { g_clock.store(clock ? clock : &g_systemClock); }

// Cut to DWORD, so this value wraps where GetTickCount64 keeps counting.
DWORD GetTickCount() { return static_cast<DWORD>(GetClock().NowMs()); }

std::int64_t GetTickCount64() { return GetClock().NowMs(); }

void Sleep(DWORD ms) { GetClock().SleepMs(ms); }
