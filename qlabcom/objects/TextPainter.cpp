/*
 * Draws one line of text through a temporary CTlString run. Prepare fills and measures the run,
 * BoxSides gives the box's sides along and across the line, and SetOrigin places the run from an
 * offset along (u) and a baseline across (v). A null context only positions the run, so these
 * functions also measure.
 */
#include "objects/TextPainter.h"

#include "objects/TlString.h"

namespace textpainter
{

namespace
{
void Prepare(CTlString& run, const CString& text, int rotation)
{
    run.InsertText(0, text);
    // The run is given ten times the degrees, e.g. 900 for 90.
    run.SetRotation(rotation * 10);
    run.Measure();
}
} // namespace

CSize MeasureString(const FontRecord& font, const CString& text)
{
    CTlString run(font);
    Prepare(run, text, 0);
    return CSize(run.m_nAdvance, run.m_nLineHeight);
}

namespace
{
// Along and across the line: the box's sides as the run at `rotation` sees
// them.
void BoxSides(const CRect& box, int rotation, int& along, int& height)
{
    const bool across = rotation == 90 || rotation == 270;
    along = across ? box.Height() : box.Width();
    height = across ? box.Width() : box.Height();
}

CRect Normal(const RECT& rect)
{
    return CRect(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                 std::max(rect.left, rect.right), std::max(rect.top, rect.bottom));
}
} // namespace

void DrawFitted(CDC* dc, const FontRecord& font, const CString& text, const RECT& rect,
                int rotation, bool vertical, bool fit, UINT flags, COLORREF background)
{
    // Written top to bottom, the line runs a quarter turn on from the text
    // (the run turns its line itself).
    const int line = (((rotation + (vertical ? 90 : 0)) % 360) + 360) % 360;
    CTlString run(font);
    run.m_crBack = background;
    run.m_bVertical = vertical ? 1 : 0;
    Prepare(run, text, rotation);
    const CRect box = Normal(rect);
    int along = 0;
    int height = 0;
    BoxSides(box, line, along, height);
    if (fit && along > 0 && height > 0)
        run.FitToBox(along, height, true);
    // Centred with the overhangs: along 1000, advance 600 and overhangs of 20 each give u = 180.
    const int u = (along - (run.m_nAdvance + run.m_nRightOverhang + run.m_nLeftOverhang)) / 2;
    const int v = (height - run.m_nLineHeight) / 2 + run.m_nAscent;
    run.SetOrigin(line, box, u, v);
    if (dc != nullptr)
        run.Draw(dc, flags);
}

CSize DrawString(CDC* dc, const FontRecord& font, const CString& text, const RECT& rect,
                 int alignment, int rotation, UINT flags)
{
    rotation = ((rotation % 360) + 360) % 360;
    CTlString run(font);
    Prepare(run, text, rotation);
    const CRect box = Normal(rect);
    int along = 0;
    int height = 0;
    BoxSides(box, rotation, along, height);
    const int spare = along - run.m_nAdvance;
    // Alignment 1 takes half the spare, 2 all of it and anything else none; text longer than the
    // box gives a negative spare.
    const int u = alignment == 1 ? spare / 2 : alignment == 2 ? spare : 0;
    const int v = (height - run.m_nLineHeight) / 2 + run.m_nAscent;
    run.SetOrigin(rotation, box, u, v);
    if (dc != nullptr)
        run.Draw(dc, flags);
    return CSize(run.m_nAdvance, run.m_nLineHeight);
}

} // namespace textpainter
