// CDC: text.

#include "gdi/DC.h"

#include "gdi/DeviceContext.h"
#include "gdi/DrawTextLayout.h"
#include "gdi/FontHandle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{

// The font's escapement is in tenths of a degree, so 900 becomes 900·π/1800 = π/2 radians.
constexpr double kTenthsOfDegreeToRadians = M_PI / 1800.0;

// The selected font at its size on the device.
CTextRenderer::Font DeviceFont(const CDeviceContext& device, double* cellHeight = nullptr)
{
    const DCState& state = device.State();
    const LOGFONT& lf = state.font->GetLogFont();
    const CFontFace& face = state.font->GetFace();
    const double scaleY = std::abs(state.mapping.ScaleY());
    const double height = lf.lfHeight * scaleY;
    CTextRenderer::Font font;
    font.face = &face;
    font.em = face.EmForHeight(height);
    if (lf.lfWidth != 0)
    {
        const double natural = font.em * face.GetAverageCharWidth();
        const double wanted = std::abs(lf.lfWidth * state.mapping.ScaleX());
        if (natural > 0)
            font.xScale = wanted / natural;
    }
    font.underline = lf.lfUnderline != 0;
    font.strikeOut = lf.lfStrikeOut != 0;
    if (cellHeight != nullptr)
        *cellHeight = height > 0 ? height : 0;
    return font;
}

double Escapement(const CDeviceContext& device)
{
    return device.State().font->GetLogFont().lfEscapement * kTenthsOfDegreeToRadians;
}

// Replaces the current path and source, then fills the four corners in order as a closed polygon
// in the opaque RGB of the colour.
void FillQuad(cairo_t* cr, const double (&x)[4], const double (&y)[4], COLORREF color)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x[0], y[0]);
    for (int i = 1; i < 4; ++i)
        cairo_line_to(cr, x[i], y[i]);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                         GetBValue(color) / 255.0);
    cairo_fill(cr);
}

