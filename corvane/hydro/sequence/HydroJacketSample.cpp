/*
 * Keeps one tick's readings in vectors sized once to the jacket count; each jacket accessor checks
 * the index first, so out-of-range reads give 0 and writes do nothing.
 */
#include "hydro/sequence/HydroJacketSample.h"

CHydroJacketSample::CHydroJacketSample(int jacketCount, double time, double pressure)
    : m_dTime(time), m_dPressure(pressure), m_nJacketCount(jacketCount > 0 ? jacketCount : 0)
{
    // Every jacket starts at 0 cc and unstable until set.
    m_dExpansion.assign(m_nJacketCount, 0.0);
    m_nStability.assign(m_nJacketCount, 0);
}

double CHydroJacketSample::GetExpansion(int jacket) const
{
    return IsJacket(jacket) ? m_dExpansion[jacket] : 0.0;
}

void CHydroJacketSample::SetExpansion(int jacket, double cc)
{
    if (IsJacket(jacket))
        m_dExpansion[jacket] = cc;
}

int CHydroJacketSample::GetStability(int jacket) const
{
    return IsJacket(jacket) ? m_nStability[jacket] : 0;
}

void CHydroJacketSample::SetStability(int jacket, int stable)
{
    if (IsJacket(jacket))
        m_nStability[jacket] = stable;
}
