/*
 * Replaces every global operator new and delete form so each allocation passes through Allocate,
 * which raises a shared atomic maximum before calling malloc; Reset zeroes that maximum and
 * Largest reads it.
 */
#include "base/tests/AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<std::size_t> g_largest{0};

void* Allocate(std::size_t size)
{
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once the stored maximum is at least this
    // size.
    while (size > seen && !g_largest.compare_exchange_weak(seen, size))
    {
    }
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void AllocationProbe::Reset()
{
    g_largest = 0;
}

std::size_t AllocationProbe::Largest()
{
    return g_largest;
}

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
