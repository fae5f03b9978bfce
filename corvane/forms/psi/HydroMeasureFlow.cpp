#include "forms/psi/HydroMeasureFlow.h"

HydroMeasureOutcome RunHydroMeasurement(HydroMeasureValues& values, IHydroTestDialog& test)
{
    if (values.m_dSpecifiedPressure <= 0.0)
        return HydroMeasureOutcome::NoPressure;

    IHydroTestDialog::Settings settings;
    settings.m_dTargetPressure = values.m_dSpecifiedPressure;
    settings.m_dTotalExpansionDurationSeconds = values.m_dTestDurationSeconds;
    settings.m_bExtendedPermanentExpansion = values.m_bExtendedPermanentExpansion;
    settings.m_nExtendedPermanentExpansionSeconds = values.m_nExtendedPermanentExpansionSeconds;
    settings.m_dRejectPercentPermanent = values.m_dRejectPercentPermanent;
    settings.m_jackets = {1};
    const bool ok = test.RunModal(settings);

    const double reached = settings.m_dTargetPressure != 0.0
                               ? test.GetMaxPressure() / settings.m_dTargetPressure * 100.0
                               : 0.0;
    const bool pressurised = reached >= kHydroReachedPercentLimit;
    if (!ok)
    {
        if (pressurised)
        {
            values.m_bEquipmentFailure = true;
            values.m_strRemarks = "Test Aborted";
        }
        else
        {
            values.m_bMeasureAllowed = true;
        }
        return HydroMeasureOutcome::Ran;
    }

    values.m_samples = test.GetSamples(1);
    if (test.IsCompleted())
    {
        const IHydroTestDialog::JacketResult jacket = test.GetJacketResult(1);
        if (!jacket.m_bStable)
        {
            values.m_bEquipmentFailure = true;
            values.m_strRemarks = "Not Stable";
        }
        else
        {
            values.m_dActualPressure = jacket.m_dActualPressure;
            values.m_dTotalExpansion = jacket.m_dTotalExpansion;
            values.m_dPermanentExpansion = jacket.m_dPermanentExpansion;
            if (jacket.m_dTotalExpansion == 0.0)
            {
                values.m_bEquipmentFailure = true;
                values.m_strRemarks = "% Permanent Is Zero";
            }
            else if (jacket.m_dTotalExpansion < 0.0 || jacket.m_dPermanentExpansion < 0.0)
            {
                values.m_bEquipmentFailure = true;
                values.m_strRemarks = "Equipment Failure";
                values.m_bMeasureAllowed = true;
            }
        }
    }
    else if (pressurised)
    {
        // The cylinder saw its test pressure: no second test on it.
        values.m_bEquipmentFailure = true;
        values.m_strRemarks = test.GetStatusText();
        values.m_bMeasureAllowed = false;
    }
    else
    {
        values.m_bMeasureAllowed = true;
    }
    return HydroMeasureOutcome::Ran;
}
