#include "signal/InspectionOutcome.h"

namespace InspectionOutcome
{
Kind Classify(int result, bool enteredAtHydroStation, int workflowFlags)
{
    if (!enteredAtHydroStation)
    {
        if (result == 1)
            return Kind::Passed;
        if (result == 2)
            return Kind::Failed;
        return Kind::NotDetermined;
    }
    if (result == kHydroCalibration)
        return Kind::NotApplicable;
    if ((workflowFlags & kVisuallyInspected) == 0)
        return Kind::NotDetermined;
    switch (result)
    {
    case kHydroPass:
        // A visual pass is no verdict on the cylinder: its hydro test, still
        // to come or done, decides, and that result lives in the hydro
        // record's code, not here. 0 reads as "not determined", as it does
        // for every inspection.
        return Kind::NotDetermined;
    case kHydroReject:
        return Kind::Rejected;
    case kHydroCondemn:
        return Kind::Condemned;
    default:
        return Kind::NotDetermined;
    }
}

bool AwaitsHydroTest(int workflowFlags, std::string_view dispositionCode)
{
    if ((workflowFlags & kEntered) == 0 || (workflowFlags & kHydroTested) != 0)
        return false;
    const auto first = dispositionCode.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return true;
    const auto last = dispositionCode.find_last_not_of(" \t");
    return dispositionCode.substr(first, last - first + 1) == kVisualRejectCode;
}
} // namespace InspectionOutcome
