#pragma once
// What the Hydro page asks of the hydro station's running test window: it
// gives the test's settings, runs it modally and reads its end state, the
// first jacket's result and its samples. The hydro station supplies the
// real window; tests use a fake.

#include "base/String.h"

#include <vector>

class IHydroTestDialog
{
public:
    struct Settings
    {
        double m_dTargetPressure = 0.0;
        double m_dTotalExpansionDurationSeconds = 0.0;
        bool m_bExtendedPermanentExpansion = false;
        int m_nExtendedPermanentExpansionSeconds = 0;
        double m_dRejectPercentPermanent = 0.0;
        // Jacket numbers in use; the form uses jacket 1 only.
        std::vector<int> m_jackets;
    };
    struct JacketResult
    {
        bool m_bStable = false;
        double m_dActualPressure = 0.0;
        double m_dTotalExpansion = 0.0;
        double m_dPermanentExpansion = 0.0;
    };
    struct Sample
    {
        double m_dTime = 0.0;
        double m_dPressure = 0.0;
        double m_dExpansion = 0.0;
        int m_nStability = 0;
    };

    virtual ~IHydroTestDialog() = default;

    // Runs the test; true when the window ended with OK.
    virtual bool RunModal(const Settings& settings) = 0;
    // The test reached its completed state.
    virtual bool IsCompleted() const = 0;
    virtual double GetMaxPressure() const = 0;
    virtual CString GetStatusText() const = 0;
    virtual JacketResult GetJacketResult(int jacket) const = 0;
    virtual std::vector<Sample> GetSamples(int jacket) const = 0;
};
