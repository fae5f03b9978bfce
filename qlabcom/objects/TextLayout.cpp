// The text object's layout engine and drawing: lines from runs, wrapping,
// fitting by the text-control mode, placement by alignment and angle.

#include "gdi/DC.h"
#include "objects/RecordIo.h"
#include "objects/TextObj.h"
#include "objects/TlDrawTools.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{

// Characters that may not begin a line: closing marks and punctuation,
// Latin and double-byte (CP932) forms.
constexpr WORD kMayNotBegin[] = {',',    '.',    ':',    ';',    '!',    '?',    ')',    ']',
                                 '}',    '%',    0x8141, 0x8142, 0x8143, 0x8144, 0x8145, 0x8148,
                                 0x8149, 0x815B, 0x816A, 0x816C, 0x816E, 0x8170, 0x8172, 0x8174,
                                 0x8176, 0x8178, 0x817A, 0x8146, 0x8147};
// Characters that may not end a line: opening marks and currency signs.
constexpr WORD kMayNotEnd[] = {'(',    '[',    '{',    '$',    0x8169, 0x816B, 0x816D, 0x816F,
                               0x8171, 0x8173, 0x8175, 0x8177, 0x8179, 0x818F, 0x8190};

bool IsBreakCharacter(WORD code)
{
    return code == ' ' || code == '-' || code > 0xFF;
}

// A character width or size scaled by the fitting factor. A blank text or a
// damaged size can ask for more than an int holds; it is held to the
// largest coordinate a label keeps.
int ScaledSize(int value, double f)
{
    constexpr double kMost = labelrecord::kLargestCoordinate;
    return static_cast<int>(std::clamp(value * f, -kMost, kMost));
}

// A damaged file can hold any size, interval or advance: sums built from
// them are worked out wide and kept within what any label can measure, a
// line's metrics within kFarthest and a whole text's extent within
// kMeasurable.
constexpr long long kFarthest = 1LL << 24;
constexpr long long kMeasurable = 1LL << 28;

int KeptWithin(long long value, long long bound)
{
    return static_cast<int>(std::clamp(value, -bound, bound));
}

// The line's font metrics become those of `tm` when its em (the cell less
// the internal leading) is larger than the line's.
void TakeLargerFont(CTextObj::LineRecord& line, const LabelFontMetrics& tm)
{
    const int em = tm.ascent + tm.descent - tm.internalLeading;
    if (em > line.fontAscent + line.fontDescent - line.internalLeading)
    {
        line.fontAscent = tm.ascent;
        line.fontDescent = tm.descent;
        line.internalLeading = tm.internalLeading;
    }
}

// A line's height as its font gives it: the ascent and descent of its
// largest font, without the room effects, intervals and obstacles add.
int LineHeight(const CTextObj::LineRecord& line)
{
    return line.fontAscent + line.fontDescent;
}
} // namespace

bool CTextObj::MayNotBegin(WORD code)
{
    return std::find(std::begin(kMayNotBegin), std::end(kMayNotBegin), code) !=
           std::end(kMayNotBegin);
}

bool CTextObj::MayNotEnd(WORD code)
{
    return std::find(std::begin(kMayNotEnd), std::end(kMayNotEnd), code) != std::end(kMayNotEnd);
}

int CTextObj::LineBreakAfter(const std::vector<WORD>& codes, const std::vector<int>& joins)
{
    const int fitting = static_cast<int>(codes.size()) - 1;
    // The last possible line end, and the last space, hyphen or
    // double-byte character that is one.
    int lastEnd = -1;
    int lastBreak = -1;
    for (int k = 0; k < fitting; ++k)
    {
        // An opening mark never ends a line, not even a double-byte one,
        // nor does a character the next one is joined to.
        const WORD code = codes[static_cast<size_t>(k)];
        if (joins[static_cast<size_t>(k) + 1] || MayNotEnd(code))
            continue;
        lastEnd = k;
        if (IsBreakCharacter(code))
            lastBreak = k;
    }
    // A word longer than the line breaks after the last character that
    // fits; otherwise at the earlier of the two.
    int at = lastBreak < 0 ? fitting - 1 : lastEnd < 0 ? lastBreak : std::min(lastEnd, lastBreak);
    // One character earlier when the next line would begin with a
    // may-not-begin character.
    if (at > 0 && MayNotBegin(codes[static_cast<size_t>(at) + 1]))
        --at;
    return at;
}

CRect CTextObj::GetTextArea() const
{
    CRect area = GetNormalRect();
    if (m_logpen.lopnStyle != 5)
    {
        const int inset = m_logpen.lopnWidth.x + 10;
        area.DeflateRect(inset, inset);
    }
    return area;
}

int CTextObj::GetEffectiveAngle() const
{
    return ((m_nRotation + (m_bVertical ? 90 : 0)) % 360 + 360) % 360;
}

int CTextObj::AlongLength(const RECT& r) const
{
    const int t = GetEffectiveAngle();
    return (t == 90 || t == 270) ? r.bottom - r.top : r.right - r.left;
}

int CTextObj::AcrossLength(const RECT& r) const
{
    const int t = GetEffectiveAngle();
    return (t == 90 || t == 270) ? r.right - r.left : r.bottom - r.top;
}

