// The analysis of a recorded inspection against its calibration standard,
// the indication search of the Find Indications command, and the lines of
// the file information dialog.

#include "document/CorvaneDoc.h"

#include "signal/CylinderRules.h"
#include "base/MapStringToPtr.h"
#include "base/MessageBox.h"

#include <algorithm>

namespace
{
// Stretches named one by one in the comments; the rest are counted.
constexpr std::size_t kStretchesListed = 8;
// Integer division, so every degree figure below rounds down; a stretch shorter than one degree's
// worth of steps shows as 0°.
constexpr int kStepsPerDegree = CAngularTrace::kStepsPerTurn / 360;

// Appended as the last comment of every analysis that passes the calibration check, after the
// result, crack and filled-signal lines.
constexpr const char* kClosingAdvice =
    "Please verify analysis accuracy by viewing results and performing visual inspection.\r\n";

// Alloy 6061 findings are questionable features; the inspector decides.
bool Is6061(int alloyCode)
{
    // Both alloy codes count as 6061, so findings on either are worded as questionable features
    // and never fail the cylinder automatically.
    return alloyCode == CylinderRules::kAlloy6061 || alloyCode == CylinderRules::kAlloy6061Window;
}

// The singular wording is used only for exactly one finding, so zero reads "Found 0 cracks".
// Callers pass the minimum thread span minus one: a minimum span of 3 prints "longer than 2
// thread".
CString ResultLine(int alloyCode, int crackCount, int threads)
{
    const bool one = crackCount == 1;
    const char* format =
        Is6061(alloyCode)
            ? (one ? "Analysis Results: Found %d questionable feature in recorded data that is "
                     "longer than %d thread.\r\n"
                   : "Analysis Results: Found %d questionable features in recorded data that are "
                     "longer than %d thread.\r\n")
            : (one ? "Analysis Results: Found %d crack in recorded data that is longer than %d "
                     "thread.\r\n"
                   : "Analysis Results: Found %d cracks in recorded data that are longer than %d "
                     "thread.\r\n");
    CString line;
    line.Format(format, crackCount, threads);
    return line;
}

// A crack is found in measured signal when one of its peaks lies at a
// reading that came from the unit: not strictly inside a filled stretch (a
// stretch's two ends are readings). Filled signal is a straight line between
// readings, so a crack whose every peak lies inside one was not measured.
bool IsInMeasuredSignal(const CDetectedCrack& crack, const CIndicationArray& indications,
                        const std::vector<FilledStretch>& stretches)
{
    // Returns true at the first peak that lies strictly inside no stretch. With a stretch from
    // index 100 to 110, a peak at 100 or 110 is a reading and counts as measured, while one at 105
    // is filled. Indices outside the indication array and null entries are skipped, so a crack
    // with no resolvable peak counts as not measured.
    for (INT_PTR i = 0; i < crack.m_indications.GetSize(); ++i)
    {
        const auto index = static_cast<INT_PTR>(crack.m_indications.GetAt(i));
        const CIndication* indication =
            index < indications.GetSize() ? indications.GetAt(index) : nullptr;
        if (indication == nullptr)
            continue;
        const int peak = indication->m_peakIndex;
        const bool filled =
            std::any_of(stretches.begin(), stretches.end(),
                        [peak](const FilledStretch& stretch)
                        { return peak > stretch.firstIndex && peak < stretch.lastIndex; });
        if (!filled)
            return true;
    }
    return false;
}

// Singular only for a count of 1; 0 reads "0 stretches".
CString StretchCount(std::size_t count)
{
    CString text;
    text.Format(count == 1 ? "%d stretch" : "%d stretches", static_cast<int>(count));
    return text;
}

} // namespace

bool CCorvaneDoc::HasFilledSignal() const
{
    return m_InspectionTrace.HasFilledStretches();
}

int CCorvaneDoc::GetFilledDegrees() const
{
    // Total filled steps over steps per degree, rounded down, so this can be 0 while
    // HasFilledSignal is true.
    return m_InspectionTrace.GetFilledSteps() / kStepsPerDegree;
}

