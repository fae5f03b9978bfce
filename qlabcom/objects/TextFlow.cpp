// Wrapping around obstacles: the text object's child objects, and the
// pictures and groups that stand after it in its document, leave their
// rectangles free, and each line is filled segment by segment around them.

#include "objects/GrpObj.h"
#include "objects/ImageObj.h"
#include "objects/TextObj.h"

#include <algorithm>
#include <map>

namespace
{

struct FlowSlot
{
    size_t run;
    WORD code;
    int advance;
    int joins;
    int height;
};

// Fills one free segment `width` long from slot `from`; the answer is the
// slot after the last one taken. `clear` lines (no obstacle in the band)
// always take their first character.
size_t FillSegment(const std::vector<FlowSlot>& slots, size_t from, int width, bool clear,
                   bool& paragraphEnd)
{
    long long used = 0; // wide: a damaged run can hold any advances
    size_t i = from;
    for (; i < slots.size(); ++i)
    {
        const FlowSlot& slot = slots[i];
        if (slot.code == 13)
        {
            paragraphEnd = true;
            return i + 1;
        }
        if (used + slot.advance <= width)
        {
            used += slot.advance;
            continue;
        }
        if (i == from)
            return clear ? i + 1 : i;
        std::vector<WORD> codes;
        std::vector<int> joins;
        for (size_t k = from; k <= i; ++k)
            codes.push_back(slots[k].code), joins.push_back(slots[k].joins);
        return from + static_cast<size_t>(CTextObj::LineBreakAfter(codes, joins)) + 1;
    }
    return i;
}

} // namespace

CRect CTextObj::AnchoredPictureRect(const CTlObj& child) const
{
    const CRect r = child.GetNormalRect();
    const auto* picture = dynamic_cast<const CImageObj*>(&child);
    if (picture == nullptr || picture->m_dwImageOption == 0)
        return r;
    // A picture anchored to its text sits in one of the text's corners,
    // turning with it: option 1 at the corner where the lines start, any
    // other at the one where the first line ends.
    enum Corner
    {
        TopLeft,
        TopRight,
        BottomRight,
        BottomLeft
    };
    const int rotation = ((m_nRotation % 360) + 360) % 360;
    const int start = rotation == 0     ? TopLeft
                      : rotation == 90  ? TopRight
                      : rotation == 180 ? BottomRight
                                        : BottomLeft;
    const int corner = picture->m_dwImageOption == 1 ? start : (start + 1) % 4;
    const CRect own = GetNormalRect();
    const int left = (corner == TopLeft || corner == BottomLeft) ? own.left : own.right - r.Width();
    const int top = (corner == TopLeft || corner == TopRight) ? own.top : own.bottom - r.Height();
    return CRect(left, top, left + r.Width(), top + r.Height());
}

void CTextObj::RebuildObstacles()
{
    m_obstacles.clear();
    const CRect own = GetNormalRect();
    const auto add = [&](CTlObj& object, CRect r)
    {
        // Only an object that moved is told: a child's own layout runs
        // again on every new rectangle.
        if (r != object.GetNormalRect())
            object.SetRect(r);
        r.OffsetRect(-own.left, -own.top);
        r.InflateRect(10, 10);
        m_obstacles.push_back(Normalized(r));
    };
    for (CTlObj* child : m_children)
        add(*child, AnchoredPictureRect(*child));
    if (m_pDoc == nullptr)
        return;
    // Pictures and groups drawn over the text keep it away too; those
    // drawn under it do not, and neither do other shapes.
    for (CTlObj* object : m_pDoc->GetObjectsAfter(this))
        if (dynamic_cast<CImageObj*>(object) != nullptr ||
            dynamic_cast<CGrpObj*>(object) != nullptr)
            add(*object, object->GetNormalRect());
}

std::vector<std::pair<int, int>> CTextObj::FreeSegments(int top, int height, int available) const
{
    const CRect area = GetTextArea();
    const CRect own = GetNormalRect();
    std::vector<std::pair<int, int>> free = {{0, available}};
    for (const CRect& obstacle : m_obstacles)
    {
        CRect a = obstacle;
        a.OffsetRect(own.left, own.top);
        // Into the frame of the lines: u along them, v across them.
        int u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        switch (GetEffectiveAngle())
        {
        case 0:
            u0 = a.left - area.left, u1 = a.right - area.left;
            v0 = a.top - area.top, v1 = a.bottom - area.top;
            break;
        case 90:
            u0 = a.top - area.top, u1 = a.bottom - area.top;
            v0 = area.right - a.right, v1 = area.right - a.left;
            break;
        case 180:
            u0 = area.right - a.right, u1 = area.right - a.left;
            v0 = area.bottom - a.bottom, v1 = area.bottom - a.top;
            break;
        default:
            u0 = area.bottom - a.bottom, u1 = area.bottom - a.top;
            v0 = a.left - area.left, v1 = a.right - area.left;
            break;
        }
        if (v1 <= top || v0 >= top + height)
            continue;
        std::vector<std::pair<int, int>> cut;
        for (const auto& [start, end] : free)
        {
            if (u1 <= start || u0 >= end)
            {
                cut.emplace_back(start, end);
                continue;
            }
            if (u0 > start)
                cut.emplace_back(start, u0);
            if (u1 < end)
                cut.emplace_back(u1, end);
        }
        free = std::move(cut);
    }
    return free;
}