void CTextObj::MeasureRuns()
{
    for (auto& run : m_runs)
    {
        run->SetRotation(m_nRotation * 10);
        run->m_bVertical = m_bVertical;
        run->m_extraAdvances.assign(static_cast<size_t>(run->GetSize()), 0);
        run->Measure();
    }
}

void CTextObj::ClearAverageWidths()
{
    // A proportional text takes a run set to its face's average width as
    // one in the face's own width (width 0). The average width is the
    // face's natural one, as the run's last measuring found it: a font made
    // with a width reports that width as its average.
    if (!m_bProportional)
        return;
    for (auto& run : m_runs)
        if (run->m_font.lf.lfWidth != 0 && run->m_font.lf.lfWidth == run->m_nNaturalAveWidth)
            run->m_font.lf.lfWidth = 0;
}

void CTextObj::BuildLines()
{
    m_lines.clear();
    LineRecord line;
    bool open = false;
    for (size_t i = 0; i < m_runs.size(); ++i)
    {
        const CTlString& run = *m_runs[i];
        if (!open)
        {
            line = LineRecord{};
            line.firstRun = static_cast<int>(i);
            line.skip = run.m_nLineSkip;
            open = true;
        }
        ++line.runCount;
        line.width += run.m_nAdvance;
        line.ascent = std::max(line.ascent, run.m_nAscent);
        line.descent = std::max(line.descent, run.m_nLineHeight - run.m_nAscent);
        line.size = std::max(line.size, run.m_font.Size);
        TakeLargerFont(line, run.m_textMetrics);
        if (run.EndsParagraph() || run.m_bWrapEnd == 1)
        {
            m_lines.push_back(line);
            open = false;
        }
    }
    if (open)
        m_lines.push_back(line);
    for (size_t i = 1; i < m_lines.size(); ++i)
    {
        const long long height = static_cast<long long>(m_lines[i].ascent) + m_lines[i].descent;
        const long long ascent = m_lines[i].ascent + height * m_nLineInterval / 100;
        m_lines[i].ascent = KeptWithin(ascent, kFarthest);
    }
    // Bands left free for obstacles lie above their line.
    for (LineRecord& line : m_lines)
        line.ascent += line.skip;
    // An empty text, or one ending with a paragraph end, has an empty line
    // in the object's font after it.
    const bool empty = m_nCharCount == 0 || m_runs.empty();
    if (empty || m_runs.back()->EndsParagraph())
    {
        const long long size = m_runs.empty()
                                   ? static_cast<long long>(m_font.Size) * m_nHeightScale / 10000
                                   : m_runs.back()->m_font.Size;
        const int s = KeptWithin(size, kFarthest);
        const long long interval = empty ? 0 : static_cast<long long>(s) * m_nLineInterval / 100;
        LineRecord last;
        last.ascent = s * 3 / 4 + KeptWithin(interval, kFarthest);
        last.descent = s - s * 3 / 4;
        last.size = s;
        last.fontAscent = s * 3 / 4;
        last.fontDescent = s - s * 3 / 4;
        last.firstRun = static_cast<int>(m_runs.size());
        if (empty && !m_runs.empty())
            m_lines.clear(), last.firstRun = 0, last.runCount = static_cast<int>(m_runs.size());
        m_lines.push_back(last);
    }
}

void CTextObj::Place(bool grow)
{
    const CRect area = GetTextArea();
    const int t = GetEffectiveAngle();
    int width = 0;
    // Summed wide: a damaged text can stack any number of tall lines, and
    // positions run wide too.
    long long stacked = 0;
    for (const LineRecord& line : m_lines)
    {
        width = std::max(width, line.width);
        stacked += static_cast<long long>(line.ascent) + line.descent;
    }
    const int height = KeptWithin(stacked, kMeasurable);
    const int along = AlongLength(area);
    const int across = AcrossLength(area);
    auto spareOffset = [](int align, int spare) {
        return align == 1 ? spare / 2 : align == 2 ? spare : 0;
    };
    const int u0 = spareOffset(m_nAlignment, along - width);
    const int v0 = spareOffset(m_nVerticalAlignment, across - height);
    // The text block, from the frame of the lines onto the label.
    auto toLabel = [&](int u, int v) -> CPoint
    {
        switch (t)
        {
        case 0:
            return {area.left + u, area.top + v};
        case 90:
            return {area.right - v, area.top + u};
        case 180:
            return {area.right - u, area.bottom - v};
        default:
            return {area.left + v, area.bottom - u};
        }
    };
    const CPoint a = toLabel(u0, v0);
    const CPoint b = toLabel(u0 + width, v0 + height);
    m_textBounds =
        CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    if (grow && !m_bWrap && (m_nFitKind == 4 || (m_nFitKind == 0 && m_bFit && m_bProportional)))
    {
        CRect grown = GetNormalRect();
        grown.UnionRect(grown, m_textBounds);
        m_rect = grown;
    }
    long long v = v0;
    for (LineRecord& line : m_lines)
    {
        v += line.ascent;
        if ((m_nAlignment == 3 || m_nAlignment == 4) && along > line.width)
        {
            SpreadLine(line, along - line.width);
            line.width = along;
        }
        long long u = spareOffset(m_nAlignment, along - line.width);
        for (int r = line.firstRun; r < line.firstRun + line.runCount; ++r)
        {
            if (r >= static_cast<int>(m_runs.size()))
                break;
            m_runs[r]->SetOrigin(t, area, KeptWithin(u, kMeasurable), KeptWithin(v, kMeasurable));
            u += static_cast<long long>(m_runs[r]->m_nPlacementOffset) + m_runs[r]->m_nAdvance;
        }
        v += line.descent;
    }
}

