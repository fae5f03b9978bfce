/*
 * Edits a text that is stored as a list of runs, each a CTlString in one font that may also carry
 * one embedded object. FindRun and RunStart map whole-text character indices to a run and an
 * offset and back. Inserting, deleting and changing attributes first split runs at the indices
 * involved, then change them, then call MergeRuns to join equal neighbours again. The caret, the
 * selection (m_nSelAnchor, m_nSelEnd) and the numbered ranges in m_ranges are whole-text indices
 * that every edit keeps in step with m_nCharCount. Caret movement steps over marks joined into a
 * cluster, and CaretFromPoint maps a point on the label back to an index through the laid-out
 * lines in m_lines.
 */
#include "objects/DateTimeObj.h"
#include "objects/TextObj.h"
#include "objects/ThaiText.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <tuple>

namespace
{
// Shift-JIS fonts are the ones whose face keeps its double-byte
// characters when another face is chosen.
bool IsShiftJisFont(const FontRecord& font)
{
    return font.lf.lfCharSet == 128;
}

// Codes above 255 count as double-byte; ApplyAttributes cuts runs wherever this answer changes
// between neighbours.
bool IsDoubleByteCode(WORD code)
{
    return code > 255;
}
} // namespace

// MergeRuns joins two runs only when this is false, and InsertChar opens a new run when it is true
// against the current font m_font.
bool CTextObj::FontsDiffer(const FontRecord& a, const FontRecord& b)
{
    const LOGFONT& x = a.lf;
    const LOGFONT& y = b.lf;
    // The colour is compared too: runs that only differ in colour would
    // otherwise be joined and one of the colours lost.
    return x.lfWidth != y.lfWidth || a.Size != b.Size || x.lfWeight != y.lfWeight ||
           x.lfItalic != y.lfItalic || x.lfUnderline != y.lfUnderline ||
           x.lfStrikeOut != y.lfStrikeOut || x.lfCharSet != y.lfCharSet ||
           std::strncmp(x.lfFaceName, y.lfFaceName, LF_FACESIZE) != 0 ||
           std::strncmp(a.fullName, b.fullName, sizeof a.fullName) != 0 ||
           std::strncmp(a.style, b.style, sizeof a.style) != 0 || a.Effect != b.Effect ||
           a.Underline != b.Underline || a.Strikeout != b.Strikeout || a.textColor != b.textColor;
}

// Sum of the sizes of the runs before run. A run number at or past the end gives the whole
// character count, which DeleteChars relies on. Example: runs of 3, 2 and 4 give RunStart(2) = 5
// and RunStart(3) = 9.
int CTextObj::RunStart(size_t run) const
{
    int start = 0;
    for (size_t i = 0; i < run && i < m_runs.size(); ++i)
        start += static_cast<int>(m_runs[i]->GetSize());
    return start;
}

// Linear search over the runs. Example: runs of 3, 2 and 4 map index 4 to {1, 1} and any index
// from 9 up to {3, 0}, a run number past the end. A negative index maps to {0, index}, so callers
// check for it themselves.
std::pair<size_t, int> CTextObj::FindRun(int index) const
{
    int start = 0;
    for (size_t i = 0; i < m_runs.size(); ++i)
    {
        const int size = static_cast<int>(m_runs[i]->GetSize());
        if (index < start + size)
            return {i, index - start};
        start += size;
    }
    return {m_runs.size(), 0};
}

WORD CTextObj::GetCode(int index) const
{
    const auto [run, at] = FindRun(index);
    // Out-of-range indices read as 0, the same code an embedded object's place holds.
    if (index < 0 || run >= m_runs.size())
        return 0;
    return m_runs[run]->GetAt(at);
}

// The run takes the current font. Its layout settings come from a neighbouring model run so that
// it lines up with its neighbours; with no model they come from the object, with m_nRotation
// scaled by ten.
std::unique_ptr<CTlString> CTextObj::NewRun(const CTlString* model) const
{
    auto run = std::make_unique<CTlString>(m_font);
    if (model != nullptr)
    {
        run->m_nTextAlign = model->m_nTextAlign;
        run->m_nRotation = model->m_nRotation;
        run->m_bVertical = model->m_bVertical;
        run->m_crBack = model->m_crBack;
        run->m_nSpacing = model->m_nSpacing;
    }
    else
    {
        run->SetRotation(m_nRotation * 10);
        run->m_bVertical = m_bVertical;
        run->m_nSpacing = m_nCharInterval;
    }
    run->m_bLegacySpacing = m_bLegacySpacing;
    return run;
}

