#pragma once
// Records the largest single allocation made through operator new since the
// last reset, so tests can show that a damaged archive is refused before the
// size it claims is allocated.

#include <cstddef>

namespace AllocationProbe
{
void Reset();
std::size_t Largest();
} // namespace AllocationProbe