void CTextObj::SpreadLine(const LineRecord& line, int spare)
{
    // The characters of the line that take a share, as (run, index).
    std::vector<std::pair<size_t, int>> takers;
    std::vector<std::pair<size_t, int>> all;
    const int end = std::min(line.firstRun + line.runCount, static_cast<int>(m_runs.size()));
    for (int r = line.firstRun; r < end; ++r)
    {
        const CTlString& run = *m_runs[static_cast<size_t>(r)];
        if (run.m_nPlacementOffset != 0)
            return; // a line split around obstacles keeps its segments
        for (int c = 0; c < static_cast<int>(run.GetSize()); ++c)
            if (run.GetAt(c) != 13)
                all.emplace_back(static_cast<size_t>(r), c);
    }
    if (all.size() < 2)
        return;
    if (m_nAlignment == 4)
    {
        // Every gap between two characters.
        takers.assign(all.begin(), all.end() - 1);
    }
    else
    {
        // Spaces that follow another character, the space a wrapped line
        // broke at included.
        for (size_t i = 1; i < all.size(); ++i)
        {
            const WORD code = m_runs[all[i].first]->GetAt(all[i].second);
            if (CTlString::IsSpace(code))
                takers.push_back(all[i]);
        }
    }
    if (takers.empty())
        return;
    const int share = spare / static_cast<int>(takers.size());
    int remainder = spare % static_cast<int>(takers.size());
    std::vector<std::vector<int>> extras(m_runs.size());
    for (const auto& [r, c] : takers)
    {
        auto& runExtras = extras[r];
        runExtras.resize(static_cast<size_t>(m_runs[r]->GetSize()), 0);
        runExtras[static_cast<size_t>(c)] = share + (remainder > 0 ? 1 : 0);
        if (remainder > 0)
            --remainder;
    }
    for (int r = line.firstRun; r < end; ++r)
        if (!extras[static_cast<size_t>(r)].empty())
            m_runs[static_cast<size_t>(r)]->SetExtraAdvances(extras[static_cast<size_t>(r)]);
}

bool CTextObj::TextExceedsArea() const
{
    const CRect area = GetTextArea();
    return m_textBounds.Width() > area.Width() || m_textBounds.Height() > area.Height();
}

void CTextObj::FitToFrame()
{
    // The heights the lines were last laid out in: a fitting never makes a
    // line taller than that, so a short new text keeps its size.
    const std::vector<LineRecord> stored = m_lines;
    MeasureRuns();
    BuildLines();
    int widest = 1;
    for (const LineRecord& line : m_lines)
        widest = std::max(widest, line.width);
    double heightRatio = 100.0;
    if (m_bProportional)
        for (size_t i = 0; i < std::min(stored.size(), m_lines.size()); ++i)
        {
            const int present = LineHeight(m_lines[i]);
            if (present > 0)
                heightRatio = std::min(heightRatio, double(LineHeight(stored[i])) / present);
        }
    double f = double(std::max(1, AlongLength(GetTextArea()))) / widest;
    if (m_bProportional)
        f = std::min(f, heightRatio);
    for (auto& run : m_runs)
    {
        const int width = run->m_font.lf.lfWidth;
        if (m_bProportional)
            run->SetCharSize(width == 0 ? 0 : std::max(1, ScaledSize(width, f)),
                             ScaledSize(run->m_font.Size, f));
        else
        {
            const int natural = width != 0 ? width : std::max(1, run->m_nNaturalAveWidth);
            run->SetCharSize(std::max(1, ScaledSize(natural, f)), run->m_font.Size);
        }
    }
    // Trial layouts without fitting, one step smaller each, until the text
    // fits or nothing can shrink.
    for (;;)
    {
        MeasureRuns();
        BuildLines();
        // The trial keeps the frame; only the final placement may grow it.
        Place(false);
        if (!TextExceedsArea())
            break;
        // Narrower characters shorten the lines but never lower them: a
        // text only too high for its frame keeps its characters readable.
        if (!m_bProportional && AlongLength(m_textBounds) <= AlongLength(GetTextArea()))
            break;
        bool shrunk = false;
        for (auto& run : m_runs)
        {
            if (m_bProportional && run->m_font.Size >= 11)
            {
                run->SetCharSize(run->m_font.lf.lfWidth > 1 ? run->m_font.lf.lfWidth - 1 : 0,
                                 run->m_font.Size - 1);
                shrunk = true;
            }
            else if (!m_bProportional)
            {
                const int width =
                    run->m_font.lf.lfWidth != 0 ? run->m_font.lf.lfWidth : run->m_nNaturalAveWidth;
                if (width >= 2)
                {
                    run->SetCharSize(width - 1, run->m_font.Size);
                    shrunk = true;
                }
            }
        }
        if (!shrunk)
            break;
    }
    Place();
}

