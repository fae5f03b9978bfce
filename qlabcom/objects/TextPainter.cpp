#include "objects/TextPainter.h"

#include "objects/TlString.h"

namespace textpainter
{

namespace
{
void Prepare(CTlString& run, const CString& text, int rotation)
{
    run.InsertText(0, text);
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

CSize DrawString(CDC* dc, const FontRecord& font, const CString& text, const RECT& rect,
                 int alignment, int rotation, UINT flags)
{
    rotation = ((rotation % 360) + 360) % 360;
    CTlString run(font);
    Prepare(run, text, rotation);
    const CRect box(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                    std::max(rect.left, rect.right), std::max(rect.top, rect.bottom));
    const bool across = rotation == 90 || rotation == 270;
    const int along = across ? box.Height() : box.Width();
    const int height = across ? box.Width() : box.Height();
    const int spare = along - run.m_nAdvance;
    const int u = alignment == 1 ? spare / 2 : alignment == 2 ? spare : 0;
    const int v = (height - run.m_nLineHeight) / 2 + run.m_nAscent;
    run.SetOrigin(rotation, box, u, v);
    if (dc != nullptr)
        run.Draw(dc, flags);
    return CSize(run.m_nAdvance, run.m_nLineHeight);
}

} // namespace textpainter
