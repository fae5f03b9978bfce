#pragma once
// A hydro test's readings from the loaded "*.hydrosim" rows: each tick reads
// the next row, starting from the first when the test starts. A cell that
// cannot be read fails the reading it stands for; a missing time cell leaves
// the test on its clock. No scale is tared.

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

    CString DescribeReadFailure(int jacket) const override
    {
        CString text;
        if (m_nRow >= m_simulation.GetRowCount())
            text.Format(kEndMessage, m_simulation.GetRowCount());
        else if (jacket < 0)
            text.Format(kPressureCellMessage, m_nRow + 1);
        else
            text.Format(kJacketCellMessage, jacket + 1, m_nRow + 1);
        return text;
    }

    static constexpr const char* kEndMessage =
        "The hydro simulation file ends after its %d data rows.";
    static constexpr const char* kPressureCellMessage =
        "The hydro simulation file has no pressure in data row %d. Please check the file.";
    static constexpr const char* kJacketCellMessage =
        "The hydro simulation file has no expansion or stability of jacket %d in data row %d. "
        "Please check the file.";

    int GetRow() const { return m_nRow; }

private:
    const CHydroSimulation& m_simulation;
    int m_nRow = 0;
};