void CTextObj::SplitRun(size_t index, int at, bool wrapEnd)
{
    CTlString& run = *m_runs[index];
    auto tail = std::make_unique<CTlString>(run.m_font);
    tail->m_nTextAlign = run.m_nTextAlign;
    tail->m_nRotation = run.m_nRotation;
    tail->m_bVertical = run.m_bVertical;
    tail->m_crBack = run.m_crBack;
    tail->m_nSpacing = run.m_nSpacing;
    tail->m_bLegacySpacing = run.m_bLegacySpacing;
    tail->m_bParagraphEnd = run.m_bParagraphEnd;
    tail->m_bWrapEnd = run.m_bWrapEnd;
    for (INT_PTR i = at; i < run.GetSize(); ++i)
        tail->Add(run.GetAt(i));
    run.SetSize(at);
    run.m_bParagraphEnd = 0;
    run.m_bWrapEnd = wrapEnd ? 1 : 0;
    m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(tail));
}

void CTextObj::RejoinWrappedRuns()
{
    // Runs a previous wrapping split are joined again, so that a changed
    // width breaks the text anew. One pass into a new list: erasing joined
    // runs one by one costs a move of every later run each time.
    std::vector<std::unique_ptr<CTlString>> joined;
    joined.reserve(m_runs.size());
    for (auto& run : m_runs)
    {
        if (!joined.empty())
        {
            CTlString& a = *joined.back();
            if (a.m_bWrapEnd && !a.EndsParagraph() && !a.GetEmbeddedObject() &&
                !run->GetEmbeddedObject() && a.m_font == run->m_font)
            {
                for (INT_PTR k = 0; k < run->GetSize(); ++k)
                    a.Add(run->GetAt(k));
                a.m_bWrapEnd = run->m_bWrapEnd;
                a.m_bParagraphEnd = run->m_bParagraphEnd;
                continue;
            }
            a.m_bWrapEnd = 0;
        }
        joined.push_back(std::move(run));
    }
    m_runs = std::move(joined);
    if (!m_runs.empty())
        m_runs.back()->m_bWrapEnd = 0;
}

bool CTextObj::ShapesAcrossCharacters(const CTlString& run)
{
    // Thai clusters and the joined Hebrew and Arabic scripts: a character's
    // glyph depends on its neighbours, so a piece split off is measured on
    // its own.
    const BYTE charSet = run.m_font.lf.lfCharSet;
    return charSet == 222 || charSet == 177 || charSet == 178;
}

void CTextObj::Wrap()
{
    for (auto& run : m_runs)
        run->m_nPlacementOffset = 0, run->m_nLineSkip = 0;
    RejoinWrappedRuns();
    MeasureRuns();
    RebuildObstacles();
    if (m_bFlowAround && !m_obstacles.empty())
    {
        WrapAroundObstacles();
        return;
    }
    const int available = std::max(1, AlongLength(GetTextArea()));
    // The characters of the current line: (run, index, advance).
    struct Slot
    {
        size_t run;
        int index;
        WORD code;
        int advance;
        int joins;
    };
    std::vector<Slot> line;
    long long width = 0; // wide: a damaged run can hold any advances
    // Breaks in runs whose characters are measured each on their own are
    // noted and made at the end, so that the rest of a long run is not
    // measured again at every line; the others are split and measured at
    // once.
    std::vector<std::pair<const CTlString*, int>> noted;
    size_t r = 0;
    int c = 0;
    while (r < m_runs.size())
    {
        CTlString& run = *m_runs[r];
        if (c >= static_cast<int>(run.GetSize()))
        {
            ++r, c = 0;
            continue;
        }
        const WORD code = run.GetAt(c);
        if (code == 13)
        {
            line.clear();
            width = 0;
            ++c;
            continue;
        }
        const int advance =
            c < static_cast<int>(run.m_charAdvances.size()) ? run.m_charAdvances[c] : 0;
        if (!line.empty() && width + advance > available)
        {
            std::vector<WORD> codes;
            std::vector<int> joins;
            for (const Slot& slot : line)
                codes.push_back(slot.code), joins.push_back(slot.joins);
            codes.push_back(code);
            joins.push_back(run.ContinuesCluster(c));
            const Slot at = line[static_cast<size_t>(LineBreakAfter(codes, joins))];
            line.clear();
            width = 0;
            if (ShapesAcrossCharacters(*m_runs[at.run]))
            {
                SplitRun(at.run, at.index + 1);
                // Measure the split parts and go on from the new line's
                // start.
                m_runs[at.run]->Measure();
                m_runs[at.run + 1]->Measure();
                r = at.run + 1, c = 0;
            }
            else
            {
                noted.emplace_back(m_runs[at.run].get(), at.index + 1);
                r = at.run, c = at.index + 1;
            }
            continue;
        }
        line.push_back({r, c, code, advance, run.ContinuesCluster(c)});
        width += advance;
        ++c;
    }
    if (!noted.empty())
    {
        // The last break first: a run split at its end keeps the places of
        // the breaks before it, and only one line's codes move each time.
        std::unordered_map<const CTlString*, size_t> position;
        for (size_t i = 0; i < m_runs.size(); ++i)
            position[m_runs[i].get()] = i;
        for (auto it = noted.rbegin(); it != noted.rend(); ++it)
            SplitRun(position[it->first], it->second);
    }
    // Splitting leaves empty heads when a run broke before its first
    // character; they carry no line of their own.
    m_runs.erase(std::remove_if(m_runs.begin(), m_runs.end(),
                                [](const auto& run)
                                { return run->GetSize() == 0 && !run->GetEmbeddedObject(); }),
                 m_runs.end());
    if (m_runs.empty())
        m_runs.push_back(std::make_unique<CTlString>(m_font));
    for (auto& run : m_runs)
        run->Measure();
}

