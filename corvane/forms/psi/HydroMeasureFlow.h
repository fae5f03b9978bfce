#pragma once
// "Measure with Corvane Hydro" on the form's Hydro page, apart from its
// window: runs the hydro station's test for jacket 1 with the page's values
// and turns its end into page values, the pending samples and the
// inspection's measure-allowed flag.
//
// The samples are only held here: the sheet's caller moves them into the
// document when the sheet ends with OK, so a cancelled form leaves the
// document's samples as they were.

#include "forms/psi/IHydroTestDialog.h"

#include "base/String.h"

#include <optional>
#include <vector>

struct HydroMeasureValues
{
    // In.
    double m_dSpecifiedPressure = 0.0;
    double m_dTestDurationSeconds = 0.0;
    double m_dRejectPercentPermanent = 0.0;
    bool m_bExtendedPermanentExpansion = false;
    int m_nExtendedPermanentExpansionSeconds = 0;
    // In and out.
    double m_dActualPressure = 0.0;
    double m_dTotalExpansion = 0.0;
    double m_dPermanentExpansion = 0.0;
    bool m_bEquipmentFailure = false;
    CString m_strRemarks;
    bool m_bMeasureAllowed = true;
    // Out: the test's samples when it ended with OK (replacing any held).
    std::optional<std::vector<IHydroTestDialog::Sample>> m_samples;
};

enum class HydroMeasureOutcome
{
    NoPressure, // the specified pressure is 0 or below: nothing was run
    Ran,
};

constexpr const char* kHydroNoPressureMessage =
    "Please make sure that you enter cylinder working pressure on the General tab of this form, "
    "it cannot be zero or negative.";

// The share of the target pressure the test reached at which a cylinder
// counts as pressurised.
constexpr double kHydroReachedPercentLimit = 90.0;

HydroMeasureOutcome RunHydroMeasurement(HydroMeasureValues& values, IHydroTestDialog& test);
