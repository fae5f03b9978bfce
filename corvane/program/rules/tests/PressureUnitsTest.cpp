#include "program/rules/PressureUnits.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using namespace PressureUnits;

COleDateTime Made(int year)
{
    return COleDateTime(year, 6, 15, 0, 0, 0);
}

COleDateTime NotADate()
{
    COleDateTime date = Made(2000);
    date.SetStatus(COleDateTime::invalid);
    return date;
}

TEST(PressureUnitsTest, FactorsByUnitWords)
{
    struct Case
    {
        const char* given;
        const char* wanted;
        double factor;
    };
    const Case cases[] = {
        {"BAR", "PSI", 14.5037738},
        {"KPA", "PSI", 0.1450377377968587},
        {"PSI", "BAR", 0.06894757280343135},
        {"KPA", "BAR", 0.01},
        {"PSI", "KPA", 6.89475729},
        {"BAR", "KPA", 100.0},
        // No unit word wanted: as for kPa.
        {"PSI", "", 6.89475729},
        {"bar", "units", 100.0},
        // Words are found inside longer texts, after trimming and upper-casing.
        {"  bar ", " psig", 14.5037738},
        {"kPa (gauge)", "Bar", 0.01},
        // Same unit, or a given unit that is not known: unchanged.
        {"PSI", "PSI", 1.0},
        {"BAR", "BAR", 1.0},
        {"KPA", "KPA", 1.0},
        {"ATM", "PSI", 1.0},
        {"", "BAR", 1.0},
        {"", "", 1.0},
        // "PSI" is looked for before "BAR" on both sides.
        {"PSI/BAR", "KPA", 6.89475729},
        {"BAR", "PSI/BAR", 14.5037738},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "'" << c.given << "' -> '" << c.wanted << "'");
        EXPECT_DOUBLE_EQ(GetConversionFactor(c.given, c.wanted), c.factor);
        EXPECT_DOUBLE_EQ(ConvertPressure(200, c.given, c.wanted), 200 * c.factor);
    }
}

TEST(PressureUnitsTest, HydroTestPressureByCountryWithoutASpecification)
{
    struct Case
    {
        int pressure;
        const char* given;
        const char* wanted;
        COleDateTime made;
        int country;
        double expected;
    };
    const Case cases[] = {
        // 200 bar = 2900.75476 psi, five thirds 4834.59...: truncated.
        {200, "BAR", "PSI", Made(2000), kCountryUSA, 4834.0},
        {3000, "PSI", "PSI", Made(2000), kCountryUSA, 5000.0},
        {3000, "PSI", "PSI", NotADate(), kCountryUSA, 5000.0},
        {2015, "PSI", "PSI", Made(1980), kCountryUSA, 3358.0},
        // Canada: three halves for cylinders made after 1992.
        {3000, "PSI", "PSI", Made(1993), kCountryCanada, 4500.0},
        {3000, "PSI", "PSI", Made(1992), kCountryCanada, 5000.0},
        {3000, "PSI", "PSI", NotADate(), kCountryCanada, 5000.0},
        {3000, "PSI", "PSI", COleDateTime(1992, 12, 31, 23, 59, 59), kCountryCanada, 5000.0},
        {3000, "PSI", "PSI", COleDateTime(1993, 1, 1, 0, 0, 0), kCountryCanada, 4500.0},
        {207, "BAR", "BAR", Made(2005), kCountryCanada, 310.0},
        // Any other country has no rule.
        {3000, "PSI", "PSI", Made(2000), 2, 0.0},
        {3000, "PSI", "PSI", Made(2000), -1, 0.0},
        {0, "PSI", "PSI", Made(2000), kCountryUSA, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pressure << " " << c.given << " -> " << c.wanted
                                        << ", country " << c.country);
        EXPECT_EQ(HydroTestPressure(c.pressure, c.given, c.wanted, c.made, std::nullopt, c.country),
                  c.expected);
    }
}

TEST(PressureUnitsTest, SpecificationRatioTakesPrecedence)
{
    const TargetRatio threeHalves{3, 2};
    // The ratio of the specification wins over either country rule.
    EXPECT_EQ(HydroTestPressure(3000, "PSI", "PSI", Made(1980), threeHalves, kCountryUSA), 4500.0);
    EXPECT_EQ(HydroTestPressure(3000, "PSI", "PSI", Made(1980), threeHalves, 7), 4500.0);
    // Converted first, then the ratio, then truncated: 200 bar in psi × 5/3.
    EXPECT_EQ(HydroTestPressure(200, "BAR", "PSI", Made(2000), TargetRatio{5, 3}, kCountryCanada),
              4834.0);
    EXPECT_EQ(HydroTestPressure(100, "PSI", "BAR", Made(2000), TargetRatio{1, 1}, kCountryUSA),
              6.0);
    // A stored ratio with an empty (zero) or negative part cannot be used:
    // the country rule applies instead of a division by zero.
    for (const TargetRatio& broken :
         {TargetRatio{5, 0}, TargetRatio{0, 3}, TargetRatio{-5, 3}, TargetRatio{5, -3}})
    {
        SCOPED_TRACE(testing::Message() << broken.m_nNumerator << "/" << broken.m_nDenominator);
        EXPECT_EQ(HydroTestPressure(3000, "PSI", "PSI", Made(2000), broken, kCountryUSA), 5000.0);
    }
}

TEST(PressureUnitsTest, LargePressuresStayWholeNumbers)
{
    // Far beyond an int after conversion: still truncated, never wrapped.
    const double result =
        HydroTestPressure(2'000'000'000, "BAR", "KPA", Made(2000), std::nullopt, kCountryUSA);
    EXPECT_DOUBLE_EQ(result, 333'333'333'333.0);
    EXPECT_GT(result, 0.0);
}
} // namespace