void CTextObj::LayOutAsStored()
{
    // A run's wrapped-line mark is not part of its record: a wrapped text
    // breaks its lines again in its frame, with the sizes it was stored in.
    if (m_bWrap && !m_nLayoutState)
        Wrap();
    else
        MeasureRuns();
    BuildLines();
    const CRect rect = m_rect;
    Place();
    m_rect = rect;
}

void CTextObj::LayOut()
{
    // Every layout's line metrics take a run set to its face's average
    // width in the face's own width.
    ClearAverageWidths();
    if (m_bWrap && !m_nLayoutState)
    {
        Wrap();
        BuildLines();
        if (m_nFitKind != 1)
        {
            // The extent grows to the widest line.
            int widest = 0;
            for (const LineRecord& line : m_lines)
                widest = std::max(widest, line.width);
            // The first child object widens it when it is larger.
            if (!m_children.IsEmpty())
                widest = std::max(widest, AlongLength(m_children.GetAt(0)->GetNormalRect()));
            const CRect area = GetTextArea();
            const int grow = widest - AlongLength(area);
            if (grow > 0)
            {
                const int t = GetEffectiveAngle();
                if (t == 90 || t == 270)
                    m_rect.bottom = std::max(m_rect.top, m_rect.bottom) + grow;
                else
                    m_rect.right = std::max(m_rect.left, m_rect.right) + grow;
            }
        }
        Place();
        return;
    }
    for (auto& run : m_runs)
        run->m_bWrapEnd = 0, run->m_nPlacementOffset = 0, run->m_nLineSkip = 0;
    if (m_nFitKind == 0 && m_bFit)
    {
        FitToFrame();
        return;
    }
    MeasureRuns();
    BuildLines();
    Place();
}

BOOL CTextObj::SetRect(const RECT& rect)
{
    return Resize(rect, ScaleRule::Smaller);
}

bool CTextObj::ScalesIntoFrame() const
{
    return m_nFitKind == 2 || m_nFitKind == 3 || m_nLayoutState != 0;
}

BOOL CTextObj::Resize(const RECT& rect, ScaleRule rule)
{
    CRect r = Normalized(rect);
    if (m_bPrompt && m_bWrap)
    {
        // A prompt keeps room for one line of its font.
        const int t = GetEffectiveAngle();
        if ((t == 90 || t == 270) && r.Width() < m_font.Size)
            r.right = r.left + m_font.Size;
        else if ((t == 0 || t == 180) && r.Height() < m_font.Size)
            r.bottom = r.top + m_font.Size;
    }
    const CPoint origin = LeadingCorner(GetNormalRect(), GetEffectiveAngle());
    if (!CFontObj::SetRect(r))
        return FALSE;
    // The children keep their place from where the lines start.
    const CSize moved = LeadingCorner(GetNormalRect(), GetEffectiveAngle()) - origin;
    if (moved.cx != 0 || moved.cy != 0)
        for (CTlObj* child : m_children)
            child->MoveBy(moved.cx, moved.cy);
    if (!ScalesIntoFrame())
    {
        LayOut();
        return TRUE;
    }
    if (m_pOwner != nullptr && dynamic_cast<CTextObj*>(m_pOwner) == nullptr)
    {
        ScaleInsideOwner();
        // The current font follows the scaled runs as reading sets it (the
        // last run's, then the one before the caret), so a cell text shrunk
        // into its cell reads back as it was saved.
        if (!m_runs.empty())
            m_font = m_runs.back()->m_font;
        TakeCaretFont();
        return TRUE;
    }
    ScaleIntoArea(rule);
    if (!m_runs.empty())
        m_font = m_runs.front()->m_font;
    return TRUE;
}

