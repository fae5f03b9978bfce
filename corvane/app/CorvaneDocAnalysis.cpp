// The analysis of a recorded inspection against its calibration standard,
// the indication search of the Find Indications command, and the lines of
// the file information dialog.

#include "app/CorvaneDoc.h"

#include "app/CylinderRules.h"
#include "base/MapStringToPtr.h"
#include "base/MessageBox.h"

namespace
{
constexpr const char* kClosingAdvice =
    "Please verify analysis accuracy by viewing results and performing visual inspection.\r\n";

// Alloy 6061 findings are questionable features; the inspector decides.
bool Is6061(int alloyCode)
{
    return alloyCode == CylinderRules::kAlloy6061 || alloyCode == CylinderRules::kAlloy6061Window;
}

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

} // namespace

int CCorvaneDoc::ComputeAlloyCode()
{
    const CylinderRules::ModelTable table;
    return CylinderRules::GetAlloyTransitionDate(table.Get(), m_strSerialNumber, m_strManufacturer,
                                                 m_MfgDate, m_PSIFormData.m_strCylinderModel);
}

int CCorvaneDoc::ValidateCalibrationStandard(int& crackCount)
{
    m_nAlloyCode = ComputeAlloyCode();

    // The check rewrites the result it is given even when it fails; the
    // document's calibration result must survive a failed check.
    CCalibrationResult checked;
    checked.Copy(m_CalibrationResult);
    if (!m_CalibrationTrace.CheckCalibrationStandard(checked))
    {
        AfxMessageBox(kCalibrationNotValidatedMessage);
        return 0;
    }
    m_CalibrationResult.Copy(checked);

    m_InspectionTrace.FindIndications(FALSE, &m_CalibrationResult, m_nAlloyCode);
    const int minimumThreads = CylinderRules::GetMinimumThreadSpan(m_nAlloyCode);
    crackCount = m_InspectionTrace.GroupIntoCracks(minimumThreads);

    AppendComment(ResultLine(m_nAlloyCode, crackCount, minimumThreads - 1));
    const CDetectedCrackArray& cracks = m_InspectionTrace.GetCracks();
    for (INT_PTR i = 0; i < cracks.GetSize(); ++i)
    {
        if (const CDetectedCrack* crack = cracks.GetAt(i))
            AppendComment(crack->GetDescription(m_CalibrationResult.m_nHeight));
    }
    AppendComment(kClosingAdvice);

    if (crackCount > 0 && !Is6061(m_nAlloyCode))
    {
        m_nInspectionResult = kResultFailed;
        SetFormOutcomeFailed();
    }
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
    CAngularTrace& trace = m_nDataSource == 1 ? m_CalibrationTrace : m_InspectionTrace;
    const int peaks = trace.FindIndications(FALSE, &m_CalibrationResult, m_nAlloyCode);
    const int groups = trace.GroupIntoCracks(CylinderRules::GetMinimumThreadSpan(m_nAlloyCode));

    CString message;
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
    lines.push_back("Corvane On Time: " + m_UnitOnTime.Format("Days: %D, Hours: %H:%M:%S"));
    // 1 January 2004 stands for a unit without a factory calibration date.
    const COleDateTime noDate(2004, 1, 1, 0, 0, 0);
    if (m_FactoryCalibrationDate == noDate)
        lines.push_back(CString());
    else
        lines.push_back("Corvane Factory Calibration Date: " +
                        m_FactoryCalibrationDate.Format(VAR_DATEVALUEONLY));
    return lines;
}
