#pragma once
// A hydro test's readings from the loaded "*.hydrosim" rows: each tick reads
// the next row, starting from the first when the test starts. A cell that
// cannot be read fails the reading it stands for, as a silent gauge or scale
// would; a missing time cell leaves the test on its clock. No scale is tared.

#include "hydro/records/HydroSimulation.h"
#include "hydro/sequence/IHydroTestInputs.h"

class CHydroSimulationInputs : public IHydroTestInputs
{
public:
    explicit CHydroSimulationInputs(const CHydroSimulation& simulation) : m_simulation(simulation)
    {
    }

    bool IsSimulation() const override { return true; }
    bool Tare(int) override { return true; }
    void Restart() override { m_nRow = 0; }
    bool ReadTime(double& seconds) override { return m_simulation.ReadTime(m_nRow, seconds); }
    bool ReadPressure(double& psi) override { return m_simulation.ReadPressure(m_nRow, psi); }
    bool ReadJacket(int jacket, double& cc, int& stable) override
    {
        return m_simulation.ReadJacket(m_nRow, jacket + 1, cc, stable);
    }
    void EndTick() override
    {
        if (m_nRow < m_simulation.GetRowCount())
            ++m_nRow;
    }

    int GetRow() const { return m_nRow; }

private:
    const CHydroSimulation& m_simulation;
    int m_nRow = 0;
};