void CTextObj::ScaleIntoArea(ScaleRule rule)
{
    // Fixed frames scale their text into the new rectangle.
    const CRect area = GetTextArea();
    const bool oneRatio = m_nFitKind == 2 || (m_nFitKind == 3 && m_bProportional);
    for (int pass = 0; pass < 3; ++pass)
    {
        // A length below 2 counts as 1.
        auto length = [](int value) { return value < 2 ? 1 : value; };
        double ra = double(AlongLength(area)) / length(AlongLength(m_textBounds));
        double rc = double(AcrossLength(area)) / length(AcrossLength(m_textBounds));
        if (oneRatio)
        {
            const double ratio = rule == ScaleRule::Along    ? ra
                                 : rule == ScaleRule::Across ? rc
                                                             : std::min(ra, rc);
            ra = rc = ratio;
        }
        for (auto& run : m_runs)
        {
            // A single-byte run written top to bottom stacks its characters
            // along the lines: its size follows the length along them.
            const bool turned = run->IsSingleByteVertical();
            const double sizeRatio = turned ? ra : rc;
            const double widthRatio = turned ? rc : ra;
            const int natural = std::max(1, run->m_nNaturalAveWidth);
            run->SetCharSize(std::max(10, ScaledSize(natural, widthRatio)),
                             ScaledSize(run->m_font.Size, sizeRatio));
            if (CTlObj* embedded = run->GetEmbeddedObject())
            {
                const CRect box = embedded->GetNormalRect();
                embedded->SetRect(CRect(box.left, box.top,
                                        box.left + ScaledSize(box.Width(), widthRatio),
                                        box.top + ScaledSize(box.Height(), sizeRatio)));
            }
        }
        MeasureRuns();
        BuildLines();
        Place();
    }
    // Single steps, each only in the direction in which the text is still
    // too long, until it fits or nothing can step: a width ends below 10, a
    // size at 10, the smallest a run takes.
    for (;;)
    {
        const bool along = AlongLength(m_textBounds) > AlongLength(area);
        const bool across = AcrossLength(m_textBounds) > AcrossLength(area);
        if (!along && !across)
            break;
        bool shrunk = false;
        for (auto& run : m_runs)
        {
            int width = run->m_font.lf.lfWidth;
            int size = run->m_font.Size;
            const bool turned = run->IsSingleByteVertical();
            if ((turned ? across : along) && width > 9)
                --width, shrunk = true;
            if ((turned ? along : across) && size > 10)
                --size, shrunk = true;
            run->SetCharSize(width, size);
        }
        if (!shrunk)
            break;
        MeasureRuns();
        BuildLines();
        Place();
    }
}

BOOL CTextObj::MoveHandleTo(int handle, int x, int y)
{
    if (handle < 1 || handle > 8)
        return CFontObj::MoveHandleTo(handle, x, y);
    const RECT moved = MovedHandleRect(handle, x, y);
    if (!ScalesIntoFrame())
    {
        if (!Resize(moved, ScaleRule::Smaller))
            return FALSE;
        if (!m_bProportional && !m_runs.empty())
            m_font = m_runs.front()->m_font;
        return TRUE;
    }
    // A side handle along the lines scales the characters by the length
    // along them; the others by the length across.
    const int t = GetEffectiveAngle();
    const bool alongSide =
        (t == 0 || t == 180) ? (handle == 4 || handle == 5) : (handle == 2 || handle == 7);
    return Resize(moved, alongSide ? ScaleRule::Along : ScaleRule::Across);
}

void CTextObj::TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out)
{
    if (handle < 1 || handle > 8)
    {
        CFontObj::TrackHandle(dc, handle, x, y, mode, out);
        return;
    }
    // The drop scales or lays out the text, which may give another frame
    // than the handle's: the feedback is that very drop, made on a copy.
    const CRect moved = DroppedRect(handle, x, y);
    if (dc != nullptr)
        DrawShape(dc, moved);
    if (out != nullptr)
        *out = moved;
}

CRect CTextObj::DroppedRect(int handle, int x, int y) const
{
    std::unique_ptr<CTextObj> copy(static_cast<CTextObj*>(Clone()));
    if (!copy)
        return Normalized(MovedHandleRect(handle, x, y));
    // What the record leaves out and the drop depends on.
    copy->m_pDoc = nullptr;
    copy->m_font = m_font;
    copy->m_nLayoutState = m_nLayoutState;
    copy->m_lines = m_lines;
    if (copy->m_runs.size() == m_runs.size())
    {
        for (size_t i = 0; i < m_runs.size(); ++i)
        {
            copy->m_runs[i]->m_bWrapEnd = m_runs[i]->m_bWrapEnd;
            copy->m_runs[i]->m_nLineSkip = m_runs[i]->m_nLineSkip;
            copy->m_runs[i]->m_nPlacementOffset = m_runs[i]->m_nPlacementOffset;
        }
    }
    copy->MoveHandleTo(handle, x, y);
    return copy->GetNormalRect();
}

void CTextObj::ScaleInsideOwner()
{
    // A cell or group member scales by the smaller ratio only, so that it
    // keeps its proportions within the member's frame.
    const CRect area = GetTextArea();
    for (int pass = 0; pass < 3; ++pass)
    {
        const double along = double(AlongLength(area)) / std::max(2, AlongLength(m_textBounds));
        const double across = double(AcrossLength(area)) / std::max(2, AcrossLength(m_textBounds));
        const double ratio = std::min(along, across);
        for (auto& run : m_runs)
            run->SetCharSize(m_bProportional ? 0 : run->m_font.lf.lfWidth,
                             static_cast<int>(run->m_font.Size * ratio));
        MeasureRuns();
        BuildLines();
        Place(false);
    }
    while (TextExceedsArea())
    {
        bool shrunk = false;
        for (auto& run : m_runs)
            if (run->m_font.Size > 10)
            {
                run->SetCharSize(run->m_font.lf.lfWidth, run->m_font.Size - 1);
                shrunk = true;
            }
        if (!shrunk)
            break;
        MeasureRuns();
        BuildLines();
        Place(false);
    }
}

