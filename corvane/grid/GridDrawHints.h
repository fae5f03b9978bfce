#pragma once
// CGridDrawHints: which cells a paint pass of the cell area or a heading
// draws: a list of column-row ranges with their bounding range, and the
// joined blocks already drawn in the pass, so that a block spanning several
// hinted cells is drawn once.

#include <utility>
#include <vector>

class CGridDrawHints
{
public:
    // Adds a range (both corners included) and widens the bounding range.
    void AddRange(int left, long top, int right, long bottom);
    // Widens the first range instead (adds one when there is none).
    void WidenFirst(int left, long top, int right, long bottom);
    // Every cell.
    void AddAll();
    bool IsHinted(int column, long row) const;
    bool IsEmpty() const { return m_ranges.empty(); }
    // Records a joined block's start cell as drawn in this pass; false when
    // it was drawn already.
    bool MarkJoinDrawn(int column, long row);
    void Clear();
    int RangeCount() const { return static_cast<int>(m_ranges.size()); }

private:
    struct Range
    {
        int left;
        long top;
        int right;
        long bottom;
        bool Contains(int column, long row) const
        {
            return column >= left && column <= right && row >= top && row <= bottom;
        }
    };
    std::vector<Range> m_ranges;
    Range m_bounds{0, 0, -1, -1};
    std::vector<std::pair<int, long>> m_joinsDrawn;
};
