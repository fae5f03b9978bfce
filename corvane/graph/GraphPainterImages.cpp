// The images display: the pit-depth measurement pictures four to a row
// with their captions, turned sideways on paper. Drawn with Cairo and
// Pango on the context's target, as the pictures need scaling with a good
// filter and a turned frame.

#include "document/CorvaneDoc.h"
#include "graph/GraphConstants.h"
#include "graph/GraphPainter.h"
#include "forms/records/QDMeasurement.h"
#include "gdi/DC.h"
#include "gdi/Dib.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageFile.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <memory>

namespace
{

using graphdraw::kCellsPerRow;
constexpr int kMinRows = 3;
constexpr int kFewRows = 2;
// A cell loses 1% of its length on each side, and rows are spaced by 2% of their share of the
// area.
constexpr double kCellMarginFraction = 0.01;
constexpr double kRowGapFraction = 0.02;
constexpr double kScreenCaptionPixels = 10.0;
constexpr double kPaperCaptionInches = 0.1;

struct SurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct LayoutDeleter
{
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};

// These set the placeholder's size, grey level and text size; its text wraps at 640 − 2 × 32 = 576
// pixels.
constexpr int kPlaceholderWidth = 640;
constexpr int kPlaceholderHeight = 480;
constexpr double kPlaceholderGrey = 0.75;
constexpr double kPlaceholderTextPixels = 40.0;
constexpr int kPlaceholderMargin = 32;

// The picture as a surface; null, with the reason in `why`, when its bytes
// do not decode (damaged, or no JPEG library to read them).
SurfacePtr DecodePicture(const CQDMeasurement& measurement, CString& why)
{
    // A null or empty picture returns null without setting why.
    auto picture = measurement.GetPicture();
    if (!picture)
        picture = measurement.GetUndecodedPicture();
    if (!picture || picture->empty())
        return nullptr;
    const std::unique_ptr<CDib> dib = CImageFile::LoadBytes(picture->data(), picture->size(), why);
    // A zero-sized result fails too; LoadBytes' own reason is kept when it gave one.
    if (!dib || dib->GetWidth() <= 0 || dib->GetHeight() <= 0)
    {
        if (why.IsEmpty())
            why = "its bytes do not make a picture.";
        return nullptr;
    }
    return SurfacePtr(dib->CreateSurface());
}

// A plain grey picture with `text` on it, in the place of a stored picture
// that cannot be shown: an empty or black cell would hide the measurement
// or pass for a real picture.
SurfacePtr PlaceholderSurface(const CString& text)
{
    SurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPlaceholderWidth, kPlaceholderHeight));
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_source_rgb(cr, kPlaceholderGrey, kPlaceholderGrey, kPlaceholderGrey);
    cairo_paint(cr);
    std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_cairo_create_layout(cr));
    PangoFontDescription* font = pango_font_description_from_string("Liberation Sans, Arial");
    pango_font_description_set_absolute_size(font, kPlaceholderTextPixels * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    pango_layout_set_width(layout.get(),
                           (kPlaceholderWidth - 2 * kPlaceholderMargin) * PANGO_SCALE);
    // Breaks inside a word when that word alone is wider than the line.
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    const std::string utf8 = text.ToUtf8();
    pango_layout_set_text(layout.get(), utf8.c_str(), static_cast<int>(utf8.size()));
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, kPlaceholderMargin, kPlaceholderMargin);
    pango_cairo_show_layout(cr, layout.get());
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

} // namespace

void CGraphPainter::DrawImageGrid(CDC* dc, int left, int top, int right, int bottom)
{
    if (m_pDocument == nullptr)
        return;
    const CQDMeasurementList& list = m_pDocument->m_QDMeasurementList1;
    const bool printing = dc->IsPrinting();
    // The picture calls work in device pixels.
    CRect area(left, top, right, bottom);
    // The area is converted once here, and every cell below is measured in these pixels.
    dc->LPtoDP(&area);
    cairo_t* cr = dc->GetCairoContext();
    if (cr == nullptr)
        return;
    cairo_save(cr);

    int rows = static_cast<int>(list.GetCount()) / kCellsPerRow;
    // With fewer than three full rows of measurements the grid keeps two: 7 measurements give 1,
    // raised to 2, and 12 give 3.
    if (rows < kMinRows)
        rows = kFewRows;
    // On paper, cells run up the page's height four to a column and rows step across its width; on
    // screen, cells run across and rows run down. An area of 4000 × 3000 printed with 8
    // measurements gives along 750 and across 2000.
    const int along = printing ? area.Height() / kCellsPerRow : area.Width() / kCellsPerRow;
    const int across = printing ? area.Width() / rows : area.Height() / rows;
    const int margin = static_cast<int>(along * kCellMarginFraction);

    int position = 0;
    int rowOffset = 0;
    int rowHeight = 0;
    POSITION pos = list.GetHeadPosition();
    while (pos != nullptr)
    {
        const CQDMeasurement* measurement = list.GetNextMeasurement(pos);
        if (measurement == nullptr)
            continue;
        // When printed, position 0 is the bottom cell, from area.bottom − along to area.bottom.
        CRect cell = printing
                         ? CRect(area.left + rowOffset, area.bottom - along * (position + 1),
                                 area.left + rowOffset + across, area.bottom - along * position)
                         : CRect(area.left + along * position, area.top + rowOffset,
                                 area.left + along * (position + 1), area.top + rowOffset + across);
        cell.DeflateRect(margin, margin);
        int used = 0;
        DrawMeasurementImage(cr, cell, *measurement, printing,
                             printing ? dc->GetDeviceCaps(LOGPIXELSY) : 0, used);
        rowHeight = std::max(rowHeight, used);
        if (++position == kCellsPerRow)
        {
            // Rows pack by what was drawn, not by their share: across 2000 and a tallest cell of
            // 900 move the next row on by 940.
            rowOffset = static_cast<int>(across * kRowGapFraction + rowHeight + rowOffset);
            rowHeight = 0;
            position = 0;
        }
    }
    cairo_restore(cr);
}