std::vector<CString> CCorvaneDoc::DescribeFilledStretches() const
{
    const std::vector<FilledStretch> stretches = m_InspectionTrace.GetFilledStretches();
    std::vector<CString> lines;
    // At most kStretchesListed lines are built. With 11 stretches this gives eight stretch lines,
    // and the block after the loop adds "Filled in: 3 stretches more."
    for (std::size_t i = 0; i < stretches.size() && i < kStretchesListed; ++i)
    {
        int firstThread = 0;
        int firstStep = 0;
        int lastThread = 0;
        int lastStep = 0;
        // SplitIndex turns each flat sample index into a thread number and a step within that
        // thread; the step is then shown in whole degrees.
        m_InspectionTrace.SplitIndex(stretches[i].firstIndex, firstThread, firstStep);
        m_InspectionTrace.SplitIndex(stretches[i].lastIndex, lastThread, lastStep);
        CString line;
        line.Format("Filled in: thread %d at %d\xB0 to thread %d at %d\xB0 (%d\xB0).\r\n",
                    firstThread, firstStep / kStepsPerDegree, lastThread,
                    lastStep / kStepsPerDegree, stretches[i].Steps() / kStepsPerDegree);
        lines.push_back(line);
    }
    if (stretches.size() > kStretchesListed)
    {
        CString line;
        line.Format("Filled in: %s more.\r\n",
                    StretchCount(stretches.size() - kStretchesListed).GetString());
        lines.push_back(line);
    }
    return lines;
}

CString CCorvaneDoc::GetFilledSignalStatus() const
{
    // An empty string when nothing was filled in.
    if (!HasFilledSignal())
        return CString();
    CString status;
    status.Format("Signal lost to line noise: %d\xB0 of the recording in %s was filled in; see "
                  "the comments.",
                  GetFilledDegrees(),
                  StretchCount(m_InspectionTrace.GetFilledStretches().size()).GetString());
    return status;
}

void CCorvaneDoc::NoteFilledSignal()
{
    // Without filled signal nothing is appended. Otherwise the summary, the per-stretch lines and
    // the advice are appended as one comment.
    if (!HasFilledSignal())
        return;
    CString text;
    text.Format("Signal lost: %d\xB0 of this recording in %s did not arrive from the Corvane unit "
                "(line noise) and was filled in from the readings on either side; a crack there "
                "cannot be seen.\r\n",
                GetFilledDegrees(),
                StretchCount(m_InspectionTrace.GetFilledStretches().size()).GetString());
    for (const CString& line : DescribeFilledStretches())
        text += line;
    text += "Please check the connections to the Corvane unit and record the cylinder again, or "
            "decide the result yourself.\r\n";
    AppendComment(text);
}

BOOL CCorvaneDoc::ConfirmPassOnFilledSignal()
{
    // With no filled signal the pass goes ahead without asking.
    if (!HasFilledSignal())
        return TRUE;
    CString question;
    question.Format(
        "%d\xB0 of this recording did not arrive from the Corvane unit (line noise) and "
        "was filled in; a crack there cannot be seen. Do you want to pass the cylinder "
        "on this recording anyway?",
        GetFilledDegrees());
    // The default button is No, so only an explicit Yes confirms the pass.
    if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return FALSE;
    CString note;
    // The note starts with kPassNotePrefix, so RemovePassNotes can later strip it.
    note.Format("%s on a recording with %d\xB0 of filled signal.\r\n", kPassNotePrefix,
                GetFilledDegrees());
    AppendComment(note);
    return TRUE;
}

std::vector<CString> CCorvaneDoc::GetPassDoubts() const
{
    std::vector<CString> doubts;
    // Equal first and last indices mean an empty recording. That doubt is returned alone, and the
    // other checks are skipped.
    if (m_InspectionTrace.GetFirstIndex() == m_InspectionTrace.GetLastIndex())
    {
        doubts.push_back("Nothing was recorded for this cylinder.");
        return doubts;
    }
    if (m_bRecordingCutShort)
        doubts.push_back("The recording was cut short when the connection to the Corvane unit "
                         "was lost.");
    if (m_bRecordingNotAnalysed)
        doubts.push_back("The recording has not been analysed.");
    // The crack count comes from the last grouping run on the inspection trace.
    const INT_PTR cracks = m_InspectionTrace.GetCracks().GetSize();
    if (cracks > 0)
    {
        CString line;
        if (Is6061(m_nAlloyCode))
            line.Format(cracks == 1 ? "The analysis found %d questionable feature."
                                    : "The analysis found %d questionable features.",
                        static_cast<int>(cracks));
        else
            line.Format(cracks == 1 ? "The analysis found %d crack." : "The analysis found %d cracks.",
                        static_cast<int>(cracks));
        doubts.push_back(line);
    }
    return doubts;
}

