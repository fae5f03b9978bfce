// "Measure with Corvane Hydro" against a scripted test window.

#include "forms/psi/HydroMeasureFlow.h"

#include <gtest/gtest.h>

namespace
{
class FakeHydroTest : public IHydroTestDialog
{
public:
    bool RunModal(const Settings& settings) override
    {
        ++m_nRuns;
        m_settings = settings;
        return m_bOk;
    }
    bool IsCompleted() const override { return m_bCompleted; }
    double GetMaxPressure() const override { return m_dMaxPressure; }
    CString GetStatusText() const override { return m_strStatus; }
    JacketResult GetJacketResult(int) const override { return m_jacket; }
    std::vector<Sample> GetSamples(int) const override { return m_samples; }

    int m_nRuns = 0;
    Settings m_settings;
    bool m_bOk = true;
    bool m_bCompleted = true;
    double m_dMaxPressure = 3000;
    CString m_strStatus = "Pressure lost";
    JacketResult m_jacket{true, 3010, 120, 4};
    std::vector<Sample> m_samples{{0, 100, 1, 1}, {1, 3000, 120, 1}};
};

HydroMeasureValues Values()
{
    HydroMeasureValues values;
    values.m_dSpecifiedPressure = 3000;
    values.m_dTestDurationSeconds = 30;
    values.m_dRejectPercentPermanent = 10;
    values.m_bExtendedPermanentExpansion = true;
    values.m_nExtendedPermanentExpansionSeconds = 12;
    return values;
}

TEST(HydroMeasureFlowTest, ACompletedStableTestTakesTheJacketsValuesAndSamples)
{
    FakeHydroTest test;
    HydroMeasureValues values = Values();
    EXPECT_EQ(RunHydroMeasurement(values, test), HydroMeasureOutcome::Ran);
    EXPECT_EQ(test.m_settings.m_dTargetPressure, 3000);
    EXPECT_EQ(test.m_settings.m_dTotalExpansionDurationSeconds, 30);
    EXPECT_TRUE(test.m_settings.m_bExtendedPermanentExpansion);
    EXPECT_EQ(test.m_settings.m_nExtendedPermanentExpansionSeconds, 12);
    EXPECT_EQ(test.m_settings.m_dRejectPercentPermanent, 10);
    EXPECT_EQ(test.m_settings.m_jackets, std::vector<int>{1});
    EXPECT_EQ(values.m_dActualPressure, 3010);
    EXPECT_EQ(values.m_dTotalExpansion, 120);
    EXPECT_EQ(values.m_dPermanentExpansion, 4);
    EXPECT_FALSE(values.m_bEquipmentFailure);
    ASSERT_TRUE(values.m_samples.has_value());
    EXPECT_EQ(values.m_samples->size(), 2u);
}

TEST(HydroMeasureFlowTest, ZeroPressureRunsNothing)
{
    FakeHydroTest test;
    for (double pressure : {0.0, -5.0})
    {
        HydroMeasureValues values = Values();
        values.m_dSpecifiedPressure = pressure;
        EXPECT_EQ(RunHydroMeasurement(values, test), HydroMeasureOutcome::NoPressure);
    }
    EXPECT_EQ(test.m_nRuns, 0);
}

TEST(HydroMeasureFlowTest, EndStatesByTable)
{
    struct Case
    {
        const char* name;
        bool ok;
        bool completed;
        double maxPressure;
        IHydroTestDialog::JacketResult jacket;
        bool failure;
        const char* remarks;
        bool measureAllowed;
        bool samples;
    };
    const Case cases[] = {
        {"not stable", true, true, 3000, {false, 3000, 100, 2}, true, "Not Stable", false, true},
        {"zero total",
         true,
         true,
         3000,
         {true, 3000, 0, 0},
         true,
         "% Permanent Is Zero",
         false,
         true},
        {"negative permanent",
         true,
         true,
         3000,
         {true, 3000, 50, -1},
         true,
         "Equipment Failure",
         true,
         true},
        {"incomplete at 95 %", true, false, 2850, {}, true, "Pressure lost", false, true},
        {"incomplete below 90 %", true, false, 2000, {}, false, "", true, true},
        {"cancelled at 95 %", false, false, 2850, {}, true, "Test Aborted", false, false},
        {"cancelled below 90 %", false, false, 2600, {}, false, "", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeHydroTest test;
        test.m_bOk = c.ok;
        test.m_bCompleted = c.completed;
        test.m_dMaxPressure = c.maxPressure;
        test.m_jacket = c.jacket;
        HydroMeasureValues values = Values();
        values.m_bMeasureAllowed = false;
        RunHydroMeasurement(values, test);
        EXPECT_EQ(values.m_bEquipmentFailure, c.failure);
        EXPECT_EQ(values.m_strRemarks, c.remarks);
        EXPECT_EQ(values.m_bMeasureAllowed, c.measureAllowed);
        EXPECT_EQ(values.m_samples.has_value(), c.samples);
    }
}
} // namespace
