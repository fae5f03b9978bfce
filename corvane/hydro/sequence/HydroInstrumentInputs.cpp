/*
 * Routes a hydro test's tares and readings to the gauge and each jacket's scale; an index outside
 * the scale list maps to no scale, so its tare and reading fail.
 */
#include "hydro/sequence/HydroInstrumentInputs.h"

#include "instruments/HydroPressureGauge.h"
#include "instruments/HydroScale.h"

CHydroInstrumentInputs::CHydroInstrumentInputs(CHydroPressureGauge& gauge,
                                               std::vector<CHydroScale*> scales)
    : m_gauge(gauge), m_scales(std::move(scales))
{
}

CHydroScale* CHydroInstrumentInputs::Scale(int jacket) const
{
    if (jacket < 0 || jacket >= static_cast<int>(m_scales.size()))
        return nullptr;
    return m_scales[jacket];
}

bool CHydroInstrumentInputs::Tare(int jacket)
{
    CHydroScale* scale = Scale(jacket);
    return scale != nullptr && scale->Tare();
}

bool CHydroInstrumentInputs::ReadPressure(double& psi)
{
    return m_gauge.ReadPressure(psi);
}

bool CHydroInstrumentInputs::ReadJacket(int jacket, double& cc, int& stable)
{
    CHydroScale* scale = Scale(jacket);
    bool isStable = false;
    if (scale == nullptr || !scale->ReadWeight(cc, isStable))
        return false;
    // Turned into the 1-or-0 form the sequence keeps; 1 brackets the value on its status line.
    stable = isStable ? 1 : 0;
    return true;
}
