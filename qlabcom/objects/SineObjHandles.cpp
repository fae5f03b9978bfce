// The wave's level handles: where its base line and crest lie across it.
#include "objects/SineObj.h"

#include "objects/ArrangeObj.h"

#include <algorithm>

namespace
{
// The state byte that marks point editing; only in this state do the cursor and handle moves
// switch to the level handles.
constexpr BYTE kPointEditing = 2;

int Turn(int degrees)
{
    // Folds any angle into 0-359, so -90 becomes 270 and 450 becomes 90.
    return ((degrees % 360) + 360) % 360;
}
} // namespace

POINT CSineObj::GetLevelHandle(int which) const
{
    const CRect r = GetNormalRect();
    const int w = r.Width();
    const int h = r.Height();
    const int level = which == 1 ? m_nLevel1 : m_nLevel2;
    const bool arc = m_nStyle != 0;
    // Handle 1 sits at the start of the base line. Handle 2 sits where the crest is: a quarter
    // along a sine period or halfway along an arc.
    const int alongX = which == 1 ? 0 : (arc ? w / 2 : w / 4);
    const int alongY = which == 1 ? 0 : (arc ? h / 2 : h / 4);
    // The share of the side is cut, as the wave's own base line is.
    const auto share = [level](int side)
    { return static_cast<LONG>(static_cast<long long>(level) * side / 100); };
    switch (Turn(m_nRotation))
    {
    case 90:
        return {r.right - share(w), r.top + alongY};
    case 180:
        return {r.right - alongX, r.bottom - share(h)};
    case 270:
        return {r.left + share(w), r.bottom - alongY};
    default:
        return {r.left + alongX, r.top + share(h)};
    }
}

BOOL CSineObj::MoveLevelHandle(int which, int x, int y)
{
    const CRect r = GetNormalRect();
    // A width or height under 1 counts as 1, so the division below never divides by zero.
    const long long w = std::max(1, r.Width());
    const long long h = std::max(1, r.Height());
    long long distance = 0;
    long long extent = h;
    switch (Turn(m_nRotation))
    {
    case 90:
        distance = static_cast<long long>(r.right) - x, extent = w;
        break;
    case 180:
        distance = static_cast<long long>(r.bottom) - y;
        break;
    case 270:
        distance = static_cast<long long>(x) - r.left, extent = w;
        break;
    default:
        distance = static_cast<long long>(y) - r.top;
        break;
    }
    // The percentage of the extent from the rotated start edge: top 0, height 1000 and y = 250
    // give 25. Points outside the rectangle clamp to 0 or 100.
    const int level = static_cast<int>(std::clamp(distance * 100 / extent, 0LL, 100LL));
    const int level1 = m_nLevel1;
    const int level2 = m_nLevel2;
    // For example, with level 2 = 30 on an arc, dragging level 1 to 20 sets it to 40. A sine takes
    // the level as it is.
    if (m_nStyle == 0)
        (which == 1 ? m_nLevel1 : m_nLevel2) = level;
    else if (which == 1)
        // An arc keeps its crest at least ten per cent from its ends.
        m_nLevel1 = std::clamp(std::max(level, level2 + 10), 10, 100);
    else
        m_nLevel2 = std::clamp(std::min(level, level1 - 10), 0, 90);
    return (m_nLevel1 != level1 || m_nLevel2 != level2) ? TRUE : FALSE;
}

POINT CSineObj::GetHandlePoint(int handle, int mode) const
{
    if (mode != 2)
        return CTlObj::GetHandlePoint(handle, mode);
    // Any handle other than 2 is read as the base line's handle.
    return GetLevelHandle(handle == 2 ? 2 : 1);
}

HandleCursor CSineObj::GetHandleCursor(int handle) const
{
    if (m_bState != kPointEditing)
        return CTlObj::GetHandleCursor(handle);
    const int turn = Turn(m_nRotation);
    // Unrotated or upside down, the levels move along y, so the cursor sizes north-south.
    return turn == 0 || turn == 180 ? HandleCursor::SizeNs : HandleCursor::SizeWe;
}

BOOL CSineObj::MoveHandleTo(int handle, int x, int y)
{
    if (m_bState != kPointEditing)
        return CTlObj::MoveHandleTo(handle, x, y);
    if (handle != 1 && handle != 2)
        return FALSE;
    return MoveLevelHandle(handle, x, y);
}

int CSineObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 6:
    case 19:
        return 1;
    case 33:
        return CTlPanel::s_nApplicationMode == 1 ? 0 : 1;
    default:
        return CTlObj::QueryState(code, arg, out);
    }
}

void CSineObj::TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out)
{
    // A level read back from its handle's point can differ by a unit.
    const int level1 = m_nLevel1;
    const int level2 = m_nLevel2;
    // The base tracking can shift the levels through its handle moves, so they are put back
    // afterwards.
    CTlObj::TrackHandle(dc, handle, x, y, mode, out);
    m_nLevel1 = level1;
    m_nLevel2 = level2;
}