void CTextObj::WrapAroundObstacles()
{
    std::vector<FlowSlot> slots;
    for (size_t r = 0; r < m_runs.size(); ++r)
    {
        const CTlString& run = *m_runs[r];
        for (int c = 0; c < static_cast<int>(run.GetSize()); ++c)
        {
            const int advance =
                c < static_cast<int>(run.m_charAdvances.size()) ? run.m_charAdvances[c] : 0;
            slots.push_back({r, run.GetAt(c), advance, run.ContinuesCluster(c), run.m_nLineHeight});
        }
    }
    const int available = std::max(1, AlongLength(GetTextArea()));
    int lowest = 0; // below every obstacle every band is clear
    for (const CRect& obstacle : m_obstacles)
        lowest = std::max(lowest, std::max(obstacle.bottom, obstacle.right));
    struct Piece
    {
        size_t first;
        size_t end;
        int start;
    };
    std::map<size_t, std::pair<int, int>> startOf; // slot: (placement offset, line skip)
    std::map<size_t, int> endOf;                   // slot after a piece: wrap mark
    size_t pos = 0;
    int v = 0;
    int skip = 0;
    bool firstLine = true;
    while (pos < slots.size())
    {
        // The band starts as high as the tallest run that begins within
        // the available width, and grows while the characters it takes
        // are taller still; it only grows, so this ends.
        int height = 1;
        long long along = 0;
        for (size_t k = pos; k < slots.size() && along < available; ++k)
        {
            height = std::max(height, slots[k].height);
            if (slots[k].code == 13)
                break;
            along += slots[k].advance;
        }
        std::vector<Piece> pieces;
        size_t next = pos;
        bool paragraphEnd = false;
        for (;;)
        {
            const int interval = firstLine ? 0 : height * m_nLineInterval / 100;
            const auto segments = FreeSegments(v + interval, height, available);
            const bool clear =
                segments.size() == 1 && segments[0].first == 0 && segments[0].second == available;
            pieces.clear();
            next = pos;
            paragraphEnd = false;
            for (const auto& [start, end] : segments)
            {
                if (next >= slots.size() || paragraphEnd)
                    break;
                const size_t taken = FillSegment(slots, next, end - start, clear, paragraphEnd);
                if (taken > next)
                    pieces.push_back({next, taken, start});
                next = taken;
            }
            int tallest = 0;
            for (const Piece& piece : pieces)
                for (size_t k = piece.first; k < piece.end; ++k)
                    tallest = std::max(tallest, slots[k].height);
            if (tallest <= height)
                break;
            height = tallest;
        }
        const int interval = firstLine ? 0 : height * m_nLineInterval / 100;
        if (pieces.empty() && v <= lowest + height)
        {
            // No room in this band: it stays free above the next line.
            skip += interval + height;
            v += interval + height;
            continue;
        }
        if (pieces.empty())
            pieces.push_back({pos, pos + 1, 0}); // cannot happen below the obstacles
        int u = 0;
        for (size_t j = 0; j < pieces.size(); ++j)
        {
            const Piece& piece = pieces[j];
            startOf[piece.first] = {piece.start - u, j == 0 ? skip : 0};
            u = piece.start;
            for (size_t k = piece.first; k < piece.end; ++k)
                u += slots[k].advance;
            const bool last = j + 1 == pieces.size();
            endOf[piece.end] = !last ? 2 : (slots[piece.end - 1].code == 13 ? 0 : 1);
        }
        skip = 0;
        v += interval + height;
        pos = pieces.back().end;
        firstLine = false;
    }
    // The runs again, cut where the pieces start.
    std::vector<std::unique_ptr<CTlString>> runs;
    size_t k = 0;
    for (auto& source : m_runs)
    {
        const int count = static_cast<int>(source->GetSize());
        bool cut = false;
        for (int c = 1; c < count; ++c)
            cut = cut || startOf.count(k + static_cast<size_t>(c)) > 0;
        auto mark = [&](CTlString& part, size_t first, size_t end)
        {
            const auto start = startOf.find(first);
            if (start != startOf.end())
                part.m_nPlacementOffset = start->second.first,
                part.m_nLineSkip = start->second.second;
            const auto ending = endOf.find(end);
            part.m_bWrapEnd = ending != endOf.end() ? ending->second : 0;
        };
        if (!cut)
        {
            mark(*source, k, k + static_cast<size_t>(count));
            k += static_cast<size_t>(count);
            runs.push_back(std::move(source));
            continue;
        }
        int from = 0;
        for (int c = 1; c <= count; ++c)
        {
            if (c < count && startOf.count(k + static_cast<size_t>(c)) == 0)
                continue;
            auto part = std::make_unique<CTlString>(source->m_font);
            part->m_nTextAlign = source->m_nTextAlign;
            part->m_nRotation = source->m_nRotation;
            part->m_bVertical = source->m_bVertical;
            part->m_crBack = source->m_crBack;
            part->m_nSpacing = source->m_nSpacing;
            part->m_bLegacySpacing = source->m_bLegacySpacing;
            part->m_bParagraphEnd = c == count ? source->m_bParagraphEnd : 0;
            for (int i = from; i < c; ++i)
                part->Add(source->GetAt(i));
            mark(*part, k + static_cast<size_t>(from), k + static_cast<size_t>(c));
            runs.push_back(std::move(part));
            from = c;
        }
        k += static_cast<size_t>(count);
    }
    m_runs = std::move(runs);
    if (m_runs.empty())
        m_runs.push_back(std::make_unique<CTlString>(m_font));
    for (auto& run : m_runs)
        run->Measure();
}
