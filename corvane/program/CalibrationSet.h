#pragma once
// The records of the last completed calibration: the application keeps
// them, and every new recording copies them into its document. The members
// carry the document's own names, so one copy serves both directions.
// Everything that names the calibration is here, the probe's and the
// standard's serial numbers with it: an inspection opened since (another
// station's, say) brought its own into the document, and a recording made
// after it is made with this unit's calibration, not that one's.

#include "base/String.h"
#include "signal/Accelerometer.h"
#include "signal/AngularTrace.h"
#include "signal/CalibrationResult.h"
#include "signal/FrequencySweepData.h"

class CCorvaneDoc;

class CCalibrationSet
{
public:
    // The calibration the wizard has just left in the document.
    void TakeFrom(const CCorvaneDoc& document);
    // Into a new recording.
    void CopyInto(CCorvaneDoc& document) const;

    CAccelerometer m_Accelerometer;
    CCalibrationResult m_CalibrationResult;
    CFrequencySweepData m_FrequencySweepData;
    CAngularTrace m_CalibrationTrace;
    int m_nProbeID = 10000;
    int m_nCalHalfHeight = 300;
    int m_nProbeAccelType = 1;
    int m_nProbeCalValue1 = 0;
    int m_nProbeCalValue2 = 0;
    int m_nProbeCalValue3 = 0;
    CString m_strProbeSerialNumber;
    CString m_strCalStdSerialNumber;
    CString m_strCalibratedBy;
    int m_nCalibrationRecordID = 0;
};
