#pragma once
// Pressures between the units "PSI", "BAR" and "KPA", and the hydro test
// pressure of a cylinder from its service pressure: by the ratio stored for
// its specification when there is one, otherwise by the rule of the country
// whose hydro regulations the shop follows. No database here; the
// specification's ratio is looked up by the caller.

#include "base/OleDateTime.h"
#include "base/String.h"

#include <optional>

namespace PressureUnits
{
// The pressure-unit codes of lists and settings.
constexpr int kPSI = 0;
constexpr int kBAR = 1;
constexpr int kKPA = 2;

// The "HydroRegulationsCountry" preference.
constexpr int kCountryUSA = 0;
constexpr int kCountryCanada = 1;

// The hydro test pressure of a specification as a fraction of the service
// pressure (5/3 is five thirds).
struct TargetRatio
{
    int m_nNumerator = 0;
    int m_nDenominator = 1;
};

// The factor that turns a pressure in `givenUnit` into `wantedUnit`. A unit
// is recognised by containing its word, after trimming and upper-casing;
// "PSI" is looked for before "BAR". A unit pair it does not know gives 1.
double GetConversionFactor(const CString& givenUnit, const CString& wantedUnit);

// `pressure` in `givenUnit` expressed in `wantedUnit`.
double ConvertPressure(double pressure, const CString& givenUnit, const CString& wantedUnit);

// The hydro test pressure, in `wantedUnit`, of a cylinder whose service
// pressure is `servicePressure` in `givenUnit`, truncated to a whole number.
// With the specification's ratio: converted × numerator / denominator; a
// ratio that is not a positive fraction counts as none. Without: the
// country rule (USA five thirds; Canada three halves for cylinders made
// after 1992, else five thirds); any other country gives 0.
double HydroTestPressure(int servicePressure, const CString& givenUnit, const CString& wantedUnit,
                         const COleDateTime& manufactureDate,
                         const std::optional<TargetRatio>& specification, int country);
} // namespace PressureUnits
