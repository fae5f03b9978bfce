#include "objects/ArtObj.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"

#include <algorithm>

IMPLEMENT_SERIAL(CArtObj, CFontObj, 0)

CArtObj::CArtObj()
{
    SetShapeDefaults();
}

CArtObj::~CArtObj() = default;

void CArtObj::SetShapeDefaults()
{
    switch (m_nArtShape)
    {
    case 2:
    case 3:
        m_anControl = {90, 90, 50, 50, 0, 0};
        break;
    case 1:
    case 4:
    case 5:
        m_anControl = {80, 95, 80, 20, 35, 20};
        break;
    default:
        m_anControl = {80, 80, 20, 20, 0, 0};
        break;
    }
    m_nLayoutDirty = 3;
}

void CArtObj::SetText(const CString& text, int)
{
    m_strArtText = text;
    m_nLayoutDirty = 3;
    m_bChanged = 1;
}

int CArtObj::GetHandleCount(int mode) const
{
    switch (m_nArtShape)
    {
    case 0:
        return 8 + 4;
    case 2:
    case 3:
        return 8 + 2;
    default:
        return 8 + 6;
    }
}

CPoint CArtObj::ControlPoint(int handle) const
{
    CRect r = GetNormalRect();
    if (m_nRotation == 90 || m_nRotation == 270)
        r = TurnRect(r, r.CenterPoint(), -m_nRotation);
    const int index = std::clamp(handle - 9, 0, 5);
    const long long w = static_cast<long long>(r.right) - r.left;
    const long long h = static_cast<long long>(r.bottom) - r.top;
    // A damaged file can hold any percentage; the point stays within reach.
    auto percent = [this](int k)
    { return static_cast<long long>(std::clamp(m_anControl[k], -1000, 1000)); };
    auto point = [](long long x, long long y)
    {
        constexpr long long kFar = 1LL << 30;
        return CPoint(static_cast<int>(std::clamp(x, -kFar, kFar)),
                      static_cast<int>(std::clamp(y, -kFar, kFar)));
    };
    if (m_nArtShape == 2 || m_nArtShape == 3)
    {
        const long long cx = (static_cast<long long>(r.left) + r.right) / 2;
        const long long cy = (static_cast<long long>(r.top) + r.bottom) / 2;
        const int k = index == 0 ? 0 : 2;
        return point(cx - w / 2 * percent(k) / 100, cy - h / 2 * percent(k + 1) / 100);
    }
    const long long y = r.bottom - h * percent(index) / 100;
    if (m_nArtShape == 0)
        return point((index % 2 == 0) ? r.left + w * 5 / 100 : r.left + w * 95 / 100, y);
    const int column = index % 3;
    const long long middle = m_nArtShape == 5 ? w * 275 / 1000 : w * 50 / 100;
    return point(column == 0   ? r.left + w * 5 / 100
                 : column == 1 ? r.left + middle
                               : r.left + w * 95 / 100,
                 y);
}

POINT CArtObj::GetHandlePoint(int handle, int mode) const
{
    if (handle <= 8)
        return CFontObj::GetHandlePoint(handle, mode);
    // Control handles turn with the object about its centre.
    const CPoint p = ControlPoint(handle);
    const CPoint c = GetNormalRect().CenterPoint();
    switch (((m_nRotation % 360) + 360) % 360)
    {
    case 90:
        return {c.x - (p.y - c.y), c.y + (p.x - c.x)};
    case 180:
        return {2 * c.x - p.x, 2 * c.y - p.y};
    case 270:
        return {c.x + (p.y - c.y), c.y - (p.x - c.x)};
    default:
        return p;
    }
}

BOOL CArtObj::MoveHandleTo(int handle, int x, int y)
{
    if (handle <= 8)
    {
        m_nLayoutDirty = 3;
        return CFontObj::MoveHandleTo(handle, x, y);
    }
    // The point back into the unturned frame.
    const CPoint c = GetNormalRect().CenterPoint();
    CPoint p(x, y);
    switch (((m_nRotation % 360) + 360) % 360)
    {
    case 90:
        p = CPoint(c.x + (y - c.y), c.y - (x - c.x));
        break;
    case 180:
        p = CPoint(2 * c.x - x, 2 * c.y - y);
        break;
    case 270:
        p = CPoint(c.x - (y - c.y), c.y + (x - c.x));
        break;
    default:
        break;
    }
    CRect r = GetNormalRect();
    if (m_nRotation == 90 || m_nRotation == 270)
        r = TurnRect(r, r.CenterPoint(), -m_nRotation);
    const int index = handle - 9;
    if (m_nArtShape == 2 || m_nArtShape == 3)
    {
        if (index > 1)
            return FALSE;
        const int k = index * 2;
        const int halfW = std::max(1, r.Width() / 2);
        const int halfH = std::max(1, r.Height() / 2);
        m_anControl[k] = std::clamp(int((c.x - p.x) * 100 / halfW), 10, 95);
        m_anControl[k + 1] = std::clamp(int((c.y - p.y) * 100 / halfH), 10, 95);
        m_nLayoutDirty = 3;
        return TRUE;
    }
    const int pairs = m_nArtShape == 0 ? 2 : 3;
    if (index >= 2 * pairs)
        return FALSE;
    const int percent = r.Height() > 0 ? int((r.bottom - p.y) * 100 / r.Height()) : 0;
    const bool upper = index < pairs;
    const int partner = upper ? index + pairs : index - pairs;
    // An upper handle stays 5 above its partner and at most 95; a lower one
    // at least 5 and 5 below its partner.
    const int value = upper ? std::clamp(percent, m_anControl[partner] + 5, 95)
                            : std::clamp(percent, 5, m_anControl[partner] - 5);
    m_anControl[index] = value;
    if (m_nArtShape == 5 && index % 3 != 1)
        m_anControl[index % 3 == 0 ? index + 2 : index - 2] = value;
    m_nLayoutDirty = 3;
    return TRUE;
}

BOOL CArtObj::SetRect(const RECT& rect)
{
    m_nLayoutDirty = 3;
    return CFontObj::SetRect(rect);
}

BOOL CArtObj::SetRotation(int degrees)
{
    m_nLayoutDirty = 3;
    return CFontObj::SetRotation(degrees);
}

void CArtObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    CFontObj::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << kRecordVersion << m_strArtText << m_nArtShape << m_nOrientation << m_bShowGuides
           << m_bFitToPath << m_bFitToFrame << m_nSpacing << m_bReverse;
        for (int value : m_anControl)
            ar << value;
        return;
    }
    const DWORD version = LoadDword(ar);
    ar >> m_strArtText;
    m_nArtShape = LoadByte(ar);
    m_nOrientation = LoadInt(ar);
    m_bShowGuides = LoadInt(ar);
    m_bFitToPath = LoadInt(ar);
    m_bFitToFrame = LoadInt(ar);
    m_nSpacing = LoadInt(ar);
    m_bReverse = LoadInt(ar);
    for (int& value : m_anControl)
        value = LoadInt(ar);
    if (version == 0 && m_nArtShape == 2)
    {
        // Older rings stood a quarter turn further with the orientation one
        // step ahead.
        m_nRotation = (m_nRotation + 90) % 360;
        if (m_nOrientation >= 2 && m_nOrientation <= 4)
            --m_nOrientation;
        else if (m_nOrientation == 1)
            m_nOrientation = 4;
    }
    m_nLayoutDirty = 3;
}
