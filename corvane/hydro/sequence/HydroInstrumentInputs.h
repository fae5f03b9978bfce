#pragma once
// A hydro test's readings from the instruments: the pressure gauge and one
// scale per jacket, jacket 0 first. A jacket without a scale fails to read.

#include "hydro/sequence/IHydroTestInputs.h"

#include <vector>

class CHydroPressureGauge;
class CHydroScale;

class CHydroInstrumentInputs : public IHydroTestInputs
{
public:
    CHydroInstrumentInputs(CHydroPressureGauge& gauge, std::vector<CHydroScale*> scales);

    bool IsSimulation() const override { return false; }
    bool Tare(int jacket) override;
    void Restart() override {}
    bool ReadTime(double&) override { return false; }
    bool ReadPressure(double& psi) override;
    bool ReadJacket(int jacket, double& cc, int& stable) override;
    void EndTick() override {}

private:
    CHydroScale* Scale(int jacket) const;

    CHydroPressureGauge& m_gauge;
    std::vector<CHydroScale*> m_scales;
};
