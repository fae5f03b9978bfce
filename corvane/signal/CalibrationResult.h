#pragma once
// The outcome of recording the calibration standard: the calibration crack's
// size and the probe's operating point. It sets the thresholds of the crack
// analysis and is printed on labels and reports.

#include "base/Archive.h"
#include "base/Object.h"
#include "base/String.h"

class CCalibrationResult : public CObject
{
    DECLARE_SERIAL(CCalibrationResult)

public:
    // The record version written; version 1 held only height, width and baseline.
    static constexpr int kVersion = 2;

    CCalibrationResult() = default;

    // Forgets the crack; the accelerometer extremes and frequency stay.
    void Clear();
    bool IsValid() const { return m_nHeight > 0 && m_nWidth > 0; }
    void Copy(const CCalibrationResult& source);
    // "%d° wide, %d high, %d baseline @ %.2fkHz", with "Cal Standard Crack: "
    // in front of the long form.
    CString GetDescription(bool shortForm) const;

    void Serialize(CArchive& ar) override;

    int m_nHeight = 0;   // mean height of the crack's three middle indications
    int m_nWidth = 0;    // crack width in whole degrees
    int m_nBaseline = 0; // signal baseline under the crack
    // The accelerometer's extremes at the time of calibration.
    int m_nAccelMinX = 0;
    int m_nAccelMaxX = 0;
    int m_nAccelMinY = 0;
    int m_nAccelMaxY = 0;
    int m_nFrequency = 0; // operating frequency of the probe, Hz
};
