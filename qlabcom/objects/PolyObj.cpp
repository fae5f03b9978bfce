#include "objects/PolyObj.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"

#include <algorithm>

IMPLEMENT_SERIAL(CPolyObj, CTlObj, 0)

void CPolyObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        const auto count = static_cast<WORD>(std::min<size_t>(m_points.size(), 0xFFFF));
        ar << kRecordVersion << static_cast<WORD>(m_nPolyType) << m_nArrowBegin << m_nArrowEnd
           << WORD{1} << count << static_cast<WORD>(std::max<int>(m_nCapacity, count));
        StoreRect(ar, m_rcPoints);
        for (WORD i = 0; i < count; ++i)
            ar << m_points[i].x << m_points[i].y;
        return;
    }
    const WORD version = LoadWord(ar);
    m_nPolyType = LoadWord(ar);
    m_nArrowBegin = LoadByte(ar);
    m_nArrowEnd = LoadByte(ar);
    if (version == 0)
        m_nArrowBegin = m_nArrowEnd = 1;
    LoadWord(ar);
    const WORD count = LoadWord(ar);
    m_nCapacity = LoadWord(ar);
    m_rcPoints = LoadRect(ar);
    ar.RequireAvailable(count, 8);
    m_points.resize(count);
    for (POINT& point : m_points)
        ar >> point.x >> point.y;
}