BOOL CCorvaneDoc::ConfirmPassOnDoubtfulRecording()
{
    const std::vector<CString> doubts = GetPassDoubts();
    // With no doubts the pass needs no confirmation and no note is written.
    if (doubts.empty())
        return TRUE;
    CString reasons;
    for (const CString& doubt : doubts)
        reasons += (reasons.IsEmpty() ? "" : " ") + doubt;
    if (AfxMessageBox(reasons + "\n\n" + kPassDoubtQuestion,
                      MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return FALSE;
    // The prefix at the start of the note lets RemovePassNotes find and drop it.
    AppendComment(CString(kPassNotePrefix) + ": " + reasons + "\r\n");
    return TRUE;
}

void CCorvaneDoc::RemovePassNotes()
{
    CString kept;
    int start = 0;
    // Walks the comments line by line. A line that begins with kPassNotePrefix is dropped, while a
    // line holding the prefix elsewhere is kept. "A\r\nPASS...\r\nB" becomes "A\r\nB".
    while (start < m_strComments.GetLength())
    {
        int end = m_strComments.Find('\n', start);
        // The end is moved past the '\n', so each kept line keeps its line break; a last line with
        // no break runs to the end of the text.
        end = end < 0 ? m_strComments.GetLength() : end + 1;
        const CString line = m_strComments.Mid(start, end - start);
        if (line.Find(kPassNotePrefix) != 0)
            kept += line;
        start = end;
    }
    m_strComments = kept;
}

int CCorvaneDoc::ComputeAlloyCode()
{
    const CylinderRules::ModelTable table;
    return CylinderRules::GetAlloyTransitionDate(table.Get(), m_strSerialNumber, m_strManufacturer,
                                                 m_MfgDate, m_PSIFormData.m_strCylinderModel);
}

int CCorvaneDoc::ValidateCalibrationStandard(int& crackCount)
{
    // The alloy code is recomputed from the current serial, manufacturer, date and model before
    // each analysis.
    m_nAlloyCode = ComputeAlloyCode();

    // The check rewrites the result it is given even when it fails; the
    // document's calibration result must survive a failed check.
    CCalibrationResult checked;
    checked.Copy(m_CalibrationResult);
    if (!m_CalibrationTrace.CheckCalibrationStandard(checked))
    {
        AfxMessageBox(kCalibrationNotValidatedMessage);
        // Returns 0 without touching crackCount, the analysis flag or the comments.
        return 0;
    }
    m_CalibrationResult.Copy(checked);
    // Cleared only once the check has passed.
    m_bRecordingNotAnalysed = false;

    // Indications are searched against the freshly checked calibration result.
    m_InspectionTrace.FindIndications(FALSE, &m_CalibrationResult, m_nAlloyCode);
    const int minimumThreads = CylinderRules::GetMinimumThreadSpan(m_nAlloyCode);
    // crackCount is the number of groups spanning at least minimumThreads threads.
    crackCount = m_InspectionTrace.GroupIntoCracks(minimumThreads);

    AppendComment(ResultLine(m_nAlloyCode, crackCount, minimumThreads - 1));
    const CDetectedCrackArray& cracks = m_InspectionTrace.GetCracks();
    for (INT_PTR i = 0; i < cracks.GetSize(); ++i)
    {
        if (const CDetectedCrack* crack = cracks.GetAt(i))
            AppendComment(crack->GetDescription(m_CalibrationResult.m_nHeight));
    }
    // A crack in the signal that came from the unit fails the cylinder
    // whatever was lost elsewhere; what was filled in only keeps the
    // analysis from passing it, since a crack there cannot be seen.
    const std::vector<FilledStretch> stretches = m_InspectionTrace.GetFilledStretches();
    int measuredCracks = 0;
    for (INT_PTR i = 0; i < cracks.GetSize(); ++i)
    {
        // Null entries are skipped here just as in the description loop above.
        const CDetectedCrack* crack = cracks.GetAt(i);
        if (crack != nullptr &&
            IsInMeasuredSignal(*crack, m_InspectionTrace.GetIndications(), stretches))
            ++measuredCracks;
    }
    // A 6061 cylinder never fails here. Cracks found only in filled signal do not fail any
    // cylinder. The result is otherwise left as it was, never set to passed.
    const bool fails = measuredCracks > 0 && !Is6061(m_nAlloyCode);
    if (HasFilledSignal())
    {
        CString line;
        line.Format("Analysis Results: %d\xB0 of the recorded signal was lost to line noise and "
                    "filled in; a crack there cannot be found.%s\r\n",
                    GetFilledDegrees(), fails ? "" : " The result is left to the operator.");
        AppendComment(line);
    }
    AppendComment(kClosingAdvice);

    if (fails)
    {
        // The document result and both form outcomes are set together.
        m_nInspectionResult = kResultFailed;
        SetFormOutcomeFailed();
    }
    // The views are refreshed on success whether or not the cylinder failed.
    UpdateAllViews(nullptr);
    return 1;
}

void CCorvaneDoc::SetFormOutcomeFailed()
{
    // Both overall outcomes of the PSI form take their failed value 2:
    // "Unacceptable (Condemned)" and "Discard".
    m_PSIFormData.m_nCondition = kFormOutcomeFailed;
    m_PSIFormData.m_nDispositionChoice = kFormOutcomeFailed;
}

void CCorvaneDoc::FindIndications()
{
    // Searches the trace picked by the data source, unlike the analysis, which always searches the
    // inspection trace.
    CAngularTrace& trace =
        m_nDataSource == kDataSourceCalibration ? m_CalibrationTrace : m_InspectionTrace;
    // Unlike the analysis, this never changes the inspection result or the form.
    const int peaks = trace.FindIndications(FALSE, &m_CalibrationResult, m_nAlloyCode);
    const int groups = trace.GroupIntoCracks(CylinderRules::GetMinimumThreadSpan(m_nAlloyCode));

    CString message;
    // Only the group word changes between singular and plural; the peak count always reads
    // "peaks".
    message.Format(groups == 1 ? "Found %d peaks in %d group." : "Found %d peaks in %d groups.",
                   peaks, groups);
    AfxMessageBox(message);

    // Here the description gives the group's height as a share of the
    // calibration baseline (the analysis measures against the calibration
    // crack's height instead).
    const CDetectedCrackArray& cracks = trace.GetCracks();
    for (INT_PTR i = 0; i < cracks.GetSize(); ++i)
    {
        if (const CDetectedCrack* crack = cracks.GetAt(i))
            AppendComment(crack->GetDescription(m_CalibrationResult.m_nBaseline));
    }
    UpdateAllViews(nullptr);
}

CString CCorvaneDoc::FormatVersionDigits(int version)
{
    CString text;
    text.Format("%d.%d.%d.%d", version / 1000, version / 100 % 10, version / 10 % 10, version % 10);
    return text;
}

std::vector<CString> CCorvaneDoc::GetFileInformationLines() const
{
    std::vector<CString> lines;
    lines.push_back("Software Version: " + FormatVersionDigits(m_nSoftwareVersion));
    lines.push_back("Firmware Version: " + FormatVersionDigits(m_nFirmwareVersion));
    lines.push_back("Calibrated By: " + m_strCalibratedBy);
    lines.push_back("Inspected By: " + m_strInspectorName);
    // %D prints whole days, with hours, minutes and seconds after it.
    lines.push_back("Corvane On Time: " + m_UnitOnTime.Format("Days: %D, Hours: %H:%M:%S"));
    // 1 January 2004 stands for a unit without a factory calibration date.
    const COleDateTime noDate(2004, 1, 1, 0, 0, 0);
    // The date must match midnight exactly. The empty line keeps the list at six entries in both
    // branches.
    if (m_FactoryCalibrationDate == noDate)
        lines.push_back(CString());
    else
        lines.push_back("Corvane Factory Calibration Date: " +
                        m_FactoryCalibrationDate.Format(VAR_DATEVALUEONLY));
    return lines;
}
