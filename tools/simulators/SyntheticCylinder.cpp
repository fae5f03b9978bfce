/*
 * Gives the simulated signal at a position in turns: the baseline, the ripple wave and the depth
 * of every crack that covers that thread and angle, rounded and clamped to 0 to kMaxSignal.
 */
#include "simulators/SyntheticCylinder.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kFullTurn = 360.0;
constexpr double kRippleTurns = 3.0;
constexpr double kTwoPi = 6.283185307179586;
} // namespace

int SyntheticCylinder::Signal(double turns) const
{
    const double thread = std::floor(turns);
    const double angle = (turns - thread) * kFullTurn;
    double value = m_baseline + m_ripple * std::sin(kTwoPi * turns / kRippleTurns);
    for (const Crack& crack : m_cracks)
    {
        if (thread < crack.firstThread || thread > crack.lastThread)
            continue;
        // Adding 360 keeps the offset non-negative: a crack at 350° read at 355° gives 5, which is
        // within a width of 10.
        const double into = std::fmod(angle - crack.angleDegrees + kFullTurn, kFullTurn);
        if (into < crack.widthDegrees)
            value += crack.depth;
    }
    return std::clamp(static_cast<int>(std::lround(value)), 0, kMaxSignal);
}