// Makes a run begin at index and returns that run's position. An index that is already a run
// start, or that lies past the end, splits nothing. Example: runs of 3, 2 and 4 give SplitAt(4)
// splitting run 1 after one code and returning 2, while SplitAt(3) returns 1 unchanged.
size_t CTextObj::SplitAt(int index)
{
    const auto [run, at] = FindRun(index);
    if (run >= m_runs.size() || at == 0)
        return run;
    SplitRun(run, at, false);
    return run + 1;
}

// Both ends are clamped to 0..m_nCharCount, and the caret follows the end, not the anchor.
void CTextObj::SetSelection(int anchor, int end)
{
    m_nSelAnchor = std::clamp(anchor, 0, m_nCharCount);
    m_nSelEnd = std::clamp(end, 0, m_nCharCount);
    m_nCaret = m_nSelEnd;
}

// Only a Thai current font restricts typing. When there is no joinable character before, both
// before and offset stay 0, so MayStandAt judges the code as the first in a run.
bool CTextObj::MayType(WORD code) const
{
    if (m_font.lf.lfCharSet != thaitext::kThaiCharSet)
        return true;
    // Where the character goes once the selection (or the prompt) gave way.
    const int at = m_bPrompt                   ? 0
                   : m_nSelAnchor != m_nSelEnd ? std::min(m_nSelAnchor, m_nSelEnd)
                                               : std::clamp(m_nCaret, 0, m_nCharCount);
    // Only a character it joins in one run counts as the one before: a
    // paragraph start or another font begins a run of its own.
    WORD before = 0;
    int offset = 0;
    if (at > 0 && !m_bPrompt)
    {
        const auto [run, index] = FindRun(at - 1);
        if (run < m_runs.size())
        {
            const CTlString& held = *m_runs[run];
            const WORD previous = held.GetAt(index);
            if (previous != 13 && !held.GetEmbeddedObject() && !FontsDiffer(held.m_font, m_font))
                before = previous, offset = index + 1;
        }
    }
    return thaitext::MayStandAt(offset, before, code);
}

// Returns FALSE when the text is locked, when the Thai rules refuse the code, or when the text
// already holds kMaxCodes. An embedded object is stored as code 0 in a run of its own.
BOOL CTextObj::InsertChar(WORD code, std::unique_ptr<CTlObj> embedded)
{
    if (IsLocked())
        return FALSE;
    if (!embedded && !MayType(code))
        return FALSE;
    // A prompt is selected whole so that the following deletion removes it.
    if (m_bPrompt)
        m_nSelAnchor = 0, m_nSelEnd = m_nCharCount;
    // With count 0, DeleteChars removes only a selection; with an empty selection it changes
    // nothing.
    DeleteChars(0);
    m_bPrompt = 0;
    // An empty text keeps an empty run for its font; it holds no place.
    std::erase_if(m_runs,
                  [](const auto& run) { return run->GetSize() == 0 && !run->GetEmbeddedObject(); });
    // The limit is checked after the selection is deleted, so typing over a selection frees room
    // first.
    if (m_nCharCount >= kMaxCodes)
        return FALSE;
    if (embedded)
        code = 0;
    const int caret = std::clamp(m_nCaret, 0, m_nCharCount);
    const bool paragraphStart = caret == 0 || GetCode(caret - 1) == 13;
    size_t target = 0;
    bool newRun = false;
    // Where the code lands: a Thai mark typed after its tone mark goes
    // before it.
    int placed = caret;
    if (paragraphStart)
    {
        // A paragraph start is a run start; a run from an older file that
        // goes on past a paragraph end is cut there first.
        target = SplitAt(caret);
        // A new run is needed when no run follows, when its font differs, or when the code is a
        // paragraph end or an embedded object. A 13 typed at a paragraph start therefore sits
        // alone in its own run.
        newRun = target >= m_runs.size() || FontsDiffer(m_runs[target]->m_font, m_font) ||
                 code == 13 || embedded != nullptr;
        if (newRun)
        {
            // The model is the run that will follow the new one, or else the last run, or else
            // none.
            const CTlString* model = target < m_runs.size() ? m_runs[target].get()
                                     : m_runs.empty()       ? nullptr
                                                            : m_runs.back().get();
            m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(target), NewRun(model));
        }
        m_runs[target]->InsertAt(0, code);
    }
    else
    {
        // The run holding the character before the caret; offset is the position just after that
        // character within the run.
        const auto [before, at] = FindRun(caret - 1);
        CTlString& run = *m_runs[before];
        const int offset = at + 1;
        // A different font or an embedded object cuts the run after the caret and puts a new run
        // behind it, modelled on it.
        if (FontsDiffer(run.m_font, m_font) || embedded != nullptr)
        {
            if (offset < static_cast<int>(run.GetSize()))
                SplitRun(before, offset, false);
            target = before + 1;
            m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(target), NewRun(&run));
            m_runs[target]->Add(code);
        }
        else
        {
            target = before;
            int at = offset;
            // StepBack gives how many places the code moves back before a tone mark. Example:
            // offset 5 and a step of 1 put the code at 4, and placed becomes caret - 1 so that the
            // ranges shift from where the code really went.
            if (run.m_font.lf.lfCharSet == thaitext::kThaiCharSet)
                at -= thaitext::StepBack(offset >= 2 ? run.GetAt(offset - 2) : WORD{0},
                                         run.GetAt(offset - 1), code);
            placed = caret - (offset - at);
            run.InsertAt(at, code);
            // A paragraph end ends its run.
            if (code == 13 && offset + 1 < static_cast<int>(run.GetSize()))
                SplitRun(before, offset + 1, false);
        }
    }
    if (embedded)
    {
        embedded->m_pOwner = this;
        m_runs[target]->SetEmbeddedObject(std::move(embedded));
    }
    // Ranges starting at or after placed move up by one; a range that spans placed grows. Example:
    // range (2, 5) becomes (2, 6) for placed 3 and (3, 6) for placed 2.
    for (auto& [first, end] : m_ranges)
    {
        if (first >= placed)
            ++first, ++end;
        else if (end > placed)
            ++end;
    }
    ++m_nCharCount;
    // Uses caret rather than placed, so after a moved Thai mark the caret still ends where the
    // caret was plus one.
    m_nCaret = m_nSelAnchor = m_nSelEnd = caret + 1;
    return TRUE;
}