BOOL CTextObj::FitToRect(const RECT& rect, int mode, int anchorHandle)
{
    const FontRecord entry = m_font;
    const CRect wanted = Normalized(rect);
    auto inset = [this](CRect r)
    {
        if (m_logpen.lopnStyle != 5)
            r.DeflateRect(m_logpen.lopnWidth.x + 10, m_logpen.lopnWidth.x + 10);
        return r;
    };
    if (mode == 1)
        return FitToRectByRatio(wanted);
    const CRect from = inset(GetNormalRect());
    const CRect to = inset(wanted);
    auto area = [](const CRect& r)
    { return std::max(1.0, double(r.Width()) * double(r.Height())); };
    const double f = std::sqrt(area(to) / area(from));
    if (!m_bWrap || (mode != 3 && mode != 4) || (mode == 4 && f >= 1))
    {
        if (m_bPrompt)
            m_font = entry;
        return CTlObj::FitToRect(wanted, mode, anchorHandle);
    }
    m_nHeightScale = std::min(10000, static_cast<int>(f * 10000));
    if (mode == 4)
        m_font.SetSize(static_cast<int>(m_font.Size * f));
    for (auto& run : m_runs)
        run->SetCharSize(0, static_cast<int>(run->m_font.Size * f));
    m_rect = wanted;
    if (m_nCharCount == 0)
        return TRUE;
    LayOut();
    // Single steps down, never below size 10, until the text fits.
    auto exceeds = [&]
    {
        const CRect target = inset(wanted);
        return m_textBounds.Width() > target.Width() || m_textBounds.Height() > target.Height();
    };
    while (exceeds())
    {
        bool dropped = false;
        if (mode == 4 && m_font.Size > 10)
            m_font.SetSize(m_font.Size - 1);
        for (auto& run : m_runs)
            if (run->m_font.Size > 10)
            {
                run->SetCharSize(run->m_font.lf.lfWidth, run->m_font.Size - 1);
                dropped = true;
            }
        if (!dropped)
            break;
        m_rect = wanted;
        LayOut();
    }
    m_rect = wanted;
    LayOut();
    return TRUE;
}

BOOL CTextObj::FitToRectByRatio(const CRect& wanted)
{
    if (wanted == GetNormalRect())
        return FALSE;
    // A wrapping text breaks its lines anew at any width, so only the
    // length across the lines decides its size; a text that keeps its lines
    // follows the length along them.
    const CRect now = GetNormalRect();
    const int before = std::max(1, m_bWrap ? AcrossLength(now) : AlongLength(now));
    const int after = m_bWrap ? AcrossLength(wanted) : AlongLength(wanted);
    const double ratio = double(after) / before;
    for (auto& run : m_runs)
        run->SetCharSize(0, static_cast<int>(run->m_font.Size * ratio));
    CRect target = wanted;
    if (m_logpen.lopnStyle != 5)
        target.DeflateRect(m_logpen.lopnWidth.x + 10, m_logpen.lopnWidth.x + 10);
    auto layOutIn = [&]
    {
        // Laid out in the new rectangle, so that wrapping breaks at its
        // width; a frame that grows with its text is measured without it.
        m_rect = wanted;
        LayOut();
        m_rect = wanted;
    };
    auto exceeds = [&]
    { return m_textBounds.Width() > target.Width() || m_textBounds.Height() > target.Height(); };
    auto anyAtTen = [&]
    {
        return std::any_of(m_runs.begin(), m_runs.end(),
                           [](const auto& run) { return run->m_font.Size <= 10; });
    };
    layOutIn();
    // Single steps down; the first run to reach size 10 ends the stepping.
    while (!m_runs.empty() && exceeds() && !anyAtTen())
    {
        for (auto& run : m_runs)
            run->SetCharSize(0, run->m_font.Size - 1);
        layOutIn();
    }
    return TRUE;
}

BOOL CTextObj::SetRotation(int degrees)
{
    const int angle = ((degrees + (m_bOneFont && m_bVertical ? 270 : 360)) % 360 + 360) % 360;
    const int before = GetEffectiveAngle();
    const CPoint lead = LeadingCorner(m_textBounds, before);
    // The children's places in the frame of the lines: along and across
    // them from the text's leading corner.
    std::vector<std::pair<CPoint, CPoint>> places;
    for (CTlObj* child : m_children)
    {
        const CRect r = child->GetNormalRect();
        places.emplace_back(ToLineFrame(r.TopLeft(), lead, before),
                            ToLineFrame(r.BottomRight(), lead, before));
    }
    const int turn = angle - m_nRotation;
    if (!CFontObj::SetRotation(angle))
        return FALSE;
    m_rect = GetNormalRect();
    Invalidate();
    // The runs take the new angle as they are measured again.
    LayOut();
    const int after = GetEffectiveAngle();
    const CPoint newLead = LeadingCorner(m_textBounds, after);
    size_t i = 0;
    for (CTlObj* child : m_children)
    {
        const auto& [a, b] = places[i++];
        child->SetRotation(((child->m_nRotation + turn) % 360 + 360) % 360);
        const CPoint p = FromLineFrame(a, newLead, after);
        const CPoint q = FromLineFrame(b, newLead, after);
        const CRect wanted(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x),
                           std::max(p.y, q.y));
        const CRect now = child->GetNormalRect();
        child->MoveBy(wanted.left - now.left, wanted.top - now.top);
    }
    Invalidate();
    return TRUE;
}

