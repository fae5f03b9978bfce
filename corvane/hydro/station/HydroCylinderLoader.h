#pragma once
// Loading a cylinder into a jacket by its serial number: its latest live
// inspection with a hydro row is looked up (serial numbers in any letter
// case), checked against the visual inspection, given its hydro target
// pressure, and turned into the texts of the jacket's grid column. Every
// refusal is shown as its message and says whether the column must be
// cleared; a refused cylinder never counts as loaded.

#include "base/OleDateTime.h"
#include "base/String.h"
#include "hydro/station/HydroJacketLoad.h"

#include <array>
#include <functional>
#include <optional>

class CDatabaseConnection;

class CHydroCylinderLoader
{
public:
    static constexpr int kRowCount = 20;
    static constexpr const char* kNotFoundMessage =
        "Could not retrieve information for this cylinder. Please make sure that it has been "
        "entered into the database.";
    static constexpr const char* kNotVisualMessage =
        "Cylinder serial number '%s' has not undergone visual inspection. Please send it back to "
        "visual inspection station before performing hydro test.";
    static constexpr const char* kRejectedMessage =
        "Cylinder serial number '%s' was rejected during visual inspection. Please perform any "
        "neccessary corrective action and return the cylinder to visual inspection.";
    static constexpr const char* kCondemnedMessage =
        "Cylinder serial number '%s' was condemned during visual inspection. It cannot be hydro "
        "tested.";
    static constexpr const char* kDifferentTargetMessage =
        "Cylinder serial number '%s' has a different target pressure from previously entered "
        "cylinders. All cylinders in a single test must have the same target pressure. The "
        "cylinder target pressure is %d and the previosly added cylinders have target pressure of "
        "%.0f. Please test this cylinder in a separate test.";
    static constexpr const char* kNeverTestMessage =
        "A cylinder should never be tested if it was condemned or rejected.";
    static constexpr const char* kNoTargetMessage =
        "Cylinder serial number '%s' has no test pressure that can be worked out from its "
        "working pressure '%s'. Please correct the cylinder's working pressure.";
    static constexpr const char* kNoOwnerMessage =
        "Could not retrieve the cylinder owner information for this record.";
    static constexpr const char* kNoHydroMessage =
        "Could not retrieve hydro remarks for this record.";
    static constexpr const char* kAlreadyTestedMessage =
        "Cylinder serial number '%s' has been tested on %s with the following test result code "
        "'%s'. Please note that you can only re-inspect a cylinder that failed because of "
        "equipment failure (code 'E').";

    // The hydro test pressure of a cylinder from its specification, its
    // service pressure text and its manufacturing date, in the unit the
    // station works in (the application core's rule).
    using TargetPressure = std::function<double(
        const CString& specification, const CString& servicePressure, const COleDateTime& mfgDate)>;

    enum class Outcome
    {
        Loaded,
        Empty,          // no serial number: the column is cleared
        Refused,        // the cell stays in edit mode
        RefusedCleared, // the column is cleared
    };

    struct Result
    {
        Outcome m_outcome = Outcome::Refused;
        int m_nInspectionRecordID = 0;
        int m_nHydroRecordID = 0;
        int m_nDataFileID = 0;
        CHydroJacketLoad m_load;
        int m_nTargetPressure = 0;
        double m_dServicePressure = 0.0;
        // The column's rows; a row left empty is shown empty.
        std::array<CString, kRowCount> m_rows;
        bool m_bREEFound = false;
    };

    CHydroCylinderLoader(CDatabaseConnection* connection, TargetPressure targetPressure);

    // Loads `serialNumber`; `commonTarget` is the target of the cylinders
    // already loaded (0 for none).
    Result Load(CString serialNumber, double commonTarget);

    // A target that is not a multiple of 10 rounds up to the next one.
    // None for a target that is not a number, 0 or below, or beyond any
    // test pressure (a damaged, missing or mistyped working pressure).
    static std::optional<int> RoundTarget(double target);
    static constexpr double kLargestTarget = 1.0e9;

private:
    CDatabaseConnection* m_pConnection;
    TargetPressure m_targetPressure;
};