// A non-empty selection is deleted and count is ignored. Otherwise count characters go from the
// caret, backwards when count is negative. Example: caret 4 and count -2 delete 2..4. The long
// long sums keep caret + count from overflowing, and a range past either end returns FALSE.
BOOL CTextObj::DeleteChars(int count)
{
    if (IsLocked())
        return FALSE;
    int first = std::min(m_nSelAnchor, m_nSelEnd);
    int end = std::max(m_nSelAnchor, m_nSelEnd);
    if (first == end)
    {
        if (count == 0)
            return FALSE;
        const long long from = static_cast<long long>(m_nCaret) + std::min(count, 0);
        const long long to = static_cast<long long>(m_nCaret) + std::max(count, 0);
        if (from < 0 || to > m_nCharCount)
            return FALSE;
        first = static_cast<int>(from);
        end = static_cast<int>(to);
        // Forward deletion takes a whole cluster: the marks joined to the
        // last deleted character go with it.
        if (count > 0 && !m_bVertical)
        {
            while (end < m_nCharCount)
            {
                const auto [run, at] = FindRun(end);
                if (!m_runs[run]->ContinuesCluster(at))
                    break;
                ++end;
            }
        }
    }
    if (first < 0 || end > m_nCharCount || first >= end)
        return FALSE;
    // Run by run from the end backwards; runs left empty go.
    int start = RunStart(m_runs.size());
    for (size_t i = m_runs.size(); i-- > 0;)
    {
        CTlString& run = *m_runs[i];
        const int size = static_cast<int>(run.GetSize());
        start -= size;
        const int from = std::max(first, start);
        const int to = std::min(end, start + size);
        if (from >= to)
            continue;
        run.RemoveAt(from - start, to - from);
        if (run.GetSize() == 0)
            m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(i));
    }
    MoveRanges(first, end - first, 0);
    m_nCharCount -= end - first;
    m_nCaret = m_nSelAnchor = m_nSelEnd = first;
    // Removing text can leave runs with equal fonts side by side, so they are joined again.
    MergeRuns();
    return TRUE;
}

