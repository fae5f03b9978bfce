/*
 * Checks that the gauge and scale parsers and CHydroSimulation keep their decimals while
 * CommaLocale is in force, skipping the test where no such locale can be made.
 */
#include "hydro/records/HydroSimulation.h"
#include "hydro/records/testing/CommaLocale.h"
#include "instruments/HydroPressureGauge.h"
#include "instruments/HydroScale.h"

#include "signal/testing/TempFolder.h"
#include "base/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

// The instruments and the simulation files write a decimal point; a user
// whose locale writes a decimal comma still gets 12.34, not 12.
TEST(HydroLocaleTest, ReadingsKeepTheirDecimalsInACommaLocale)
{
    TempFolder folder;
    const std::string path =
        folder.Write("comma.hydrosim", "Time,Pressure,Expansion,Stability\n1.5,2999.75,12.34,0\n");
    CommaLocale comma;
    if (!comma.Ok())
        GTEST_SKIP() << "no locale with a decimal comma can be made here";

    double psi = 0.0;
    ASSERT_TRUE(CHydroPressureGauge::ParsePressure("     1234.56", psi));
    // Exact EXPECT_EQ rather than a near compare: each value must parse to the same double as its
    // literal.
    EXPECT_EQ(psi, 1234.56);
    double cc = 0.0;
    bool stable = false;
    ASSERT_TRUE(CHydroScale::ParseWeight("GROSS -    12.34 STB\r", cc, stable));
    EXPECT_EQ(cc, -12.34);
    EXPECT_TRUE(stable);

    ScriptedMessageBoxes boxes;
    CHydroSimulation simulation;
    // ScriptedMessageBoxes catches any box LoadFile raises, so none blocks the test.
    ASSERT_TRUE(simulation.LoadFile(path.c_str()));
    double value = 0.0;
    ASSERT_TRUE(simulation.ReadTime(0, value));
    EXPECT_EQ(value, 1.5);
    ASSERT_TRUE(simulation.ReadPressure(0, value));
    EXPECT_EQ(value, 2999.75);
    int stability = 0;
    ASSERT_TRUE(simulation.ReadJacket(0, 1, value, stability));
    EXPECT_EQ(value, 12.34);
}
