#pragma once
// The hydro test ratio stored for a specification (table SpecificationData
// joined with its SelectionValues row), for the windows.

#include "base/String.h"
#include "program/rules/PressureUnits.h"

#include <optional>

class CDatabaseConnection;

namespace SpecificationQueries
{
// Said when the database fails the look-up, with the driver's text below.
constexpr const char* kTargetRatioNotReadMessage =
    "The specification's target pressure could not be read from the database, so the test "
    "pressure follows the country's rule.";

// The ratio of the specification named `specification` (trimmed and
// upper-cased before it is compared); none when the connection is null or
// closed, there is no such row, or the database failed (its error has then
// been shown).
std::optional<PressureUnits::TargetRatio> FindHydroTargetRatio(CDatabaseConnection* connection,
                                                               const CString& specification);
} // namespace SpecificationQueries
