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
        return Kind::Passed;
    case kHydroReject:
        return Kind::Rejected;
    case kHydroCondemn:
        return Kind::Condemned;
    default:
        return Kind::NotDetermined;
    }
}
} // namespace InspectionOutcome
