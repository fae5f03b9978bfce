/*
 * Loads a cylinder into a hydro test jacket by its serial number. Load takes the last row that
 * OpenBySerialNumberWithHydro yields and refuses the cylinder on the visual inspection's flag and
 * results. It then works out the test pressure with the injected TargetPressure function and
 * rounds it with RoundTarget, and fills the grid column's rows from the inspection, REE, hydro and
 * customer rows. Every refusal passes through one lambda that shows the message and returns the
 * Result with its outcome. A hydro row coded "E" turns the load into a retest that carries the
 * earlier test date and REE.
 */
#include "hydro/station/HydroCylinderLoader.h"

#include "base/MessageBox.h"
#include "database/core/CustomersRecordset.h"
#include "database/core/DatabaseConnection.h"
#include "database/core/InspectionRecords.h"
#include "database/hydro/HydroRecords.h"
#include "database/hydro/HydroRecordsREEandREESource.h"
#include "signal/InspectionOutcome.h"

#include <cmath>

namespace
{
// Result codes checked twice: against the overall inspection result and against the visual
// inspection result.
constexpr int kResultRejected = 1;
constexpr int kResultCondemned = 2;

// Fills the format's single %s with the serial number; the cast gives Format's variadic arguments
// a plain character pointer.
CString Formatted(const char* format, const CString& serial)
{
    CString text;
    text.Format(format, static_cast<const char*>(serial));
    return text;
}

} // namespace

CHydroCylinderLoader::CHydroCylinderLoader(CDatabaseConnection* connection,
                                           TargetPressure targetPressure)
    : m_pConnection(connection), m_targetPressure(std::move(targetPressure))
{
}

std::optional<int> CHydroCylinderLoader::RoundTarget(double target)
{
    // A target of 0 (or below) tests nothing, and 0 is what the dialog
    // takes for "no cylinder loaded yet": such a cylinder would share a test
    // with any other.
    if (!std::isfinite(target) || target <= 0.0 || target > kLargestTarget)
        return std::nullopt;
    const long whole = std::lround(target);
    // The tolerance keeps a near-whole target on its own value: 3000.0000000001 stays 3000 instead
    // of ceiling to 3010. 2995.0 is whole but not a multiple of 10, so it takes the next line:
    // ceil(299.5)*10 = 3000.
    if (std::fabs(target - static_cast<double>(whole)) < 1e-9 && whole % 10 == 0)
        return static_cast<int>(whole);
    return static_cast<int>(std::ceil(target / 10.0) * 10.0);
}

