#pragma once
// A group of indications that repeat on consecutive turns of the thread at
// nearly the same angle: one detected crack with its mean position, height
// and width and the turns it spans.

#include "base/DWordArray.h"
#include "base/Object.h"
#include "base/String.h"

class CDetectedCrack : public CObject
{
    DECLARE_SERIAL(CDetectedCrack)

public:
    CDetectedCrack() = default;

    void Serialize(CArchive& ar) override;

    void Copy(const CDetectedCrack& source);
    // True when every indication of `other` is one of this crack's and
    // `other` has no more of them (so also for an `other` without any).
    bool Contains(const CDetectedCrack& other) const;
    // One line for the inspection comments. With a nonzero calibration
    // height the height is also given as a percentage of it.
    CString GetDescription(int calibrationHeight) const;
    INT_PTR GetIndicationCount() const { return m_indications.GetSize(); }

    int m_position = 0;    // mean angle of the group in degrees, 0..359
    int m_height = 0;      // mean height of its indications
    int m_width = 0;       // mean width of its indications, degrees
    int m_firstThread = 0; // turn of the first indication, relative to the trace's middle
    int m_lastThread = 0;  // turn of the last indication added
    // Indices into the owning trace's indications, in the order they were added.
    CDWordArray m_indications;
};
