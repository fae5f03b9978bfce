/*
 * Copies every calibration member between the application's kept calibration set and a document,
 * in either direction, through one template: TakeFrom fills the set from a document and CopyInto
 * writes the set back into one.
 */
#include "program/CalibrationSet.h"

#include "document/CorvaneDoc.h"

namespace
{
// Each member named here must exist under the same name in both types, or this template fails to
// compile for that direction; a member added to the set but not listed here is never copied.
template <typename Target, typename Source> void CopyCalibration(Target& to, const Source& from)
{
    to.m_CalibrationTrace.Copy(from.m_CalibrationTrace);
    to.m_CalibrationResult.Copy(from.m_CalibrationResult);
    to.m_FrequencySweepData.Copy(from.m_FrequencySweepData);
    to.m_Accelerometer.Copy(from.m_Accelerometer);
    to.m_nProbeID = from.m_nProbeID;
    to.m_nCalHalfHeight = from.m_nCalHalfHeight;
    to.m_nProbeAccelType = from.m_nProbeAccelType;
    to.m_nProbeCalValue1 = from.m_nProbeCalValue1;
    to.m_nProbeCalValue2 = from.m_nProbeCalValue2;
    to.m_nProbeCalValue3 = from.m_nProbeCalValue3;
    to.m_strProbeSerialNumber = from.m_strProbeSerialNumber;
    to.m_strCalStdSerialNumber = from.m_strCalStdSerialNumber;
    to.m_strCalibratedBy = from.m_strCalibratedBy;
    to.m_nCalibrationRecordID = from.m_nCalibrationRecordID;
}
} // namespace

void CCalibrationSet::TakeFrom(const CCorvaneDoc& document)
{
    CopyCalibration(*this, document);
}

void CCalibrationSet::CopyInto(CCorvaneDoc& document) const
{
    CopyCalibration(document, *this);
}
