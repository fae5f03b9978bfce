#include "program/rules/PressureUnits.h"

#include <cmath>

namespace PressureUnits
{
namespace
{
constexpr double kPsiPerBar = 14.5037738;
constexpr double kPsiPerKpa = 0.1450377377968587;
constexpr double kBarPerPsi = 0.06894757280343135;
constexpr double kBarPerKpa = 0.01;
constexpr double kKpaPerPsi = 6.89475729;
constexpr double kKpaPerBar = 100.0;

// Canadian rules test cylinders made from this year on at three halves.
constexpr int kLastYearOfFiveThirdsInCanada = 1992;

CString Normalised(const CString& unit)
{
    CString text = unit;
    text.Trim();
    text.MakeUpper();
    return text;
}

bool Contains(const CString& text, const char* word)
{
    return text.Find(word) >= 0;
}

double FiveThirds(double pressure)
{
    return std::trunc(pressure * 5.0 / 3.0);
}

double ThreeHalves(double pressure)
{
    return std::trunc(pressure * 3.0 / 2.0);
}

double ByCountry(double converted, const COleDateTime& made, int country)
{
    switch (country)
    {
    case kCountryUSA:
        return FiveThirds(converted);
    case kCountryCanada:
        if (made.GetStatus() == COleDateTime::valid &&
            made.GetYear() > kLastYearOfFiveThirdsInCanada)
            return ThreeHalves(converted);
        return FiveThirds(converted);
    default:
        return 0.0;
    }
}
} // namespace

double GetConversionFactor(const CString& givenUnit, const CString& wantedUnit)
{
    const CString given = Normalised(givenUnit);
    const CString wanted = Normalised(wantedUnit);
    // A given unit in the wanted one, or one not recognised, stays as it is.
    if (Contains(wanted, "PSI"))
    {
        if (Contains(given, "BAR"))
            return kPsiPerBar;
        if (Contains(given, "KPA"))
            return kPsiPerKpa;
        return 1.0;
    }
    if (Contains(wanted, "BAR"))
    {
        if (Contains(given, "PSI"))
            return kBarPerPsi;
        if (Contains(given, "KPA"))
            return kBarPerKpa;
        return 1.0;
    }
    // KPA, or no unit word at all.
    if (Contains(given, "PSI"))
        return kKpaPerPsi;
    if (Contains(given, "BAR"))
        return kKpaPerBar;
    return 1.0;
}

double ConvertPressure(double pressure, const CString& givenUnit, const CString& wantedUnit)
{
    return pressure * GetConversionFactor(givenUnit, wantedUnit);
}

double HydroTestPressure(int servicePressure, const CString& givenUnit, const CString& wantedUnit,
                         const COleDateTime& manufactureDate,
                         const std::optional<TargetRatio>& specification, int country)
{
    const double converted = ConvertPressure(servicePressure, givenUnit, wantedUnit);
    // A stored ratio with an empty or zero part is unusable (its denominator
    // would divide by zero); the country rule applies as for a
    // specification without one.
    if (specification && specification->m_nNumerator > 0 && specification->m_nDenominator > 0)
        return std::trunc(converted * specification->m_nNumerator / specification->m_nDenominator);
    return ByCountry(converted, manufactureDate, country);
}
} // namespace PressureUnits
