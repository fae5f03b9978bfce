#include "objects/TlString.h"

#include "gdi/DC.h"
#include "registry/WinApp.h"

#include <algorithm>
#include <cmath>

namespace
{
// The box of every glyph of character `i`, relative to its own pen
// position; empty when it has no ink.
GlyphBox RunCharInk(const CLabelFont* font, const std::vector<ShapedGlyph>& glyphs)
{
    GlyphBox all{0, 0, 0, 0};
    if (font == nullptr)
        return all;
    bool any = false;
    double pen = 0;
    for (const ShapedGlyph& g : glyphs)
    {
        GlyphBox box = font->GetGlyphBox(g.glyph);
        if (!box.IsEmpty())
        {
            box.left += pen + g.offsetX, box.right += pen + g.offsetX;
            box.top += g.offsetY, box.bottom += g.offsetY;
            all = any ? GlyphBox{std::min(all.left, box.left), std::min(all.top, box.top),
                                 std::max(all.right, box.right), std::max(all.bottom, box.bottom)}
                      : box;
            any = true;
        }
        pen += g.advanceX;
    }
    return all;
}

RECT GrowCharBox(const GlyphBox& box, double pen, const RECT& margins, int side)
{
    return {static_cast<LONG>(std::floor(pen + box.left)) - margins.left - side,
            static_cast<LONG>(std::floor(box.top)) - margins.top,
            static_cast<LONG>(std::ceil(pen + box.right)) + margins.right + side,
            static_cast<LONG>(std::ceil(box.bottom)) + margins.bottom};
}
} // namespace

GlyphBox CTlString::CharBox(size_t i) const
{
    const std::vector<ShapedGlyph>& glyphs = m_placed[i].glyphs;
    GlyphBox box = RunCharInk(m_pLabelFont.get(), glyphs);
    if (BoxesByCells())
    {
        // The cell: from the character's start to its glyphs' advance, in
        // whole units as the run adds it up.
        double advance = 0;
        for (const ShapedGlyph& g : glyphs)
            advance += g.advanceX;
        box.left = 0;
        box.right = static_cast<double>(std::llround(advance));
    }
    return box;
}

RECT CTlString::GetCharBox(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_placed.size()))
        return {0, 0, 0, 0};
    double pen = 0;
    for (int i = 0; i < index && i < static_cast<int>(m_charAdvances.size()); ++i)
        pen += m_charAdvances[static_cast<size_t>(i)];
    const RECT margins = GetEffectMargins(std::max(6, m_nEffectUnit));
    return GrowCharBox(CharBox(static_cast<size_t>(index)), pen, margins, 4);
}

RECT CTlString::GetExtent()
{
    Measure();
    if (IsSingleByteVertical())
    {
        const long long length = static_cast<long long>(GetSize()) * m_textMetrics.height;
        return {0, 0, static_cast<LONG>(std::min<long long>(length, 1LL << 28)),
                m_textMetrics.maxCharWidth};
    }
    const RECT margins = GetEffectMargins(std::max(6, m_nEffectUnit));
    RECT extent{0, 0, 0, 0};
    bool any = false;
    double pen = 0;
    for (size_t i = 0; i < m_placed.size(); ++i)
    {
        if (!m_placed[i].glyphs.empty())
        {
            const RECT box = GrowCharBox(CharBox(i), pen, margins, 0);
            extent =
                any ? RECT{std::min(extent.left, box.left), std::min(extent.top, box.top),
                           std::max(extent.right, box.right), std::max(extent.bottom, box.bottom)}
                    : box;
            any = true;
        }
        if (i < m_charAdvances.size())
            pen += m_charAdvances[i];
    }
    extent.right += 8;
    return extent;
}

bool CTlString::HasVisibleText() const
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
    {
        const WORD c = GetAt(i);
        if (!IsSpace(c) && c != 13)
            return true;
    }
    return false;
}

int CTlString::ClampPixelUnit(int value)
{
    return std::clamp(value, 1, 64);
}

int CTlString::FontPixelUnit()
{
    // Read once: the tolerance holds for the whole run of the program.
    static const int unit = []
    {
        CWinApp* app = AfxGetApp();
        return ClampPixelUnit(
            app ? static_cast<int>(app->GetProfileInt("Font", "FontPixelUnit", 64)) : 64);
    }();
    return unit;
}

void CTlString::AdjustWidthForAspect(const CDC* dc, UINT flags, LOGFONT& font)
{
    if (dc == nullptr || (flags & 0x20) == 0 || font.lfWidth == 0)
        return;
    const CSize vp = dc->GetViewportExt();
    if (vp.cx == vp.cy || vp.cy == 0)
        return;
    font.lfWidth = static_cast<LONG>(static_cast<long long>(font.lfWidth) * vp.cx / vp.cy);
}

void CTlString::AspectScale(const CDC* dc, UINT flags, double& sx, double& sy) const
{
    sx = sy = 1;
    if (dc == nullptr || (flags & 0x20) == 0 || m_nAspectCorrection == 0)
        return;
    const CSize vp = dc->GetViewportExt();
    const long long ax = std::llabs(vp.cx);
    const long long ay = std::llabs(vp.cy);
    if (ax == ay)
        return;
    const double scale = (1000.0 + m_nAspectCorrection) / 1000.0;
    (ax > ay ? sx : sy) = scale;
}
