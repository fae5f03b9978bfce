/*
 * Keeps a page's cut positions, recomputed by UpdateCuts from the user's cuts, the interval and
 * the sheet the document reports. User cuts outside the usable range are dropped, and the rest are
 * sorted and made unique. Interval cuts are then merged in wherever they stay at least one minimum
 * piece from every cut. GetCutCount and GetPieceRect read only the computed list, so UpdateCuts
 * must run after the sheet, the interval or the user cuts change.
 */
#include "objects/Cutline.h"

#include "base/Archive.h"

#include <algorithm>

IMPLEMENT_SERIAL(CCutline, CObject, 0)

namespace
{
// Rounds to nearest: 360 dots at 360 per inch give (259200 + 180) / 360 = 720; a zero or negative
// divisor gives 0.
int MulDiv720(int value, int divisor)
{
    if (divisor <= 0)
        return 0;
    return static_cast<int>((static_cast<long long>(value) * 720 + divisor / 2) / divisor);
}
} // namespace

void CCutline::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_dwInterval;
    else
        ar >> m_dwInterval;
    m_userCuts.Serialize(ar);
    // Run after both loading and storing; with no document set, or a sheet without cuts, the
    // computed list stays empty.
    UpdateCuts();
}

bool CCutline::ReadSheet(CutlineSheet& sheet) const
{
    if (m_pDocument == nullptr || !m_pDocument->GetCutlineSheet(sheet) || !sheet.valid)
        return false;
    return (sheet.flags & CutlineSheet::kNoCuts) == 0;
}

int CCutline::MinimumPiece(const CutlineSheet& sheet)
{
    // 1 mm beyond the two margins, or the printer's shortest feed.
    const int feed = MulDiv720(sheet.minimumFeedDots, sheet.feedResolution);
    // The 1 mm term is (7200 + 127) / 254 = 28 units.
    const int margins = sheet.leadingMargin + sheet.trailingMargin + (10 * 720 + 127) / 254;
    return std::max(feed, margins);
}

void CCutline::UpdateCuts()
{
    m_cuts.clear();
    CutlineSheet sheet;
    if (!ReadSheet(sheet))
        return;
    // Example: m = 28, leading margin 10 and no offsets give lower = 28; a page of 1000 with
    // trailing margin 10 gives upper = 1000 - 28 = 972.
    const long long m = MinimumPiece(sheet);
    long long lower = std::max<long long>(m, sheet.leadingMargin + sheet.startOffset);
    if (sheet.flags & CutlineSheet::kMinimumLength)
        lower = std::max<long long>(lower, sheet.minimumLength);
    const long long upper = std::max<long long>(
        lower, sheet.pageLength - std::max<long long>(m, sheet.trailingMargin + sheet.endOffset));
    auto inside = [&](long long at) { return at >= lower && at <= upper; };
    for (INT_PTR i = 0; i < m_userCuts.GetSize(); ++i)
        if (inside(m_userCuts[i]))
            m_cuts.push_back(m_userCuts[i]);
    // The pieces run from one cut to the next: user cuts placed in any
    // order still cut in feed order.
    std::sort(m_cuts.begin(), m_cuts.end());
    m_cuts.erase(std::unique(m_cuts.begin(), m_cuts.end()), m_cuts.end());
    if (m_dwInterval == 0)
        return;
    // The raised interval is kept in m_dwInterval, so it is also what the next stored record
    // holds.
    if (m_dwInterval < m)
        m_dwInterval = static_cast<DWORD>(m);
    for (long long b = m_dwInterval; b < sheet.pageLength; b += m_dwInterval)
    {
        if (!inside(b))
            continue;
        // Stops at the first cut that is not at least m before b, which keeps the list sorted;
        // e.g. cuts {300}, m 28: b = 280 is skipped (gap 20), and b = 560 is appended.
        size_t at = 0;
        while (at < m_cuts.size() && m_cuts[at] < b && b - m_cuts[at] >= m)
            ++at;
        if (at < m_cuts.size())
        {
            const long long gap = m_cuts[at] > b ? m_cuts[at] - b : b - m_cuts[at];
            if (gap < m)
                continue;
        }
        m_cuts.insert(m_cuts.begin() + static_cast<std::ptrdiff_t>(at), static_cast<DWORD>(b));
    }
}

int CCutline::GetCutCount(bool limit) const
{
    const int all = static_cast<int>(m_cuts.size());
    CutlineSheet sheet;
    if (!limit || !ReadSheet(sheet) || !sheet.printsPieces)
        return all;
    const long long farEdge = sheet.vertical ? sheet.labelRect.bottom : sheet.labelRect.right;
    const long long m = MinimumPiece(sheet);
    int count = 0;
    // Counts the leading cuts no later than farEdge - m: with farEdge 1000 and m 28, a cut at 972
    // counts and one at 980 does not.
    while (count < all && farEdge - m >= m_cuts[static_cast<size_t>(count)])
        ++count;
    return count;
}

DWORD CCutline::GetCutPosition(int index) const
{
    return index >= 0 && index < static_cast<int>(m_cuts.size())
               ? m_cuts[static_cast<size_t>(index)]
               : 0;
}

CRect CCutline::GetPieceRect(int index, bool limit) const
{
    CutlineSheet sheet;
    if (m_pDocument == nullptr || !m_pDocument->GetCutlineSheet(sheet))
        return CRect();
    CRect piece = sheet.labelRect;
    const int count = GetCutCount(limit);
    if (count == 0)
        return piece;
    // References, so the edges along the feed direction are set in place.
    LONG& nearEdge = sheet.vertical ? piece.top : piece.left;
    LONG& farEdge = sheet.vertical ? piece.bottom : piece.right;
    // Index 0 keeps the label's near edge and index == count keeps its far edge; an index past
    // count returns the label rectangle unchanged.
    if (index > 0 && index - 1 < count)
        nearEdge = static_cast<LONG>(m_cuts[static_cast<size_t>(index - 1)]);
    if (index < count)
        farEdge = static_cast<LONG>(m_cuts[static_cast<size_t>(index)]);
    return piece;
}
