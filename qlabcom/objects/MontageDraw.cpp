// The montage drawn: each part one character of the face fonts, placed and
// sized into its region of the face, in the fixed drawing order.
#include "objects/MontageObj.h"

#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "objects/LogicalCairo.h"
#include "objects/PicturePlaceholder.h"
#include "text/FontLibrary.h"
#include "text/LabelFont.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
struct MontagePart
{
    int font;
    int first;
    int flags;
};
// Per part: its face font's number, its first character and its drawing
// flags (1 underlaid, 2 keeps the current colour, 8 centred on its ink).
constexpr MontagePart kMontageParts[MontageSettings::kParts] = {
    {1, 191, 0x29}, {3, 128, 0x2A}, {3, 33, 0x2A},  {2, 33, 0x4E}, {2, 128, 0x14},
    {4, 128, 0x14}, {2, 241, 0x01}, {4, 241, 0x01}, {1, 33, 0x44}, {4, 33, 0x44},
    {1, 76, 0x4A},  {2, 103, 0x48}, {4, 109, 0x00},
};
constexpr int kDrawOrder[] = {1, 6, 7, 0, 10, 2, 11, 3, 8, 9, 4, 5, 12};
constexpr int kFrame = 400;

void FaceName(int number, char (&name)[LF_FACESIZE])
{
    std::snprintf(name, sizeof name, "HN Face J%d", number);
}

LOGFONT FaceRequest(int number, int height, int width, int rotation)
{
    LOGFONT lf{};
    FaceName(number, lf.lfFaceName);
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = 400;
    lf.lfCharSet = 2;
    lf.lfClipPrecision = 128;
    lf.lfQuality = 3;
    lf.lfPitchAndFamily = 2;
    if (rotation != 0)
        lf.lfEscapement = lf.lfOrientation = 3600 - 10 * rotation;
    return lf;
}

} // namespace

bool CMontageObj::IsFaceFontInstalled(int number)
{
    const LOGFONT request = FaceRequest(number, 100, 0, 0);
    const std::shared_ptr<FontFile> file = CFontLibrary::Get().Match(request);
    return file && strcasecmp(file->family.c_str(), request.lfFaceName) == 0;
}

bool CMontageObj::AreFaceFontsInstalled()
{
    for (int number = 1; number <= 4; ++number)
        if (IsFaceFontInstalled(number))
            return true;
    return false;
}

