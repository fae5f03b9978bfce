/*
 * Draws one character of a symbol font stretched over the object's rectangle. Measure makes a
 * probe font as tall as the rectangle, or as wide when turned a quarter, and reads its metrics and
 * the glyph's ink through MeasureInk. It then scales height and width so the ink spans the
 * rectangle, and measures the bearing again at the final size to shift the start point. Draw
 * passes that layout to TextOut and puts back every context setting it changed; replaced data
 * draws the picture placeholder instead.
 */
#include "objects/SymbolObj.h"
#include "objects/ObjectStrings.h"

#include "base/Archive.h"
#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "objects/PicturePlaceholder.h"
#include "objects/RecordIo.h"
#include "text/LabelFont.h"
#include "text/TextCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

IMPLEMENT_SERIAL(CSymbolObj, CTlObj, 0)

namespace
{
// The glyph's size scaled to the rectangle: a font whose metrics came back
// small for a huge rectangle would ask for more than a LONG holds.
LONG HeldFontSize(double size)
{
    constexpr double kMost = labelrecord::kLargestCoordinate;
    // The value is clamped as a double before the cast, so the conversion never goes out of range.
    return static_cast<LONG>(std::clamp(size, -kMost, kMost));
}
} // namespace

void CSymbolObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        // A block length of 4 follows, then four zero bytes. Loading skips such a block by its
        // length, and records before version 120 have none.
        ar << kRecordVersion << m_dwCode << m_strFace << DWORD{4} << DWORD{0};
        return;
    }
    const WORD version = LoadWord(ar);
    m_dwCode = LoadDword(ar);
    ar >> m_strFace;
    if (version >= 120)
        Skip(ar, LoadCheckedLength(ar));
}

CSymbolObj::Layout CSymbolObj::Measure(CDC* dc) const
{
    const CRect r = GetNormalRect();
    const int W = r.Width();
    const int H = r.Height();
    const bool upright = m_nRotation == 0 || m_nRotation == 180;
    // Only the code's low byte is measured and drawn.
    const CString character(static_cast<char>(m_dwCode & 0xFF));

    LOGFONT lf{};
    lf.lfCharSet = SYMBOL_CHARSET;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", static_cast<LPCTSTR>(m_strFace));
    // A negative height asks for the character height. Turned a quarter, the glyph's height lies
    // along the rectangle's width.
    lf.lfHeight = upright ? -H : -W;
    CFont probe;
    probe.CreateFontIndirect(&lf);
    CFont* old = dc->SelectObject(&probe);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    // The black box from the glyph's outline; a glyph without one (a
    // space) counts by its advance.
    const BYTE code = static_cast<BYTE>(m_dwCode & 0xFF);
    const Ink ink = MeasureInk(lf, code);
    const int blackBox = ink.found ? ink.width : static_cast<int>(dc->GetTextExtent(character).cx);
    dc->SelectObject(old);
    // Ink narrower than 2 counts as 1, which keeps the width division below finite.
    const int b = blackBox < 2 ? 1 : blackBox;
    const int tmHeight = std::max<int>(1, tm.tmHeight);
    const CSize vp = dc->GetViewportExt();
    // The viewport's x-to-y aspect, or 1 when the y extent is 0.
    const double aspect = vp.cy != 0 ? static_cast<double>(vp.cx) / vp.cy : 1.0;

    Layout layout;
    layout.font = lf;
    if (upright)
    {
        // The height is rescaled so the full cell height fills H: H = 1000, lfHeight = -1000 and
        // tmHeight = 1200 give -833.
        layout.font.lfHeight = HeldFontSize(static_cast<double>(H) * lf.lfHeight / tmHeight);
        // The average width is chosen so the ink spans W: W = 600, average width 500 and ink 400
        // give 750, then times the aspect.
        layout.font.lfWidth = HeldFontSize(static_cast<double>(W) * tm.tmAveCharWidth / b * aspect);
    }
    else
    {
        layout.font.lfWidth = HeldFontSize(static_cast<double>(H) * tm.tmAveCharWidth / b);
        layout.font.lfHeight =
            HeldFontSize(static_cast<double>(W) * lf.lfHeight / tmHeight * aspect);
    }
    // The bearing measured again at the final size, stretched as the
    // context stretches the face to the set width.
    LOGFONT natural = layout.font;
    // Width 0 gives the face's natural width at the final height, which the bearing is measured
    // against.
    natural.lfWidth = 0;
    const Ink again = MeasureInk(natural, code);
    CFont sized;
    sized.CreateFontIndirect(&natural);
    old = dc->SelectObject(&sized);
    TEXTMETRIC naturalTm{};
    dc->GetTextMetrics(&naturalTm);
    dc->SelectObject(old);
    // The natural bearing is stretched by the set width over the natural average width; a glyph
    // with no ink gets no shift.
    double bearing = again.found ? static_cast<double>(again.bearing) * layout.font.lfWidth /
                                       std::max<LONG>(1, naturalTm.tmAveCharWidth)
                                 : 0;
    if (!upright && vp.cx != vp.cy)
        bearing *= aspect;
    // The angle is in tenths of a degree, so rotation 90 gives 2700.
    layout.font.lfEscapement = layout.font.lfOrientation = (3600 - m_nRotation * 10) % 3600;
    layout.bearing = static_cast<int>(HeldFontSize(bearing));
    // The start is the rotated top-left corner moved back by the bearing, so the ink, not the
    // advance box, begins at the rectangle's edge.
    switch (m_nRotation)
    {
    case 90:
        layout.start = {r.right, r.top - layout.bearing};
        break;
    case 180:
        layout.start = {r.right + layout.bearing, r.bottom};
        break;
    case 270:
        layout.start = {r.left, r.bottom + layout.bearing};
        break;
    default:
        layout.start = {r.left - layout.bearing, r.top};
        break;
    }
    return layout;
}

