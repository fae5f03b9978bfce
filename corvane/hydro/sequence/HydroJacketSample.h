#pragma once
// The readings of one tick of a hydro test: the time since the test began,
// the gauge's pressure, and each jacket's expansion and scale stability.
// Jacket indexes run from 0; an index outside the jackets is ignored by the
// setters and reads as 0.

#include <vector>

class CHydroJacketSample
{
public:
    CHydroJacketSample(int jacketCount, double time, double pressure);

    double GetTime() const { return m_dTime; }
    double GetPressure() const { return m_dPressure; }
    int GetJacketCount() const { return m_nJacketCount; }

    double GetExpansion(int jacket) const;
    void SetExpansion(int jacket, double cc);
    // 1 when the jacket's scale was stable, 0 when not.
    int GetStability(int jacket) const;
    void SetStability(int jacket, int stable);

private:
    bool IsJacket(int jacket) const { return jacket >= 0 && jacket < m_nJacketCount; }

    double m_dTime = 0.0;     // s since the start of the test
    double m_dPressure = 0.0; // psi
    int m_nJacketCount = 0;
    std::vector<double> m_dExpansion; // cc
    std::vector<int> m_nStability;
};