void CMontageObj::Draw(CDC* dc, UINT flags)
{
    const CRect rect = GetNormalRect();
    cairo_t* cr = dc ? dc->GetCairoContext() : nullptr;
    const bool any = AreFaceFontsInstalled();
    if (m_bChanged)
    {
        // Emptied: the empty picture.
        DrawPicturePlaceholder(dc, rect);
        CTlObj::Draw(dc, flags);
        return;
    }
    // Without a face font to draw the parts with, only the frame shows.
    if (any && cr != nullptr && !rect.IsRectEmpty())
    {
        cairo_save(cr);
        TransformToLogical(dc, cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        // Every part is drawn, also one whose own face is missing: the
        // font system stands another in for it.
        for (const int part : kDrawOrder)
            DrawPart(dc, cr, part, rect);
        cairo_restore(cr);
    }
    CTlObj::Draw(dc, flags);
}

void CMontageObj::DrawPart(CDC* dc, cairo_t* cr, int part, const CRect& rect) const
{
    const int number = m_settings.partNumbers[static_cast<size_t>(part)];
    const MontagePart& info = kMontageParts[part];
    if (number <= 0)
        return;
    const int code = info.first + number - 1;
    if (code > 255)
        return;
    // The region turned with the object about the face's centre (quarter
    // turns), then laid onto the object's rectangle.
    const int rotation = ((m_nRotation % 360) + 360) % 360;
    const CRect turned(TurnRect(m_settings.regions[static_cast<size_t>(part)],
                                POINT{kFrame / 2, kFrame / 2}, rotation));
    const CRect region(MulDiv(turned.left, rect.Width(), kFrame) + rect.left,
                       MulDiv(turned.top, rect.Height(), kFrame) + rect.top,
                       MulDiv(turned.right, rect.Width(), kFrame) + rect.left,
                       MulDiv(turned.bottom, rect.Height(), kFrame) + rect.top);
    const int q = ((rotation + 45) / 90) % 4;
    const bool across = q == 1 || q == 3;
    const int along = across ? region.Height() : region.Width();
    const int height = across ? region.Width() : region.Height();
    POINT corners[2] = {{region.left, region.top}, {region.right, region.bottom}};
    dc->LPtoDP(corners, 2);
    if (std::abs(corners[1].x - corners[0].x) < 3 || std::abs(corners[1].y - corners[0].y) < 3)
        return;
    const double pixelsPerUnit =
        region.Width() > 0 ? std::abs(corners[1].x - corners[0].x) / double(region.Width()) : 1;
    // The anchor is the middle of the character cell's top edge, wherever
    // the turn puts it.
    double ax = region.left + region.Width() / 2.0;
    double ay = region.top;
    switch (q)
    {
    case 1:
        ax = region.right, ay = region.top + region.Height() / 2.0;
        break;
    case 2:
        ay = region.bottom;
        break;
    case 3:
        ax = region.left, ay = region.top + region.Height() / 2.0;
        break;
    default:
        break;
    }
    // Sized twice: once at the region's height to learn the character's
    // advance and the face's ascent, then so that the advance fills the
    // region's width and the ascent its height.
    const std::u32string text(1, static_cast<char32_t>(0xF000 + code));
    const std::shared_ptr<CLabelFont> probe =
        CLabelFont::Create(FaceRequest(info.font, std::max(1, height), 0, rotation));
    if (!probe)
        return;
    double probeAdvance = 0;
    for (const ShapedGlyph& g : probe->Shape(text))
        probeAdvance += g.advanceX;
    const LabelFontMetrics& tm = probe->GetMetrics();
    if (probeAdvance <= 0 || tm.ascent <= 0)
        return;
    const int width =
        std::max(1, static_cast<int>(std::lround(along * tm.aveCharWidth / probeAdvance)));
    const int cell = std::max(1, MulDiv(height, tm.height, tm.ascent));
    const std::shared_ptr<CLabelFont> font =
        CLabelFont::Create(FaceRequest(info.font, cell, width, rotation));
    if (!font)
        return;
    const LabelFontMetrics& fm = font->GetMetrics();
    const double turn = rotation * 3.14159265358979323846 / 180.0;
    const double ux = std::cos(turn);
    const double uy = std::sin(turn);
    // Only the part's own character is cut at the object's rectangle; the
    // underlay beneath it is not.
    const auto drawCode = [&](int c, COLORREF color, bool clipped = false)
    {
        const std::vector<ShapedGlyph> glyphs =
            font->Shape(std::u32string(1, static_cast<char32_t>(0xF000 + (c & 0xFF))));
        double advance = 0;
        for (const ShapedGlyph& g : glyphs)
            advance += g.advanceX;
        double x = ax;
        double y = ay;
        // From the cell's top centre to the glyph's origin on its baseline.
        x += -ux * advance / 2 - uy * fm.ascent;
        y += -uy * advance / 2 + ux * fm.ascent;
        cairo_save(cr);
        if (clipped)
        {
            cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
            cairo_clip(cr);
        }
        cairo_new_path(cr);
        font->AppendPath(cr, glyphs, x, y);
        cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                             GetBValue(color) / 255.0);
        cairo_fill(cr);
        cairo_restore(cr);
    };
    if (info.flags & 8)
    {
        // The anchor moves by half the difference of the part character's
        // right and left bearings; every character drawn there moves with it.
        const std::vector<ShapedGlyph> glyphs =
            font->Shape(std::u32string(1, static_cast<char32_t>(0xF000 + code)));
        if (!glyphs.empty())
        {
            double advance = 0;
            for (const ShapedGlyph& g : glyphs)
                advance += g.advanceX;
            const GlyphBox box = font->GetGlyphBox(glyphs.front().glyph);
            const double half = ((advance - box.right) - box.left) / 2;
            if (part != 1 || std::abs(half * pixelsPerUnit) <= 2)
                (rotation % 180 > 44 ? ay : ax) += half;
        }
    }
    const COLORREF pen = m_logpen.lopnColor;
    const COLORREF ink = (info.flags & 2) ? dc->GetTextColor() : pen;
    if (info.flags & 1)
    {
        // Underlaid in the background colour, so that parts drawn before do
        // not show through.
        if (part == 0)
        {
            drawCode('}', m_crBack);
            if (m_settings.effects[1] != 0)
                drawCode('~', pen);
        }
        drawCode(code + (part == 0 ? 193 : 242), m_crBack);
        if (part == 0 && m_settings.effects[2] != 0)
            drawCode(m_settings.effects[2] + 118, ink);
    }
    drawCode(code, ink, true);
}