BOOL CTextObj::MoveBy(int dx, int dy)
{
    if (!CFontObj::MoveBy(dx, dy))
        return FALSE;
    m_textBounds.OffsetRect(dx, dy);
    for (auto& run : m_runs)
        run->MoveBy(dx, dy);
    for (CTlObj* child : m_children)
        child->MoveBy(dx, dy);
    return TRUE;
}

void CTextObj::Draw(CDC* dc, UINT flags)
{
    const CRect rect = GetNormalRect();
    if (rect.IsRectEmpty() || dc == nullptr)
        return;
    if (m_bPrompt && (QueryState(10) || (flags & 0x20)))
        return;
    // Background and frame, the object's outline and merge mark first.
    if (m_logpen.lopnStyle != 5 || m_logbrush.lbStyle != 1)
    {
        CTlDrawTools tools;
        tools.Select(dc, *this, flags, true);
        dc->Rectangle(&rect);
        tools.Restore();
    }
    CFontObj::Draw(dc, flags);
    const int saved = dc->SaveDC();
    CRect clip = m_bClip ? rect : m_textBounds;
    if (!m_bClip)
    {
        // Two device pixels of room on every side.
        CSize pixels(2, 2);
        dc->DPtoLP(&pixels);
        clip.InflateRect(std::abs(pixels.cx), std::abs(pixels.cy));
    }
    dc->IntersectClipRect(&clip);
    dc->SetBkMode(TRANSPARENT);
    // The runs' background layer (the framed style's box) comes first; a
    // text in one font draws none.
    if (!m_bOneFont)
        for (const auto& run : m_runs)
            run->DrawFrameEffect(dc, flags);
    // A wrapped text skips the runs whose baseline lies wholly outside the
    // clip.
    const CPoint along = FromLineFrame(CPoint(1, 0), CPoint(0, 0), GetEffectiveAngle());
    for (const auto& run : m_runs)
    {
        if (m_bWrap)
        {
            const CPoint a(run->m_x, run->m_y);
            const CPoint b(a.x + along.x * run->m_nAdvance, a.y + along.y * run->m_nAdvance);
            const bool outside = std::max(a.x, b.x) < clip.left ||
                                 std::min(a.x, b.x) > clip.right || std::max(a.y, b.y) < clip.top ||
                                 std::min(a.y, b.y) > clip.bottom;
            if (outside)
                continue;
        }
        run->Draw(dc, flags);
    }
    if ((flags & 2) && !(flags & 0x20))
        DrawSelection(dc);
    dc->RestoreDC(saved);
    for (CTlObj* child : m_children)
        child->Draw(dc, flags);
}

void CTextObj::DrawSelection(CDC* dc) const
{
    const int first = std::min(m_nSelAnchor, m_nSelEnd);
    const int end = std::max(m_nSelAnchor, m_nSelEnd);
    if (first >= end)
        return;
    const int t = GetEffectiveAngle();
    // Along and across the lines on the label.
    const CPoint along = FromLineFrame(CPoint(1, 0), CPoint(0, 0), t);
    const CPoint across = FromLineFrame(CPoint(0, 1), CPoint(0, 0), t);
    int start = 0;
    for (const auto& run : m_runs)
    {
        const int size = static_cast<int>(run->GetSize());
        const int from = std::max(first, start) - start;
        const int to = std::min(end, start + size) - start;
        start += size;
        if (from >= to)
            continue;
        int u0 = 0;
        int u1 = 0;
        for (int i = 0; i < to && i < static_cast<int>(run->m_charAdvances.size()); ++i)
        {
            if (run->GetAt(i) == 13)
                continue;
            (i < from ? u0 : u1) += run->m_charAdvances[static_cast<size_t>(i)];
        }
        u1 += u0;
        const int above = run->m_nAscent;
        const int below = run->m_nLineHeight - run->m_nAscent;
        const CPoint a(run->m_x + along.x * u0 - across.x * above,
                       run->m_y + along.y * u0 - across.y * above);
        const CPoint b(run->m_x + along.x * u1 + across.x * below,
                       run->m_y + along.y * u1 + across.y * below);
        const CRect box(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                        std::max(a.y, b.y));
        if (!box.IsRectEmpty())
            dc->InvertRect(&box);
    }
}

RECT CTextObj::GetHandleRect(int handle, SIZE half, int mode) const
{
    // The handles stand just outside the frame, clear of the text.
    CRect r = CFontObj::GetHandleRect(handle, half, mode);
    const int dx = (handle == 1 || handle == 4 || handle == 6)   ? -half.cx
                   : (handle == 3 || handle == 5 || handle == 8) ? half.cx
                                                                 : 0;
    const int dy = (handle >= 1 && handle <= 3)   ? -half.cy
                   : (handle >= 6 && handle <= 8) ? half.cy
                                                  : 0;
    r.OffsetRect(dx, dy);
    return r;
}
