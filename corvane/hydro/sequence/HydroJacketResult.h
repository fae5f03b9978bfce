#pragma once
// The outcome of a hydro test for one jacket, as the test leaves it for the
// evaluation: the pressure and expansion when the total expansion was taken,
// the expansion left after the pressure was dumped, and whether the jacket's
// scale never settled at test pressure.

class CHydroJacketResult
{
public:
    double m_dTestPressure = 0.0;       // psi when the total expansion was taken
    double m_dTotalExpansion = 0.0;     // cc
    double m_dPermanentExpansion = 0.0; // cc
    int m_nNotStable = 0;               // 1 when the scale did not settle in time
};