void CGraphPainter::DrawMeasurementImage(cairo_t* cr, const CRect& cell,
                                         const CQDMeasurement& measurement, bool rotate,
                                         int paperDpi, int& usedHeight)
{
    // Set to zero first, so each early return reports nothing used.
    usedHeight = 0;
    if (!measurement.HasImage() && !measurement.GetUndecodedPicture())
        return;
    CString why;
    SurfacePtr picture = DecodePicture(measurement, why);
    if (!picture)
        picture = PlaceholderSurface("The picture of this measurement cannot be shown: " + why);
    const int x = cell.left;
    const int y = cell.top;
    const int along = rotate ? cell.Height() : cell.Width();
    const int across = rotate ? cell.Width() : cell.Height();
    const int pictureWidth = cairo_image_surface_get_width(picture.get());
    const int pictureHeight = cairo_image_surface_get_height(picture.get());
    // The picture gets up to two thirds of the cell across; the caption box below it takes the
    // remaining third.
    const int most = 2 * across / 3;
    if (most <= 0 || along <= 0)
        return;
    const double aspect = static_cast<double>(pictureWidth) / pictureHeight;
    int width = 0;
    int height = 0;
    int offset = 0;
    // Pictures wider than along/most fill along; the others fill most and are centred. With along
    // 700 and most 600, a 640 × 480 picture becomes 700 × 525, and a 480 × 640 one becomes 450 ×
    // 600 with offset 125.
    if (static_cast<double>(along) / most < aspect)
    {
        width = along;
        height = static_cast<int>(along / aspect);
    }
    else
    {
        width = static_cast<int>(aspect * most);
        height = most;
        offset = (along - width) / 2;
    }
    // When turned, the offset goes into the translation below rather than into x.
    const int pictureLeft = rotate ? x : x + offset;

    cairo_save(cr);
    if (rotate)
    {
        // Turned a quarter to the left about the cell's corner and moved
        // down again, so the grid reads sideways on the page.
        cairo_translate(cr, x, y + along - offset);
        cairo_rotate(cr, -M_PI / 2);
        cairo_translate(cr, -x, -y);
    }
    // Truncation can leave a size of 0, as with a very wide picture; then only the caption is
    // drawn.
    if (width > 0 && height > 0)
    {
        cairo_save(cr);
        cairo_rectangle(cr, pictureLeft, y, width, height);
        // cairo_paint covers the whole clip, so the clip holds the picture to its rectangle.
        cairo_clip(cr);
        cairo_translate(cr, pictureLeft, y);
        // Maps picture pixels onto width × height: 640 onto 700 is a scale of 1.09375.
        cairo_scale(cr, static_cast<double>(width) / pictureWidth,
                    static_cast<double>(height) / pictureHeight);
        cairo_set_source_surface(cr, picture.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_paint(cr);
        cairo_restore(cr);
    }

    CString caption;
    caption.Format(
        "Depth: %s\nCondition: %s\nLocation: %s\nDescription: %s",
        measurement.FormatDepth().GetString(), measurement.GetConditionText().GetString(),
        measurement.GetLocationText().GetString(), measurement.m_strDescription.GetString());
    const std::string text = caption.ToUtf8();
    const int boxHeight = across / 3;
    std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_cairo_create_layout(cr));
    PangoFontDescription* font = pango_font_description_from_string("Liberation Sans, Arial Bold");
    // On paper a tenth of an inch at the page's resolution.
    const double pixels = paperDpi > 0 ? paperDpi * kPaperCaptionInches : kScreenCaptionPixels;
    // At 600 dpi this gives 60 pixels; the screen uses 10.
    pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    // The caption wraps at the picture's width, and never below one pixel.
    pango_layout_set_width(layout.get(), std::max(1, width) * PANGO_SCALE);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
    int textWidth = 0;
    int textHeight = 0;
    pango_layout_get_pixel_size(layout.get(), &textWidth, &textHeight);

    cairo_save(cr);
    // Captions longer than the box are cut off at its foot.
    cairo_rectangle(cr, pictureLeft, y + height, std::max(1, width), boxHeight);
    cairo_clip(cr);
    if (paperDpi > 0)
        cairo_set_source_rgb(cr, 0, 0, 0);
    else
        cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, pictureLeft, y + height);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
    // This second restore undoes the rotation saved before the picture.
    cairo_restore(cr);

    // The caption counts only up to its box height, so 525 + min(200, 300) = 725.
    usedHeight = height + std::min(textHeight, boxHeight);
}
