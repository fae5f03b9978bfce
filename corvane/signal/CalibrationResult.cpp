/*
 * Holds the calibration crack's size together with the accelerometer extremes and the probe
 * frequency, formats them for display, and stores them as a versioned record.
 */
#include "signal/CalibrationResult.h"

IMPLEMENT_SERIAL(CCalibrationResult, CObject, CCalibrationResult::kVersion | VERSIONABLE_SCHEMA)

namespace
{
constexpr double kHzToKHz = 0.001;
} // namespace

void CCalibrationResult::Clear()
{
    // Only the crack fields are reset, so IsValid turns false while the operating point survives.
    m_nHeight = 0;
    m_nWidth = 0;
    m_nBaseline = 0;
}

void CCalibrationResult::Copy(const CCalibrationResult& source)
{
    m_nHeight = source.m_nHeight;
    m_nWidth = source.m_nWidth;
    m_nBaseline = source.m_nBaseline;
    m_nAccelMinX = source.m_nAccelMinX;
    m_nAccelMaxX = source.m_nAccelMaxX;
    m_nAccelMinY = source.m_nAccelMinY;
    m_nAccelMaxY = source.m_nAccelMaxY;
    m_nFrequency = source.m_nFrequency;
}

CString CCalibrationResult::GetDescription(bool shortForm) const
{
    CString text;
    // Frequency is kept in Hz and shown in kHz: 500000 prints as 500.00kHz.
    text.Format(shortForm ? "%d\xB0 wide, %d high, %d baseline @ %.2fkHz"
                          : "Cal Standard Crack: %d\xB0 wide, %d high, %d baseline @ %.2fkHz",
                m_nWidth, m_nHeight, m_nBaseline, m_nFrequency * kHzToKHz);
    return text;
}

void CCalibrationResult::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << kVersion << m_nHeight << m_nWidth << m_nBaseline << m_nAccelMinX << m_nAccelMaxX
           << m_nAccelMinY << m_nAccelMaxY << m_nFrequency;
        return;
    }
    // Read into a copy so that a record cut short changes nothing.
    CCalibrationResult loaded;
    // Seeding from the current values lets a version 1 record, which lacks the last five fields,
    // keep this object's extremes and frequency.
    loaded.Copy(*this);
    int version = 0;
    ar >> version >> loaded.m_nHeight >> loaded.m_nWidth >> loaded.m_nBaseline;
    if (version >= 2)
    {
        ar >> loaded.m_nAccelMinX >> loaded.m_nAccelMaxX >> loaded.m_nAccelMinY >>
            loaded.m_nAccelMaxY >> loaded.m_nFrequency;
    }
    Copy(loaded);
}
