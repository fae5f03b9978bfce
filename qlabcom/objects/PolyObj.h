#pragma once
// A closed polygon, an open polyline or a straight line. The points live in
// a frame of their own and are mapped into the object's rectangle.

#include "objects/TlObj.h"

#include <vector>

class CPolyObj : public CTlObj
{
    DECLARE_SERIAL(CPolyObj)

public:
    static constexpr WORD kRecordVersion = 1;

    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override
    {
        return m_nPolyType == 0 ? (mask & 0x3F) : (mask & 0x7A);
    }

    int m_nPolyType = 0;
    // The size the array was grown to; kept for the record.
    int m_nCapacity = 0;
    std::vector<POINT> m_points;
    CRect m_rcPoints;
};
