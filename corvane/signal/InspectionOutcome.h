#pragma once
// What an inspection row's or document's result code means. Two kinds of
// inspection share the one result column: those of the main window hold
// 0 not determined, 1 passed, 2 failed; cylinders entered at the hydro
// station (a row with a data-entry operator) hold the hydro station's
// codes, 0 pass, 1 reject, 2 condemn and 4 for a calibration record, and
// have a result only once they were visually inspected. A hydro cylinder's
// visual pass (0) reads as not determined, as 0 does for every row: the
// hydro test decides it, and a cylinder that failed that test must never
// read as passed. The inspection list, its query and the information pane
// all read a code through here.

#include <string_view>

namespace InspectionOutcome
{
enum class Kind
{
    NotDetermined,
    Passed,
    Failed,
    Rejected,
    Condemned,
    NotApplicable,
};

// The workflow bits of a hydro-station row, as its WorkflowFlags column and
// the document keep them: the cylinder was entered at the data-entry
// window, its visual inspection is done, it was hydro tested. A calibration
// cylinder's row has all three.
constexpr int kEntered = 1;
constexpr int kVisuallyInspected = 2;
constexpr int kHydroTested = 4;
constexpr int kAllWorkflowSteps = kEntered | kVisuallyInspected | kHydroTested;
// Hydro-station result codes.
constexpr int kHydroPass = 0;
constexpr int kHydroReject = 1;
constexpr int kHydroCondemn = 2;
constexpr int kHydroCalibration = 4;

Kind Classify(int result, bool enteredAtHydroStation, int workflowFlags);

// True for a cylinder entered at the hydro station that has had no hydro
// test: not hydro tested, and its hydro row holds no disposition code
// (blanks aside) or only the "D" its visual inspection gives a rejected or
// condemned cylinder. That row exists from the intake on, with the intake's
// date (and a visual rejection's date and inspector), so that the station
// finds the cylinder; its date and tester are no test's.
bool AwaitsHydroTest(int workflowFlags, std::string_view dispositionCode);
// The disposition code the visual inspection gives a rejected or condemned
// cylinder ("D - Fail, Visible Defects").
constexpr std::string_view kVisualRejectCode = "D";
} // namespace InspectionOutcome
