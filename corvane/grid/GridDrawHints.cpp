/*
 * Collects the cell ranges a paint pass should draw and answers per-cell membership queries,
 * keeping a bounding range as a quick reject before the list is scanned. It also remembers which
 * joined blocks have been drawn, so a block touched by several hinted cells is painted once; Clear
 * resets both between passes.
 */
#include "grid/GridDrawHints.h"

#include <algorithm>
#include <climits>

void CGridDrawHints::AddRange(int left, long top, int right, long bottom)
{
    // Inverted ranges are dropped, so they never widen the bounds.
    if (right < left || bottom < top)
        return;
    // The first range sets the bounds outright, since the cleared bounds {0,0,-1,-1} would
    // otherwise pull the union toward the origin.
    if (m_ranges.empty())
        m_bounds = {left, top, right, bottom};
    else
        m_bounds = {std::min(m_bounds.left, left), std::min(m_bounds.top, top),
                    std::max(m_bounds.right, right), std::max(m_bounds.bottom, bottom)};
    m_ranges.push_back({left, top, right, bottom});
}

void CGridDrawHints::WidenFirst(int left, long top, int right, long bottom)
{
    if (m_ranges.empty())
    {
        AddRange(left, top, right, bottom);
        return;
    }
    Range& first = m_ranges.front();
    first = {std::min(first.left, left), std::min(first.top, top), std::max(first.right, right),
             std::max(first.bottom, bottom)};
    m_bounds = {std::min(m_bounds.left, left), std::min(m_bounds.top, top),
                std::max(m_bounds.right, right), std::max(m_bounds.bottom, bottom)};
}

void CGridDrawHints::AddAll()
{
    // Heading cells have negative numbers: they are in "every cell" too.
    AddRange(INT_MIN, LONG_MIN, INT_MAX, LONG_MAX);
}

bool CGridDrawHints::IsHinted(int column, long row) const
{
    if (m_ranges.empty() || !m_bounds.Contains(column, row))
        return false;
    return std::any_of(m_ranges.begin(), m_ranges.end(),
                       [&](const Range& range) { return range.Contains(column, row); });
}

bool CGridDrawHints::MarkJoinDrawn(int column, long row)
{
    std::pair<int, long> block{column, row};
    // Linear search over one entry per block drawn in this pass.
    if (std::find(m_joinsDrawn.begin(), m_joinsDrawn.end(), block) != m_joinsDrawn.end())
        return false;
    m_joinsDrawn.push_back(block);
    return true;
}

void CGridDrawHints::Clear()
{
    m_ranges.clear();
    m_bounds = {0, 0, -1, -1};
    m_joinsDrawn.clear();
}