// i advances only when no merge happens, so one run can absorb several followers in turn. Runs
// stay apart when the first ends a paragraph or a wrapped line, when either holds an embedded
// object, or when their fonts differ. The merged run takes the paragraph-end and wrap-end flags of
// the run it absorbed.
void CTextObj::MergeRuns()
{
    for (size_t i = 0; i + 1 < m_runs.size();)
    {
        CTlString& a = *m_runs[i];
        const CTlString& b = *m_runs[i + 1];
        if (a.EndsParagraph() || a.m_bWrapEnd || a.GetEmbeddedObject() || b.GetEmbeddedObject() ||
            FontsDiffer(a.m_font, b.m_font))
        {
            ++i;
            continue;
        }
        for (INT_PTR k = 0; k < b.GetSize(); ++k)
            a.Add(b.GetAt(k));
        a.m_bParagraphEnd = b.m_bParagraphEnd;
        a.m_bWrapEnd = b.m_bWrapEnd;
        m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

// Bit 0x100 of mask puts the font m_font on the runs, bit 8 puts on its text colour, and bit 0x200
// sets every run's spacing to m_nCharInterval. Nothing happens when the text or the range is
// empty.
void CTextObj::ApplyAttributes(UINT mask, int arg)
{
    // A text in one font takes a font on every run at once, whatever is
    // selected.
    const bool everyRun = m_bOneFont && (mask & 0x100);
    const int first = everyRun ? 0 : std::min(m_nSelAnchor, m_nSelEnd);
    const int end =
        everyRun ? m_nCharCount : std::min(std::max(m_nSelAnchor, m_nSelEnd), m_nCharCount);
    if (m_nCharCount == 0 || m_runs.empty() || first >= end)
        return;
    // A negative size is replaced before the font is copied onto any run.
    if (m_font.Size < 0)
        m_font.SetSize(110);
    // The selection is made of whole runs, each either single-byte or
    // double-byte throughout.
    SplitAt(first);
    SplitAt(end);
    // Example: codes single, single, double, double, single selected from 0 to 5 are cut at 2 and
    // 4.
    for (int i = first + 1; i < end; ++i)
        if (IsDoubleByteCode(GetCode(i)) != IsDoubleByteCode(GetCode(i - 1)))
            SplitAt(i);
    // When followWidth is set, m_font takes the lfWidth of each run it changes, so after the loop
    // it holds the width of the last one. It is off for fit kind 4 and for a fitted,
    // non-proportional text of fit kind 0.
    const bool followWidth = !(m_nFitKind == 4 || (m_nFitKind == 0 && m_bFit && !m_bProportional));
    // The splits above make first and end run boundaries, so whole runs are visited from the one
    // starting at first until one starts at or after end.
    for (size_t r = FindRun(first).first; r < m_runs.size() && RunStart(r) < end; ++r)
    {
        CTlString& run = *m_runs[r];
        // An embedded date receives the same masked change, unless only
        // the alignment is asked.
        if (auto* date = dynamic_cast<CDateTimeObj*>(run.GetEmbeddedObject()))
            if (!((mask & 0x200) && (arg & 0x10)))
            {
                if (mask & 0x100)
                    date->ChangeFont(tlattr::kFont, arg == 0 ? -1 : arg, m_font);
                if (mask & 8)
                    date->m_font.textColor = m_font.textColor;
            }
        if (mask & 0x100)
        {
            // Only the first code is checked, which is enough because the runs were cut wherever
            // byte width changes.
            const bool keepFace = run.GetSize() > 0 && IsDoubleByteCode(run.GetAt(0)) &&
                                  IsShiftJisFont(run.m_font) && !IsShiftJisFont(m_font);
            if (keepFace)
            {
                // A Japanese face stays on its double-byte characters when
                // the chosen face cannot show them.
                run.m_font.SetSize(m_font.Size);
                run.m_font.Effect = m_font.Effect;
                run.m_font.Underline = m_font.Underline;
                run.m_font.Strikeout = m_font.Strikeout;
            }
            else
            {
                run.SetFont(m_font);
            }
            if (followWidth)
                m_font.lf.lfWidth = run.m_font.lf.lfWidth;
        }
        if (mask & 8)
            run.m_font.textColor = m_font.textColor;
    }
    // Spacing goes onto every run, not only the selected ones.
    if (mask & 0x200)
        for (auto& run : m_runs)
            run->m_nSpacing = m_nCharInterval;
    MergeRuns();
    Invalidate();
}

// A selection that matches a range exactly removes it; any other selection is added, even when it
// overlaps an existing range. An empty selection returns FALSE.
BOOL CTextObj::ToggleNumberRange()
{
    const int first = std::min(m_nSelAnchor, m_nSelEnd);
    const int end = std::max(m_nSelAnchor, m_nSelEnd);
    if (first >= end)
        return FALSE;
    const auto same = std::find(m_ranges.begin(), m_ranges.end(), std::make_pair(first, end));
    if (same != m_ranges.end())
        m_ranges.erase(same);
    else
        m_ranges.emplace_back(first, end);
    return TRUE;
}

std::optional<std::pair<int, int>> CTextObj::LineRange(int line) const
{
    if (m_nCharCount == 0 || m_runs.empty() || line < 0)
        return std::nullopt;
    if (m_bWrap)
        return std::pair{0, m_nCharCount};
    // The paragraph's first index and the index of the 13 that ends it
    // (the character count for the last paragraph).
    int paragraph = 0;
    int start = line == 0 ? 0 : -1;
    int end = m_nCharCount;
    int index = 0;
    for (const auto& run : m_runs)
    {
        // Once end is found, the end == m_nCharCount test stops every further scan.
        for (INT_PTR i = 0; i < run->GetSize() && end == m_nCharCount; ++i, ++index)
        {
            if (run->GetAt(i) != 13)
                continue;
            if (paragraph == line)
                end = index;
            else if (++paragraph == line)
                start = index + 1;
        }
    }
    if (start < 0)
        return std::nullopt;
    return std::pair{start, end};
}

// The caret and the selection are reset to 0 first, so a line that does not exist leaves an empty
// selection at the start; on success the caret stays at 0.
void CTextObj::SelectLine(int line)
{
    m_nCaret = m_nSelAnchor = m_nSelEnd = 0;
    const auto range = LineRange(line);
    if (!range)
        return;
    std::tie(m_nSelAnchor, m_nSelEnd) = *range;
    // The font at the selection becomes the current font.
    const auto [run, at] = FindRun(std::min(m_nSelAnchor, m_nCharCount - 1));
    if (run < m_runs.size())
        m_font = m_runs[run]->m_font;
    // A text in one font puts the font it has just taken onto every run.
    if (m_bOneFont)
        for (auto& each : m_runs)
            each->SetFont(m_font);
}

// Returns 0 for an empty selection or one that overlaps a range without matching it, 2 for an
// exact match, and 1 when no range overlaps. An exact match returns 2 even after an earlier
// overlap. Example: with range (0, 4), selection (2, 6) gives 0 and (5, 8) gives 1.
int CTextObj::SelectionRangeState() const
{
    const int first = std::min(m_nSelAnchor, m_nSelEnd);
    const int end = std::max(m_nSelAnchor, m_nSelEnd);
    if (first == end)
        return 0;
    int state = 1;
    for (const auto& [from, to] : m_ranges)
    {
        if (from == first && to == end)
            return 2;
        if (first < to && from < end)
            state = 0;
    }
    return state;
}

// Returns 1 when the selection holds no embedded object, 2 when it is exactly one character
// holding a date object, and 0 otherwise. An object counts only where its code is 0.
int CTextObj::SelectionEmbeddedState() const
{
    const int first = std::min(m_nSelAnchor, m_nSelEnd);
    const int end = std::min(std::max(m_nSelAnchor, m_nSelEnd), m_nCharCount);
    const CTlObj* only = nullptr;
    int embedded = 0;
    for (int i = first; i < end; ++i)
    {
        const auto [run, at] = FindRun(i);
        if (run < m_runs.size() && m_runs[run]->GetAt(at) == 0 &&
            m_runs[run]->GetEmbeddedObject() != nullptr)
        {
            only = m_runs[run]->GetEmbeddedObject();
            ++embedded;
        }
    }
    if (embedded == 0)
        return 1;
    return (embedded == 1 && end - first == 1 && dynamic_cast<const CDateTimeObj*>(only)) ? 2 : 0;
}

// When from is not another text, the base result is returned unchanged; otherwise the layout
// settings are copied, the spacing is put onto every run, the text is laid out again and TRUE is
// returned.
BOOL CTextObj::CopyAttributes(const CTlObj* from, UINT mask)
{
    const BOOL result = CFontObj::CopyAttributes(from, mask);
    const auto* other = dynamic_cast<const CTextObj*>(from);
    if (other == nullptr || other == this)
        return result;
    m_nAlignment = other->m_nAlignment;
    m_nVerticalAlignment = other->m_nVerticalAlignment;
    m_nCharInterval = other->m_nCharInterval;
    m_nLineInterval = other->m_nLineInterval;
    m_bVertical = other->m_bVertical;
    m_nFitKind = other->m_nFitKind;
    m_bFit = other->m_bFit;
    m_bWrap = other->m_bWrap;
    m_bProportional = other->m_bProportional;
    m_bClip = other->m_bClip;
    for (auto& run : m_runs)
        run->m_nSpacing = m_nCharInterval;
    LayOut();
    return TRUE;
}

// A null value changes nothing. With mask bit 0x200, flags bits 8, 0x10 and 0x20 choose, in that
// order, which member takes *value. Any of the mask bits 0x308 passes flags on to ApplyAttributes
// as its argument. The result is TRUE in every case.
BOOL CTextObj::ApplyPanelValues(UINT mask, UINT flags, const int* value)
{
    if (value == nullptr)
        return TRUE;
    BOOL changed = CFontObj::ApplyPanel(mask);
    if (mask & 0x200)
    {
        int* member = (flags & 8)      ? &m_nCharInterval
                      : (flags & 0x10) ? &m_nAlignment
                      : (flags & 0x20) ? &m_nVerticalAlignment
                                       : nullptr;
        if (member != nullptr)
        {
            *member = *value;
            changed = TRUE;
        }
    }
    if (mask & 0x308)
    {
        ApplyAttributes(mask, static_cast<int>(flags));
        changed = TRUE;
    }
    if (m_font.Size < 0)
        m_font.SetSize(360);
    if (changed && m_pDoc != nullptr)
    {
        Invalidate();
        LayOut();
        LayOut();
        Invalidate();
    }
    // A non-empty text always has its layout state reset, whether or not anything changed.
    if (m_nCharCount > 0)
        m_nLayoutState = 0;
    return TRUE;
}

// Each run is copied into a fresh CTlString, and the embedded object of each copy is given the
// copy as its owner. Children whose Clone returns null are skipped.
CTlObj* CTextObj::Clone() const
{
    // The base copy and the attribute copy, then what the text holds, run
    // by run as it stands: a record read back would resolve faces again.
    auto* copy = static_cast<CTextObj*>(CFontObj::Clone());
    if (copy == nullptr)
        return nullptr;
    copy->m_obstacles = m_obstacles;
    copy->m_textBounds = m_textBounds;
    copy->m_ranges = m_ranges;
    copy->m_nCaret = m_nCaret;
    copy->m_nCharCount = m_nCharCount;
    copy->m_nSelAnchor = m_nSelAnchor;
    copy->m_nSelEnd = m_nSelEnd;
    copy->m_bPrompt = m_bPrompt;
    copy->m_nLayoutState = m_nLayoutState;
    copy->m_nBaseSize = m_nBaseSize;
    copy->m_bOneFont = m_bOneFont;
    copy->m_nFitKind = m_nFitKind;
    copy->m_bFit = m_bFit;
    copy->m_bWrap = m_bWrap;
    copy->m_bProportional = m_bProportional;
    copy->m_bClip = m_bClip;
    copy->m_nReserved = m_nReserved;
    copy->m_nHeightScale = m_nHeightScale;
    copy->m_bLegacySpacing = m_bLegacySpacing;
    copy->m_nIntervalCopy = m_nIntervalCopy;
    copy->m_lineFonts = m_lineFonts;
    copy->m_nRecordVersion = m_nRecordVersion;
    // The line records hold the heights a fitted text was laid out in.
    copy->m_lines = m_lines;
    copy->m_runs.clear();
    for (const auto& run : m_runs)
    {
        auto twin = std::make_unique<CTlString>();
        twin->Assign(*run);
        if (CTlObj* embedded = twin->GetEmbeddedObject())
            embedded->m_pOwner = copy;
        copy->m_runs.push_back(std::move(twin));
    }
    for (const CTlObj* child : m_children)
        if (CTlObj* twin = child->Clone())
        {
            twin->m_pOwner = copy;
            copy->m_children.AddTail(twin);
        }
    // Laid out in the source's rectangle, without flowing around what
    // stands in front of the source.
    copy->m_bFlowAround = 0;
    copy->LayOut();
    copy->m_bFlowAround = m_bFlowAround;
    copy->m_rect = m_rect;
    copy->m_nLayoutState = 0;
    return copy;
}

void CTextObj::SetDocument(ILabelDocument* doc)
{
    // joined is true only for a non-null document that differs from the one held before the base
    // call.
    const bool joined = doc != nullptr && doc != m_pDoc;
    CFontObj::SetDocument(doc);
    for (CTlObj* child : m_children)
        child->SetDocument(doc);
    // A text read from a file wrapped before the pictures and groups after
    // it were there to flow around: it wraps again once it knows them.
    if (joined && m_bWrap && m_bFlowAround && !m_nLayoutState)
        LayOut();
}

// Every object is taken out of the list and put back in order with the insertions. If the text is
// not in the list, the list is restored and FALSE is returned. The text always stays; its children
// lose their owner and follow it.
BOOL CTextObj::Ungroup(CTlObjList& list)
{
    std::vector<CTlObj*> objects = list.ReleaseAll();
    auto self = std::find(objects.begin(), objects.end(), this);
    if (self == objects.end())
    {
        for (CTlObj* object : objects)
            list.AddTail(object);
        return FALSE;
    }
    // Each one goes directly after the text, so the children end up in
    // reverse order.
    const auto after = static_cast<std::ptrdiff_t>(self - objects.begin()) + 1;
    for (CTlObj* child : m_children.ReleaseAll())
    {
        child->m_pOwner = nullptr;
        objects.insert(objects.begin() + after, child);
    }
    // A text of nothing but blanks and its embedded pictures falls apart
    // into the pictures.
    const bool onlyObjects = std::all_of(
        m_runs.begin(), m_runs.end(),
        [](const auto& run) { return run->GetEmbeddedObject() || !run->HasVisibleText(); });
    BOOL answer = FALSE;
    // Clones of the embedded objects also go directly after the text, in reverse order and ahead
    // of the children. Only this case returns TRUE.
    if (onlyObjects)
    {
        for (const auto& run : m_runs)
        {
            const CTlObj* embedded = run->GetEmbeddedObject();
            if (embedded == nullptr)
                continue;
            if (CTlObj* copy = embedded->Clone())
            {
                copy->m_pOwner = nullptr;
                objects.insert(objects.begin() + after, copy);
            }
        }
        answer = TRUE;
    }
    for (CTlObj* object : objects)
        list.AddTail(object);
    return answer;
}

// The returned colour is the text's own old colour; each embedded object takes the new one too.
COLORREF CTextObj::SetColor(int which, COLORREF color)
{
    const COLORREF old = CFontObj::SetColor(which, color);
    for (const auto& run : m_runs)
        if (CTlObj* embedded = run->GetEmbeddedObject())
            embedded->SetColor(which, color);
    return old;
}

// False at 0 and from m_nCharCount on, which stops the loops in MoveCaret at the ends of the text.
bool CTextObj::JoinsBefore(int index) const
{
    if (index <= 0 || index >= m_nCharCount)
        return false;
    const auto [run, at] = FindRun(index);
    return run < m_runs.size() && m_runs[run]->ContinuesCluster(at) != 0;
}

// Example: a base character at 3 with joined marks at 4 and 5 moves the caret forward from 3 to 6,
// and backward from 6 through 5 and 4 to 3, where JoinsBefore(3) is false.
void CTextObj::MoveCaret(int direction, bool extend)
{
    int caret = std::clamp(m_nCaret, 0, m_nCharCount);
    if (direction > 0 && caret < m_nCharCount)
    {
        // Past the character and every mark joined to it.
        ++caret;
        while (JoinsBefore(caret))
            ++caret;
    }
    else if (direction < 0 && caret > 0)
    {
        --caret;
        while (JoinsBefore(caret))
            --caret;
    }
    PlaceCaret(caret, extend);
}

// Example: a line starting at 10 whose five codes end in a 13 has end 14, so a caret at 15 belongs
// to the next line. std::max keeps the end of a line holding only a 13 at its start. The last line
// takes any caret beyond it, and with no lines the text's start or end is used.
void CTextObj::MoveCaretToLineEdge(bool toEnd, bool extend)
{
    // The laid-out line holding the caret: a caret at a line's end belongs
    // to it, not to the next line.
    const int caret = std::clamp(m_nCaret, 0, m_nCharCount);
    int start = 0;
    for (const LineRecord& line : m_lines)
    {
        int length = 0;
        bool paragraphEnd = false;
        for (int r = line.firstRun; r < line.firstRun + line.runCount; ++r)
        {
            if (r >= static_cast<int>(m_runs.size()))
                break;
            length += static_cast<int>(m_runs[static_cast<size_t>(r)]->GetSize());
            paragraphEnd = m_runs[static_cast<size_t>(r)]->EndsParagraph() == 1;
        }
        const int end = start + length - (paragraphEnd ? 1 : 0);
        if (caret <= end || &line == &m_lines.back())
        {
            PlaceCaret(toEnd ? std::max(start, end) : start, extend);
            return;
        }
        start += length;
    }
    PlaceCaret(toEnd ? m_nCharCount : 0, extend);
}

// Without extend the anchor moves too, so the selection collapses onto the caret.
void CTextObj::PlaceCaret(int caret, bool extend)
{
    m_nCaret = std::clamp(caret, 0, m_nCharCount);
    if (!extend)
        m_nSelAnchor = m_nCaret;
    m_nSelEnd = m_nCaret;
}

// along and across are unit steps in the rotated line frame; u and v measure the point from a
// run's origin along and across its line.
int CTextObj::CaretFromPoint(POINT point) const
{
    if (m_lines.empty() || m_runs.empty())
        return 0;
    const int t = GetEffectiveAngle();
    // Along and across the lines on the label.
    const CPoint along = FromLineFrame(CPoint(1, 0), CPoint(0, 0), t);
    const CPoint across = FromLineFrame(CPoint(0, 1), CPoint(0, 0), t);
    auto frame = [&](const CTlString& run, int& u, int& v)
    {
        const int dx = point.x - run.m_x;
        const int dy = point.y - run.m_y;
        u = dx * along.x + dy * along.y;
        v = dx * across.x + dy * across.y;
    };
    // The line whose band holds the point across the lines; the nearest one
    // when none does.
    size_t best = 0;
    int bestDistance = INT_MAX;
    int start = 0;
    int bestStart = 0;
    for (size_t l = 0; l < m_lines.size(); ++l)
    {
        const LineRecord& line = m_lines[l];
        const size_t first = static_cast<size_t>(line.firstRun);
        if (first < m_runs.size() && line.runCount > 0)
        {
            int u = 0;
            int v = 0;
            frame(*m_runs[first], u, v);
            // Example: with ascent 10 and descent 4, v = -12 gives 2, v = 5 gives 2 and v = 3
            // gives 0, which is inside the band.
            const int distance = v < -line.ascent    ? -line.ascent - v
                                 : v >= line.descent ? v - line.descent + 1
                                                     : 0;
            if (distance < bestDistance)
                best = l, bestDistance = distance, bestStart = start;
        }
        else if (bestDistance > 0 && l + 1 == m_lines.size() && first >= m_runs.size())
        {
            // The empty line after a closing paragraph end.
            const CTlString& last = *m_runs.back();
            int u = 0;
            int v = 0;
            frame(last, u, v);
            const LineRecord& previous = m_lines[l > 0 ? l - 1 : 0];
            // A point beyond the previous line's descent lands after the closing paragraph end, at
            // the end of the text.
            if (v >= previous.descent)
                return m_nCharCount;
        }
        for (int r = line.firstRun; r < line.firstRun + line.runCount; ++r)
            if (r < static_cast<int>(m_runs.size()))
                start += static_cast<int>(m_runs[static_cast<size_t>(r)]->GetSize());
    }
    const LineRecord& line = m_lines[best];
    int index = bestStart;
    for (int r = line.firstRun; r < line.firstRun + line.runCount; ++r)
    {
        if (r >= static_cast<int>(m_runs.size()))
            break;
        const CTlString& run = *m_runs[static_cast<size_t>(r)];
        int u = 0;
        int v = 0;
        frame(run, u, v);
        // The pen restarts at 0 for each run because u is taken from that run's own origin.
        int pen = 0;
        for (INT_PTR i = 0; i < run.GetSize(); ++i, ++index)
        {
            if (run.GetAt(i) == 13)
                return index;
            const int advance =
                i < static_cast<INT_PTR>(run.m_charAdvances.size()) ? run.m_charAdvances[i] : 0;
            // The caret goes before the first character whose midpoint lies beyond the point, then
            // back out of any cluster; a paragraph end returns its own index. A point past every
            // character gives the index after the line, capped at m_nCharCount.
            if (u < pen + advance / 2)
            {
                while (JoinsBefore(index))
                    --index;
                return index;
            }
            pen += advance;
        }
    }
    return std::min(index, m_nCharCount);
}
