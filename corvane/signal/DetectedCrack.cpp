/*
 * Stores one crack group as a versioned record, copies it, tests whether another group's
 * indications all belong to it, and formats its description line.
 */
#include "signal/DetectedCrack.h"

#include "base/Archive.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CDetectedCrack, CObject, VERSIONABLE_SCHEMA | 3)

namespace
{
constexpr int kRecordVersion = 3;
constexpr int kFirstVersionWithHeight = 2;
constexpr int kFirstVersionWithWidth = 3;
} // namespace

void CDetectedCrack::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << kRecordVersion << m_position << m_firstThread << m_lastThread;
        m_indications.Serialize(ar);
        ar << m_height << m_width;
        return;
    }
    int version = 0;
    // Height came with version 2 and width with version 3; a field the record lacks is set to 0,
    // not left at its old value.
    ar >> version >> m_position >> m_firstThread >> m_lastThread;
    m_indications.Serialize(ar);
    m_height = 0;
    m_width = 0;
    if (version >= kFirstVersionWithHeight)
        ar >> m_height;
    if (version >= kFirstVersionWithWidth)
        ar >> m_width;
}

void CDetectedCrack::Copy(const CDetectedCrack& source)
{
    m_position = source.m_position;
    m_height = source.m_height;
    m_width = source.m_width;
    m_firstThread = source.m_firstThread;
    m_lastThread = source.m_lastThread;
    m_indications.Copy(source.m_indications);
}

bool CDetectedCrack::Contains(const CDetectedCrack& other) const
{
    // A group with more indications cannot be contained, which spares the search; otherwise each
    // index of other is searched for linearly here.
    if (other.m_indications.GetSize() > m_indications.GetSize())
        return false;
    return std::all_of(other.m_indications.begin(), other.m_indications.end(),
                       [this](DWORD index) {
                           return std::find(m_indications.begin(), m_indications.end(), index) !=
                                  m_indications.end();
                       });
}

CString CDetectedCrack::GetDescription(int calibrationHeight) const
{
    CString text;
    // A zero calibration height would divide by zero, so this line leaves out the percentage.
    if (calibrationHeight == 0)
    {
        text.Format("Group of indications at position %d\xB0, height: %d, width: %d\xB0, first "
                    "thread: %d, last thread: %d\r\n",
                    m_position, m_height, m_width, m_firstThread, m_lastThread);
        return text;
    }
    // Computed wide so that a height far above the calibration's still prints
    // its true percentage.
    const auto percent = static_cast<long long>(std::trunc(m_height * 100.0 / calibrationHeight));
    // Height 57 against calibration 80 is 71.25, printed as 71%; trunc drops the fraction toward
    // zero.
    text.Format("Group of indications at position %d\xB0, height: %lld%% [%d], width: %d\xB0, "
                "first thread: %d, last thread: %d\r\n",
                m_position, percent, m_height, m_width, m_firstThread, m_lastThread);
    return text;
}
