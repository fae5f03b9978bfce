#pragma once
// One peak of the filtered inspection signal that the trace analysis accepted
// as a possible defect, measured on the smoothed signal. A plain record: the
// trace fills it, the views and the crack grouping read it.

#include "base/Object.h"

class CIndication : public CObject
{
    DECLARE_SERIAL(CIndication)

public:
    CIndication() = default;
    CIndication(int lowerBound, int upperBound, int peakIndex, int height, int width,
                int leftHalfPoint, int rightHalfPoint, int baseline);

    void Serialize(CArchive& ar) override;

    // The angle of the peak in whole degrees, 0..359 for a peak index of 0 or more.
    int GetAngleDegrees() const;
    void Copy(const CIndication& source);

    int m_lowerBound = 0;     // first index left of the peak below the baseline
    int m_upperBound = 0;     // first index right of the peak below the baseline
    int m_peakIndex = 0;      // trace index of the maximum
    int m_height = 0;         // peak value minus baseline
    int m_width = 0;          // width at half height, whole degrees
    int m_leftHalfPoint = 0;  // first index left of the peak at or below half height
    int m_rightHalfPoint = 0; // first index right of the peak at or below half height
    int m_baseline = 0;       // larger of the smoothed values at the stretch's ends
};