// Draws one line of text whose reference point (by the alignment flags) is
// the device point (x, y); answers its advance in device pixels.
double DrawLine(CDeviceContext& device, double x, double y, UINT align, std::string_view text,
                int underline, const int* widths, bool opaque)
{
    CTextRenderer& renderer = device.Text();
    double cell = 0;
    const CTextRenderer::Font font = DeviceFont(device, &cell);
    const CTextRenderer::Metrics metrics = renderer.GetMetrics(font, cell);
    const DCState& state = device.State();
    const double angle = Escapement(device);
    // At angle 0, u = (1, 0) and v = (0, 1). Because Cairo's y grows downward, uy is negated, so a
    // positive escapement tilts the baseline upward on screen.
    const double ux = std::cos(angle), uy = -std::sin(angle); // along the baseline
    const double vx = std::sin(angle), vy = std::cos(angle);  // down the glyphs

    // Advances: the given widths (device pixels), or the text's own.
    std::vector<double> advances;
    double width = 0;
    // The given widths are logical units, one per character, so the array must hold at least
    // text.size() entries. Each is scaled by |ScaleX|, and their sum becomes the line width
    // instead of the measured width.
    if (widths != nullptr)
    {
        const double scale = std::abs(state.mapping.ScaleX());
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            advances.push_back(widths[i] * scale);
            width += advances.back();
        }
    }
    else
        width = renderer.MeasureWidth(font, text);

    double along = 0;
    switch (align & TA_CENTER)
    {
    case TA_CENTER:
        along = -width / 2;
        break;
    case TA_RIGHT:
        along = -width;
        break;
    default:
        break;
    }
    double down = 0;
    // TA_BASELINE leaves the point on the baseline. TA_BOTTOM lifts the baseline by the descent.
    // TA_TOP, the default, drops it by the ascent so the glyph tops meet the point.
    switch (align & TA_BASELINE)
    {
    case TA_BASELINE:
        break;
    case TA_BOTTOM:
        down = -metrics.descent;
        break;
    default:
        down = metrics.ascent;
        break;
    }
    // (bx, by) is the start of the baseline after both shifts, measured along the rotated axes.
    const double bx = x + along * ux + down * vx;
    const double by = y + along * uy + down * vy;
    cairo_t* cr = device.Cairo();
    // The background spans from the ascent above the baseline to the descent below it over the
    // full width, turned with the text.
    if (opaque && width > 0)
    {
        const double up = metrics.ascent, below = metrics.descent;
        const double qx[4] = {bx - up * vx, bx - up * vx + width * ux, bx + below * vx + width * ux,
                              bx + below * vx};
        const double qy[4] = {by - up * vy, by - up * vy + width * uy, by + below * vy + width * uy,
                              by + below * vy};
        FillQuad(cr, qx, qy, device.MapColor(state.bkColor));
    }
    const COLORREF color = device.MapColor(state.textColor);
    if (widths == nullptr)
        renderer.Draw(cr, font, text, bx, by, angle, color, underline);
    else
    {
        double offset = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            renderer.Draw(cr, font, text.substr(i, 1), bx + offset * ux, by + offset * uy, angle,
                          color, static_cast<int>(i) == underline ? 0 : -1);
            offset += advances[i];
        }
    }
    // The result is the raw advance, without the alignment shift, so callers can move the current
    // position by it.
    return width;
}

} // namespace

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    return TextOut(x, y, text.GetString(), text.GetLength());
}

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count)
{
    // A negative count is treated as empty text.
    return ExtTextOut(x, y, 0, nullptr, text, count < 0 ? 0 : count, nullptr);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text,
                     const int* widths)
{
    return ExtTextOut(x, y, options, rect, text.GetString(), text.GetLength(), widths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count,
                     const int* widths)
{
    if (!Has())
        return FALSE;
    CDeviceContext& device = Device();
    DCState& state = device.State();
    device.BeginDraw();
    cairo_t* cr = device.Cairo();
    RECT box{0, 0, 0, 0};
    if (rect != nullptr)
        box = state.mapping.ToDeviceRect(rect->left, rect->top, rect->right, rect->bottom);
    // The opaque rectangle is filled only when it is non-empty after mapping to device pixels, and
    // it is filled even when there is no text.
    if (rect != nullptr && (options & ETO_OPAQUE) && box.right > box.left && box.bottom > box.top)
    {
        const double qx[4] = {double(box.left), double(box.right), double(box.right),
                              double(box.left)};
        const double qy[4] = {double(box.top), double(box.top), double(box.bottom),
                              double(box.bottom)};
        FillQuad(cr, qx, qy, device.MapColor(state.bkColor));
    }
    // With empty text only the rectangle is painted, and the current position stays where it is.
    if (text == nullptr || count == 0)
        return TRUE;
    const std::string_view line(text, count);
    const bool updateCp = (state.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP set, x and y are ignored and drawing starts from the current position.
    const POINT reference = updateCp ? state.position : POINT{x, y};
    const POINT p = state.mapping.LPtoDP(reference);
    const bool clipped = rect != nullptr && (options & ETO_CLIPPED);
    // The clip is wrapped in save/restore so it does not outlive this call; the restore after
    // drawing must stay paired with this save.
    if (clipped)
    {
        cairo_save(cr);
        cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
        cairo_clip(cr);
    }
    // With an opaque rectangle the background is already painted.
    const bool opaque = state.bkMode == OPAQUE && !(rect != nullptr && (options & ETO_OPAQUE));
    const double advance = DrawLine(device, p.x, p.y, state.textAlign, line, -1, widths, opaque);
    if (clipped)
        cairo_restore(cr);
    if (updateCp)
    {
        // The current position moves along the baseline by the advance.
        const double angle = Escapement(device);
        // The device advance is converted back to logical units by the signed scale, so a flipped
        // axis moves the position the right way. For example, 30 pixels at angle 0 and ScaleX 2
        // gives dx 15.
        const double dx = advance * std::cos(angle) / state.mapping.ScaleX();
        const double dy = -advance * std::sin(angle) / state.mapping.ScaleY();
        // Left-aligned text moves the position forward and right-aligned text moves it back.
        // Centred text leaves it unchanged.
        if ((state.textAlign & TA_CENTER) == TA_LEFT)
            state.position = {static_cast<LONG>(std::lround(reference.x + dx)),
                              static_cast<LONG>(std::lround(reference.y + dy))};
        else if ((state.textAlign & TA_CENTER) == TA_RIGHT)
            state.position = {static_cast<LONG>(std::lround(reference.x - dx)),
                              static_cast<LONG>(std::lround(reference.y - dy))};
    }
    return TRUE;
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format)
{
    return DrawText(text.GetString(), text.GetLength(), rect, format);
}

int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format)
{
    if (!Has() || rect == nullptr || text == nullptr)
        return 0;
    // A negative count means the text runs to its terminating NUL.
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    CDeviceContext& device = Device();
    DCState& state = device.State();
    CTextRenderer& renderer = device.Text();
    double cell = 0;
    const CTextRenderer::Font font = DeviceFont(device, &cell);
    const CTextRenderer::Metrics metrics = renderer.GetMetrics(font, cell);
    // External leading is added to each line only when DT_EXTERNALLEADING is set.
    const int lineHeight =
        metrics.height + ((format & DT_EXTERNALLEADING) ? metrics.externalLeading : 0);

    const POINT corner1 = state.mapping.LPtoDP({rect->left, rect->top});
    const POINT corner2 = state.mapping.LPtoDP({rect->right, rect->bottom});
    // The mapped corners are reordered so the box stays well formed when the mapping flips an
    // axis.
    const RECT box{std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y),
                   std::max(corner1.x, corner2.x), std::max(corner1.y, corner2.y)};
    const double width = box.right - box.left;
    // The layout breaks the text into lines by the format flags and the box width, measuring each
    // piece with the current device font.
    const auto lines =
        CDrawTextLayout::Layout(std::string_view(text, count), format, width,
                                [&](std::string_view s) { return renderer.MeasureWidth(font, s); });
    const int total = lineHeight * static_cast<int>(lines.size());
    const bool single = (format & DT_SINGLELINE) != 0;
    double top = box.top;
    if (single && (format & DT_VCENTER))
        top = box.top + (box.bottom - box.top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = box.bottom - lineHeight;
    const double scaleY = std::abs(state.mapping.ScaleY());

    // DT_CALCRECT only resizes rect and never draws. Subtracting 1e-9 before the ceiling stops
    // rounding error from adding a pixel: 40/2 computed as 20.0000000004 still gives 20.
    if (format & DT_CALCRECT)
    {
        double widest = 0;
        for (const auto& line : lines)
            widest = std::max(widest, line.width);
        // The rectangle grows or shrinks from its top left corner.
        const double signX = state.mapping.ScaleX() < 0 ? -1 : 1;
        const double signY = state.mapping.ScaleY() < 0 ? -1 : 1;
        const double scaleX = std::abs(state.mapping.ScaleX());
        rect->right = rect->left + static_cast<LONG>(std::ceil(widest / scaleX - 1e-9)) *
                                       static_cast<LONG>(signX);
        rect->bottom =
            rect->top + static_cast<LONG>(std::lround(total / scaleY)) * static_cast<LONG>(signY);
        // The reported height is the total of all lines, ignoring any vertical offset.
        return static_cast<int>(std::lround(total / scaleY));
    }

    device.BeginDraw();
    cairo_t* cr = device.Cairo();
    // The text is clipped to the box unless DT_NOCLIP is given.
    const bool clip = !(format & DT_NOCLIP);
    if (clip)
    {
        cairo_save(cr);
        cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
        cairo_clip(cr);
    }
    double y = top;
    for (const auto& line : lines)
    {
        double x = box.left;
        // Each line is aligned on its own within the box width.
        if (format & DT_CENTER)
            x = box.left + (width - line.width) / 2;
        else if (format & DT_RIGHT)
            x = box.right - line.width;
        // Whole pixels, as GDI places text.
        DrawLine(device, std::floor(x), std::floor(y), TA_LEFT | TA_TOP, line.text, line.underline,
                 nullptr, state.bkMode == OPAQUE);
        y += lineHeight;
    }
    if (clip)
        cairo_restore(cr);
    const double bottom = top - box.top + total;
    return static_cast<int>(std::lround(bottom / scaleY));
}

CSize CDC::GetTextExtent(const CString& text) const
{
    return GetTextExtent(text.GetString(), text.GetLength());
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const
{
    SIZE size{0, 0};
    // The success flag is dropped, so without a device the extent is 0 × 0.
    GetTextExtentPoint32(text, count, &size);
    return CSize(size);
}

BOOL CDC::GetTextExtentPoint32(LPCTSTR text, int count, SIZE* size) const
{
    if (!Has() || size == nullptr)
        return FALSE;
    CDeviceContext& device = *m_device;
    const DCState& state = device.State();
    CTextRenderer& renderer = device.Text();
    double cell = 0;
    const CTextRenderer::Font font = DeviceFont(device, &cell);
    const CTextRenderer::Metrics metrics = renderer.GetMetrics(font, cell);
    // The height is always the font height, even when the text is empty, null or has a count of 0
    // or less; only the width drops to 0.
    const double width = (text == nullptr || count <= 0)
                             ? 0
                             : renderer.MeasureWidth(font, std::string_view(text, count));
    // Device pixels are divided by the absolute scale and rounded to whole logical units.
    size->cx = static_cast<LONG>(std::lround(width / std::abs(state.mapping.ScaleX())));
    size->cy = static_cast<LONG>(std::lround(metrics.height / std::abs(state.mapping.ScaleY())));
    return TRUE;
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const
{
    if (!Has() || metrics == nullptr)
        return FALSE;
    CDeviceContext& device = *m_device;
    const DCState& state = device.State();
    double cell = 0;
    const CTextRenderer::Font font = DeviceFont(device, &cell);
    const CTextRenderer::Metrics m = device.Text().GetMetrics(font, cell);
    const double sx = std::abs(state.mapping.ScaleX());
    const double sy = std::abs(state.mapping.ScaleY());
    // Each metric is rounded from device to logical units on its own. The descent is derived from
    // the rounded height and ascent, so the two still add up to tmHeight.
    auto vertical = [&](int v) { return static_cast<LONG>(std::lround(v / sy)); };
    auto horizontal = [&](int v) { return static_cast<LONG>(std::lround(v / sx)); };
    const LOGFONT& lf = state.font->GetLogFont();
    *metrics = TEXTMETRIC{};
    metrics->tmHeight = vertical(m.height);
    metrics->tmAscent = vertical(m.ascent);
    metrics->tmDescent = metrics->tmHeight - metrics->tmAscent;
    metrics->tmInternalLeading = vertical(m.internalLeading);
    metrics->tmExternalLeading = vertical(m.externalLeading);
    metrics->tmAveCharWidth = horizontal(m.averageCharWidth);
    metrics->tmMaxCharWidth = horizontal(m.maxCharWidth);
    // A weight of 0 or less is reported as FW_NORMAL.
    metrics->tmWeight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
    metrics->tmDigitizedAspectX = device.GetCaps().logPixelsX;
    metrics->tmDigitizedAspectY = device.GetCaps().logPixelsY;
    // These character-range values are fixed and do not depend on the font.
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = 0x1F;
    metrics->tmBreakChar = 0x20;
    metrics->tmItalic = lf.lfItalic;
    metrics->tmUnderlined = lf.lfUnderline;
    metrics->tmStruckOut = lf.lfStrikeOut;
    // Low bit set: a variable pitch; 4: an outline (TrueType-like) font.
    const bool fixed = (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH ||
                       font.face->GetFamily().rfind("Liberation Mono", 0) == 0 ||
                       font.face->GetFamily().find(",Liberation Mono") != std::string::npos;
    metrics->tmPitchAndFamily =
        static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | (fixed ? 0 : 1) | 0x02 | 0x04);
    metrics->tmCharSet = lf.lfCharSet;
    return TRUE;
}

int CDC::GetTextFace(int count, LPTSTR faceName) const
{
    if (!Has())
        return 0;
    // The face name is read from the LOGFONT and bounded to LF_FACESIZE - 1 characters.
    const LOGFONT& lf = m_device->State().font->GetLogFont();
    const int length = static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE - 1));
    // A null buffer asks for the size needed, including the terminator.
    if (faceName == nullptr)
        return length + 1;
    if (count <= 0)
        return 0;
    // At most count - 1 characters are copied, plus a terminator, and the copied length is
    // returned. "Arial" with count 3 gives "Ar" and returns 2.
    const int n = std::min(length, count - 1);
    std::memcpy(faceName, lf.lfFaceName, n);
    faceName[n] = '\0';
    return n;
}