CHydroCylinderLoader::Result CHydroCylinderLoader::Load(CString serialNumber, double commonTarget)
{
    Result result;
    // Trimming comes first, so a serial number of only spaces counts as Empty and shows no
    // message.
    serialNumber.Trim();
    if (serialNumber.IsEmpty())
    {
        result.m_outcome = Outcome::Empty;
        return result;
    }
    // Returns a copy of result with the outcome set, so any rows filled before a RefusedCleared
    // refusal still go back to the caller.
    const auto refuse = [&](const CString& message, Outcome outcome)
    {
        AfxMessageBox(message);
        result.m_outcome = outcome;
        return result;
    };
    if (m_pConnection == nullptr || !m_pConnection->IsOpen())
        return refuse(kNotFoundMessage, Outcome::Refused);
    try
    {
        // The latest live inspection of the cylinder with a hydro row; the
        // serial number is bound (a quote in it needs no doubling) and
        // compared in upper case, as serial numbers are stored.
        CInspectionRecords records(m_pConnection);
        CInspectionRecordValues last;
        bool found = false;
        // Each pass overwrites last, so last ends as the final row the recordset yields; a failed
        // Open or an empty set leaves found false.
        if (records.OpenBySerialNumberWithHydro(serialNumber))
            for (; !records.IsEOF(); records.MoveNext())
            {
                last = records;
                found = true;
            }
        if (!found)
            return refuse(kNotFoundMessage, Outcome::Refused);
        // The stored serial number, not the typed one, goes into the messages and into row 0.
        const CString serial = last.m_strSerialNumber;
        if ((last.m_WorkflowFlags & InspectionOutcome::kVisuallyInspected) == 0)
            return refuse(Formatted(kNotVisualMessage, serial), Outcome::Refused);
        if (last.m_InspectionResult == kResultRejected)
            return refuse(Formatted(kRejectedMessage, serial), Outcome::Refused);
        if (last.m_InspectionResult == kResultCondemned)
            return refuse(Formatted(kCondemnedMessage, serial), Outcome::Refused);

        // Without a TargetPressure function the target is 0, which RoundTarget rejects, so every
        // cylinder is then refused with the no-target message.
        const double computed = m_targetPressure
                                    ? m_targetPressure(last.m_strDOTSpecExempt,
                                                       last.m_strWorkingPressure, last.m_MfgDate)
                                    : 0.0;
        const std::optional<int> rounded = RoundTarget(computed);
        if (!rounded)
        {
            CString message;
            message.Format(kNoTargetMessage, static_cast<const char*>(serial),
                           static_cast<const char*>(last.m_strWorkingPressure));
            return refuse(message, Outcome::Refused);
        }
        const int target = *rounded;
        // A commonTarget of 0 means no cylinder is loaded yet, so the first one sets the test's
        // target. For example, a rounded 3010 against a commonTarget of 3000 is refused.
        if (commonTarget != 0.0 && static_cast<double>(target) != commonTarget)
        {
            CString message;
            message.Format(kDifferentTargetMessage, static_cast<const char*>(serial), target,
                           commonTarget);
            return refuse(message, Outcome::Refused);
        }
        result.m_nTargetPressure = target;
        result.m_dServicePressure = std::atof(last.m_strWorkingPressure);
        auto& rows = result.m_rows;
        rows[0] = serial;
        rows[10].Format("%d", target);
        result.m_nInspectionRecordID = last.m_ID;
        result.m_nHydroRecordID = last.m_HydroRecordID;
        result.m_nDataFileID = last.m_DataFileID;
        CString specification = last.m_strAgency;
        specification.Trim();
        CString spec = last.m_strDOTSpecExempt;
        spec.Trim();
        // Agency and specification are joined by a space, so "DOT" and "3AL" give "DOT 3AL"; an
        // empty agency gives the specification alone.
        rows[3] = specification.IsEmpty() ? spec : specification + " " + spec;
        rows[4] = last.m_strWorkingPressure;
        rows[5] = CHydroJacketLoad::FormatMonthYear(last.m_MfgDate);
        rows[6] = last.m_strManufacturer;
        rows[7] = last.m_strSize;
        rows[8] = last.m_strGas;
        // A cylinder rejected or condemned at the visual inspection is
        // never tested.
        if (last.m_VisualInspectionResult == kResultRejected ||
            last.m_VisualInspectionResult == kResultCondemned)
            return refuse(kNeverTestMessage, Outcome::RefusedCleared);
        // Set only after the visual rejection and condemnation checks have passed.
        rows[9] = "Pass";

        CHydroRecordsREEandREESource ree(m_pConnection);
        // The REE row is optional: when it is missing, row 1 stays empty and m_bREEFound stays
        // false, without a refusal.
        if (ree.OpenByID(last.m_HydroRecordID) && !ree.IsEOF())
        {
            result.m_bREEFound = true;
            rows[1].Format("%g", ree.m_dREE);
        }

        CHydroRecords hydro(m_pConnection);
        // The hydro row is read here, but a missing one is reported only after the owner check, so
        // the owner message comes first.
        const bool hydroFound = hydro.OpenByID(last.m_HydroRecordID) && !hydro.IsEOF();

        CCustomersRecordset customer(m_pConnection);
        if (!customer.FindByID(last.m_CustomerID) || customer.IsEOF())
            return refuse(kNoOwnerMessage, Outcome::RefusedCleared);
        rows[2] = customer.m_strName;

        if (!hydroFound)
            return refuse(kNoHydroMessage, Outcome::RefusedCleared);
        rows[19] = hydro.m_strRemarks;
        CString code = hydro.m_strDispositionCode;
        code.Trim();
        // An empty code means the cylinder has not been tested and loads as is. "E" loads it as a
        // retest, and any other code refuses it as already tested.
        if (code == "E")
        {
            CHydroJacketLoad& load = result.m_load;
            load.m_bRetest = 1;
            load.m_PreviousTestDate = hydro.m_TestDate;
            load.m_dPreviousREE = hydro.m_dREE;
            load.m_nDataEntryByID = last.m_DataEntryByID;
            load.m_nVisualInspectionByID = last.m_VisualInspectionByID;
            // For example, remarks "Dent" become "Dent - Prev. Insp: " followed by the month and
            // year of the earlier test; empty remarks give just "Prev. Insp: " and the date.
            const CString separator = rows[19].IsEmpty() ? CString() : CString(" - ");
            CString remarks;
            remarks.Format(
                "%sPrev. Insp: %s", static_cast<const char*>(rows[19] + separator),
                static_cast<const char*>(CHydroJacketLoad::FormatMonthYear(hydro.m_TestDate)));
            rows[19] = remarks;
        }
        else if (!code.IsEmpty())
        {
            CString message;
            message.Format(kAlreadyTestedMessage, static_cast<const char*>(serial),
                           static_cast<const char*>(hydro.m_TestDate.Format()),
                           static_cast<const char*>(code));
            return refuse(message, Outcome::RefusedCleared);
        }
        result.m_outcome = Outcome::Loaded;
        return result;
    }
    catch (const CException&)
    {
        // A database error counts as "not found".
        return refuse(kNotFoundMessage, Outcome::Refused);
    }
}
