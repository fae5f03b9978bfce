/*
 * Reads and changes the fonts and character settings of a text object made of runs, each a
 * CTlString with its own font, spacing, position and measured metrics. FindRun turns a character
 * index into a run index and an offset within that run. m_lines groups runs into laid-out lines
 * and records each line's font metrics. Most changes measure the runs they touch and then call
 * LayOut so that run positions follow.
 */
#include "objects/TextObj.h"

#include <algorithm>

int CTextObj::GetTextSetting(int flag) const
{
    if (flag == 8)
        return m_nCharInterval;
    if (flag == 0x10)
        return m_nAlignment;
    return 0;
}

void CTextObj::ResetCharInterval()
{
    m_nCharInterval = m_nIntervalCopy;
    // Each run measures with its own spacing, so the restored value is copied into every run
    // before layout.
    for (auto& run : m_runs)
        run->m_nSpacing = m_nCharInterval;
    for (int pass = 0; pass < 3; ++pass)
        LayOut();
}

void CTextObj::GetBadgeAnchor(POINT* anchor)
{
    if (m_runs.empty())
    {
        CFontObj::GetBadgeAnchor(anchor);
        return;
    }
    // An index FindRun cannot place answers a run index at or past m_runs.size(), for example an
    // anchor equal to m_nCharCount.
    auto [run, at] = FindRun(std::clamp(m_nSelAnchor, 0, m_nCharCount));
    if (run >= m_runs.size())
    {
        // Past the last character: the end of the last run.
        run = m_runs.size() - 1;
        at = static_cast<int>(m_runs[run]->GetSize());
    }
    const CTlString& holder = *m_runs[run];
    int along = 0;
    for (int i = 0; i < at && i < static_cast<int>(holder.m_charAdvances.size()); ++i)
        along += holder.m_charAdvances[static_cast<size_t>(i)];
    // A one-unit step along the line in label coordinates: (1,0) at angle 0, (0,1) at 90, (-1,0)
    // at 180 and (0,-1) at 270.
    const CPoint step = FromLineFrame(CPoint(1, 0), CPoint(0, 0), GetEffectiveAngle());
    anchor->x = holder.m_x + step.x * along;
    anchor->y = holder.m_y + step.y * along;
}

void CTextObj::GetFont(FontRecord* font)
{
    *font = m_font;
    const int first = std::min(m_nSelAnchor, m_nSelEnd);
    const int end = std::min(std::max(m_nSelAnchor, m_nSelEnd), m_nCharCount);
    if (first >= end)
        return;
    const auto [run, at] = FindRun(first);
    if (run >= m_runs.size())
        return;
    (void)at;
    *font = m_runs[run]->m_font;
    // The size the selection's line was laid out in, which fitting may
    // have made differ from the stored one: the em of its largest font,
    // the cell less the internal leading.
    for (const LineRecord& line : m_lines)
        if (static_cast<int>(run) >= line.firstRun &&
            static_cast<int>(run) < line.firstRun + line.runCount)
        {
            // E.g. ascent 40, descent 10 and internal leading 8 give a size of 42; if em is not
            // positive the line's stored size is used, and if that is not positive either the
            // run's size stays.
            const int em = line.fontAscent + line.fontDescent - line.internalLeading;
            const int size = em > 0 ? em : line.size;
            if (size > 0)
                font->SetSize(size);
            break;
        }
}

void CTextObj::ApplyFontToAllRuns(const FontRecord& font)
{
    for (auto& run : m_runs)
    {
        run->SetFont(font);
        run->Measure();
    }
}

int CTextObj::SingleRunMetrics(CTlString& target, int flag)
{
    // Anything but exactly one run answers 0 and leaves target untouched.
    if (m_runs.size() != 1)
        return 0;
    CTlString& run = *m_runs.front();
    if (flag == 0)
    {
        // Measured along the line whatever this text's writing direction:
        // the run that asks lays it out along its own line.
        const int vertical = run.m_bVertical;
        run.m_bVertical = 0;
        run.Measure();
        run.m_bVertical = vertical;
    }
    target.m_nAdvance = run.m_nAdvance;
    target.m_nAscent = run.m_nAscent;
    target.m_nLineHeight = run.m_nLineHeight;
    target.m_nLeftOverhang = run.m_nLeftOverhang;
    target.m_nRightOverhang = run.m_nRightOverhang;
    return 1;
}

BOOL CTextObj::RefreshFont()
{
    BOOL changed = FALSE;
    for (auto& run : m_runs)
    {
        const FontRecord before = run->m_font;
        run->m_font.Resolve();
        if (!(run->m_font == before))
            changed = TRUE;
    }
    m_bEditing = 0;
    LayOut();
    return changed;
}

BOOL CTextObj::ApplyRefreshedFont()
{
    if (!CFontObj::RefreshFont())
        return FALSE;
    ApplyAttributes(0x100);
    LayOut();
    return TRUE;
}

void CTextObj::ApplyDefaultFont(int line)
{
    if (line < 0 || line >= static_cast<int>(m_lineFonts.size()))
        return;
    m_font = m_lineFonts[static_cast<size_t>(line)];
    ApplyAttributes(0x100);
    LayOut();
}

int CTextObj::LineFromPoint(POINT point) const
{
    const CPoint across = FromLineFrame(CPoint(0, 1), CPoint(0, 0), GetEffectiveAngle());
    int last = 0;
    for (size_t l = 0; l < m_lines.size(); ++l)
    {
        const LineRecord& line = m_lines[l];
        const size_t first = static_cast<size_t>(line.firstRun);
        if (first >= m_runs.size() || line.runCount <= 0)
            continue;
        last = static_cast<int>(l);
        const CTlString& run = *m_runs[first];
        // The point's distance across the line from its first run's origin: at angle 0, a run at y
        // 100 with descent 12 takes a point at y 105 (v is 5).
        const int v = (point.x - run.m_x) * across.x + (point.y - run.m_y) * across.y;
        if (v < line.descent)
            return last;
    }
    // Beyond every line: the last one, an empty closing line included.
    return m_lines.empty() ? 0 : static_cast<int>(m_lines.size()) - 1;
}

BOOL CTextObj::ChangeFont(UINT code, int mask, const FontRecord& font)
{
    // For the font code the base result is ignored: the runs take the font, the text is laid out
    // and TRUE is returned.
    if (code != tlattr::kFont)
        return CFontObj::ChangeFont(code, mask, font);
    CFontObj::ChangeFont(code, mask, font);
    ApplyAttributes(code, mask);
    LayOut();
    return TRUE;
}

void CTextObj::AdjustToFont(const FontRecord& font)
{
    m_font = font;
    if (m_runs.empty() || m_nCharCount == 0)
        return;
    // The selection's start, clamped to the last character.
    const int anchor = std::clamp(std::min(m_nSelAnchor, m_nSelEnd), 0, m_nCharCount - 1);
    const size_t run = FindRun(anchor).first;
    if (run >= m_runs.size())
        return;
    CTlString& holder = *m_runs[run];
    holder.SetFont(font);
    holder.Measure();
    // The anchor's line is counted by the paragraph ends before it.
    size_t line = 0;
    for (int i = 0; i < anchor; ++i)
        if (GetCode(i) == 13)
            ++line;
    if (line >= m_lines.size())
        return;
    LineRecord& record = m_lines[line];
    record.fontAscent = holder.m_textMetrics.ascent;
    record.fontDescent = holder.m_textMetrics.descent;
    record.internalLeading = holder.m_textMetrics.internalLeading;
    record.size = font.Size;
}
