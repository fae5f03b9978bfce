#pragma once
// The one way the instrument tests wait for a state another thread brings
// about: they poll it until a deadline instead of sleeping a guessed time.

#include <chrono>
#include <functional>
#include <thread>

// True as soon as `done` holds; false when it still does not after `ms`.
inline bool WaitFor(const std::function<bool()>& done, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