void CSymbolObj::Draw(CDC* dc, UINT flags)
{
    const CRect r = GetNormalRect();
    if (m_bChanged)
    {
        // Replaced data shows the picture every other object shows for
        // a picture it cannot draw.
        DrawPicturePlaceholder(dc, r);
        CTlObj::Draw(dc, flags);
        return;
    }
    // An empty rectangle skips the character and draws only what the base class draws.
    if (!r.IsRectEmpty())
    {
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        Layout layout = Measure(dc);
        // Flag 0x20 turns antialiasing off. Flag 0x40 keeps the context's current text colour
        // instead of the brush colour.
        if (flags & 0x20)
            layout.font.lfQuality = NONANTIALIASED_QUALITY;
        CFont font;
        font.CreateFontIndirect(&layout.font);
        CFont* old = dc->SelectObject(&font);
        const COLORREF colour = (flags & 0x40) ? dc->GetTextColor() : m_logbrush.lbColor;
        const COLORREF oldColour = dc->SetTextColor(colour);
        // Top-left alignment matches the start point that Measure worked out.
        const UINT oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
        dc->TextOut(layout.start.x, layout.start.y, CString(static_cast<char>(m_dwCode & 0xFF)));
        dc->SetTextAlign(oldAlign);
        dc->SetTextColor(oldColour);
        dc->SelectObject(old);
        dc->SetBkMode(oldMode);
    }
    CTlObj::Draw(dc, flags);
}

CSymbolObj::Ink CSymbolObj::MeasureInk(const LOGFONT& font, BYTE code)
{
    const std::shared_ptr<CLabelFont> face = CLabelFont::Create(font);
    // A face that cannot be made reports no ink, so Measure falls back to the advance.
    if (!face)
        return {};
    const std::vector<ShapedGlyph> glyphs =
        face->Shape(textcodes::ToUnicode({code}, SYMBOL_CHARSET));
    // A code the face has no glyph for has no black box of its own.
    if (glyphs.empty() || glyphs[0].glyph == 0)
        return {};
    const GlyphBox box = face->GetGlyphBox(glyphs[0].glyph);
    if (box.IsEmpty())
        return {};
    Ink ink;
    ink.found = true;
    // Both values are rounded outward: the bearing down, the width up.
    ink.bearing = static_cast<int>(HeldFontSize(std::floor(glyphs[0].offsetX + box.left)));
    ink.width = static_cast<int>(HeldFontSize(std::ceil(box.right - box.left)));
    return ink;
}

int CSymbolObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 5:
        if (out != nullptr)
            *static_cast<RECT*>(out) = GetNormalRect();
        return 1;
    case 17:
    case 26:
        return 1;
    case 22:
        return 85;
    case 23:
        return m_bChanged ? 2 : CTlObj::QueryState(code, arg, out);
    case 31:
        return 1025;
    default:
        return CTlObj::QueryState(code, arg, out);
    }
}

CString CSymbolObj::GetTypeName() const
{
    return objectstrings::Load(objectstrings::kSymbol);
}
