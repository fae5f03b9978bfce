/*
 * Stores and loads an indication as a version number followed by its fields, and derives the
 * peak's angle from its trace index. Records of version 1 end after the right half point, so
 * loading reads the baseline only from version 2 on and sets it to 0 otherwise.
 */
#include "signal/Indication.h"

#include "base/Archive.h"

IMPLEMENT_SERIAL(CIndication, CObject, VERSIONABLE_SCHEMA | 2)

namespace
{
constexpr int kIndicationRecordVersion = 2;
// Version 1 records end before the baseline.
constexpr int kFirstVersionWithBaseline = 2;
// A turn of 1440 trace steps makes each step a quarter of a degree.
constexpr int kStepsPerTurn = 1440;
constexpr int kTurnDegrees = 360;
} // namespace

CIndication::CIndication(int lowerBound, int upperBound, int peakIndex, int height, int width,
                         int leftHalfPoint, int rightHalfPoint, int baseline)
    : m_lowerBound(lowerBound), m_upperBound(upperBound), m_peakIndex(peakIndex), m_height(height),
      m_width(width), m_leftHalfPoint(leftHalfPoint), m_rightHalfPoint(rightHalfPoint),
      m_baseline(baseline)
{
}

void CIndication::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << kIndicationRecordVersion << m_lowerBound << m_upperBound << m_peakIndex << m_height
           << m_width << m_leftHalfPoint << m_rightHalfPoint << m_baseline;
        return;
    }
    int version = 0;
    ar >> version >> m_lowerBound >> m_upperBound >> m_peakIndex >> m_height >> m_width >>
        m_leftHalfPoint >> m_rightHalfPoint;
    // Reset before the version check, so that a version-1 record never keeps the baseline an
    // earlier load left behind.
    m_baseline = 0;
    if (version >= kFirstVersionWithBaseline)
        ar >> m_baseline;
}

int CIndication::GetAngleDegrees() const
{
    // The remainder first folds later turns onto the first, then integer division rounds down. For
    // example, index 1500 gives 60, and 60 * 360 / 1440 is 15 degrees; index 3 gives 0.
    return (m_peakIndex % kStepsPerTurn) * kTurnDegrees / kStepsPerTurn;
}

void CIndication::Copy(const CIndication& source)
{
    m_lowerBound = source.m_lowerBound;
    m_upperBound = source.m_upperBound;
    m_peakIndex = source.m_peakIndex;
    m_height = source.m_height;
    m_width = source.m_width;
    m_leftHalfPoint = source.m_leftHalfPoint;
    m_rightHalfPoint = source.m_rightHalfPoint;
    m_baseline = source.m_baseline;
}
