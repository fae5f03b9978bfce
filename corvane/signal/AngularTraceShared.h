#pragma once
// What the angular trace's storage and its analysis both reckon with; private
// to this folder, so that the unity build, which batches their files into
// one unit, meets each definition once.

#include <algorithm>
#include <limits>

namespace angulartrace
{
inline constexpr int kDegreesPerTurn = 360;

inline int SaturateToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}
} // namespace angulartrace
