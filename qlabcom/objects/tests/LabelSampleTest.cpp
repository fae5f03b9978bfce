// Draws one label with an object of every drawn kind into a PNG when asked
// (CORVANE_WRITE_LABEL_SAMPLE names the file), for looking at by eye; it
// always checks that every object left ink on the page.

#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/BkgrObj.h"
#include "objects/DateTimeFormat.h"
#include "objects/DateTimeObj.h"
#include "objects/FrameObj.h"
#include "objects/GrpObj.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/SineObj.h"
#include "objects/SymbolObj.h"
#include "objects/TableObj.h"
#include "objects/TlPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// The colour the image starts as and the DC's background colour; the ink count below treats any
// pixel of another colour as drawn.
constexpr COLORREF kSamplePaper = RGB(255, 255, 255);

// Gives T the rectangle and a solid pen of the given colour and width, with a hollow BS_NULL
// brush, so callers that want a fill replace m_logbrush afterwards.
template <class T> std::unique_ptr<T> Make(const RECT& rect, COLORREF pen, int width)
{
    auto object = std::make_unique<T>();
    object->m_rect = rect;
    object->m_logpen = {PS_SOLID, {width, width}, pen};
    object->m_logbrush = {BS_NULL, 0, 0};
    return object;
}

std::vector<std::unique_ptr<CTlObj>> SampleLabel()
{
    std::vector<std::unique_ptr<CTlObj>> objects;
    // Rectangles are in 1/720 inch: 2880 by 1800 is a 4 by 2.5 inch label, which the test maps to
    // 600 by 375 pixels at 150 dpi.
    auto background = Make<CBkgrObj>({0, 0, 2880, 1800}, RGB(235, 240, 250), 0);
    background->m_nSize = 3;
    background->m_crColor = RGB(200, 215, 240);
    objects.push_back(std::move(background));

    auto frame = Make<CFrameObj>({20, 20, 2860, 1780}, RGB(20, 60, 140), 0);
    frame->m_nCategory = 0;
    frame->m_nStyle = 7;
    objects.push_back(std::move(frame));

    auto pattern = Make<CFrameObj>({160, 160, 1000, 560}, RGB(150, 30, 30), 0);
    pattern->m_nCategory = 2;
    pattern->m_nStyle = 4;
    objects.push_back(std::move(pattern));

    auto rounded = Make<CRectObj>({1080, 160, 1600, 560}, RGB(0, 0, 0), 12);
    rounded->m_nShape = 1;
    rounded->m_nCornerX = rounded->m_nCornerY = 140;
    rounded->m_logbrush = {3, RGB(0, 120, 0), 24};
    rounded->m_crBack = RGB(220, 255, 220);
    objects.push_back(std::move(rounded));

    auto ellipse = Make<CRectObj>({1680, 160, 2160, 560}, RGB(0, 0, 160), 16);
    ellipse->m_nShape = 2;
    ellipse->m_logpen.lopnStyle = PS_DASH;
    ellipse->m_logbrush = {BS_SOLID, RGB(255, 230, 120), 0};
    objects.push_back(std::move(ellipse));

    auto wave = Make<CSineObj>({160, 640, 1000, 900}, RGB(0, 90, 160), 10);
    objects.push_back(std::move(wave));
    auto arc = Make<CSineObj>({160, 900, 1000, 1160}, RGB(160, 0, 120), 10);
    arc->m_nStyle = 1;
    arc->m_nLevel1 = 90;
    arc->m_nLevel2 = 10;
    arc->m_nArrowEnd = 18;
    objects.push_back(std::move(arc));

    auto polygon = Make<CPolyObj>({1080, 640, 1500, 1100}, RGB(0, 0, 0), 6);
    // The points lie in the 0..100 square that m_rcPoints names as their frame, not in label
    // units.
    polygon->m_points = {{50, 0}, {100, 40}, {80, 100}, {20, 100}, {0, 40}};
    polygon->m_rcPoints = CRect(0, 0, 100, 100);
    polygon->m_logbrush = {BS_SOLID, RGB(255, 150, 150), 0};
    objects.push_back(std::move(polygon));

    auto group = std::make_unique<CGrpObj>();
    auto line = Make<CPolyObj>({1560, 660, 2160, 700}, RGB(0, 0, 0), 12);
    line->m_nPolyType = 1;
    line->m_points = {{0, 0}, {50, 10}, {100, 0}};
    line->m_rcPoints = CRect(0, 0, 100, 10);
    line->m_nArrowBegin = 16;
    line->m_nArrowEnd = 19;
    auto box = Make<CRectObj>({1560, 760, 2160, 1100}, RGB(90, 90, 90), 4);
    box->m_logpen.lopnStyle = PS_DASHDOT;
    // release() hands the raw pointers to the group, so the local unique_ptrs no longer delete the
    // line and the box.
    group->AddMember(line.release());
    group->AddMember(box.release());
    objects.push_back(std::move(group));

    // Pen colour and width are 0; the symbol's colour is set on the brush instead.
    auto symbol = Make<CSymbolObj>({2240, 160, 2700, 560}, 0, 0);
    symbol->m_dwCode = '&';
    symbol->m_strFace = "DejaVu Sans";
    symbol->m_logbrush.lbColor = RGB(120, 0, 160);
    objects.push_back(std::move(symbol));

    // Date and time objects are built without Make, so they keep their default pen and brush;
    // their text depends on m_settings and on the clock the test fixes.
    auto date = std::make_unique<CDateTimeObj>();
    date->m_rect = CRect(160, 1240, 1000, 1400);
    date->m_settings.kind = 0;
    date->m_settings.clock = 1;
    date->m_settings.formatId = 13009;
    date->m_settings.offsetFlag = 1;
    date->m_settings.offsetUnit = CDateTimeFormat::kMonths;
    date->m_settings.offsetAmount = 1;
    objects.push_back(std::move(date));

    auto time = std::make_unique<CDateTimeObj>();
    time->m_rect = CRect(160, 1440, 1000, 1600);
    time->m_settings.kind = 1;
    time->m_settings.clock = 1;
    time->m_settings.formatId = 13120;
    objects.push_back(std::move(time));

    auto calendar = std::make_unique<CDateTimeObj>();
    calendar->m_rect = CRect(2240, 640, 2700, 1100);
    calendar->m_settings.kind = 2;
    calendar->m_settings.clock = 1;
    calendar->m_settings.formatId = 13140;
    calendar->m_settings.secondCalendarWord = 0;
    calendar->m_settings.firstCalendarWord = RGB(200, 0, 0);
    calendar->m_settings.weekdayMarks[0] = 1;
    objects.push_back(std::move(calendar));

    auto table = Make<CTableObj>({1080, 1240, 2700, 1680}, RGB(0, 0, 0), 6);
    table->m_logpen.lopnStyle = PS_INSIDEFRAME;
    table->m_nCols = 3;
    table->m_nRows = 2;
    // Columns and rows are set before SplitEvenly and RebuildCells, and the cells exist only after
    // that, so GetCell comes next; Layout runs once the fills are set.
    table->SplitEvenly();
    table->RebuildCells();
    // With 3 columns and 2 rows, (3, 2) is read here as column then row counted from 1, the
    // bottom-right cell.
    table->GetCell(1, 1)->m_fill = {3, RGB(0, 0, 0), 4};
    table->GetCell(3, 2)->m_fill = {3, RGB(0, 100, 200), 12};
    table->Layout();
    objects.push_back(std::move(table));
    return objects;
}
} // namespace

TEST(LabelSample, EveryObjectKindDrawsOnOneLabel)
{
    // Shared panels are reset and the clock is pinned, so defaults from earlier tests and the time
    // of the run cannot change what is drawn.
    CTlPanel::ResetPanels();
    CDateTimeFormat::SetClock([] { return COleDateTime(2026, 12, 13, 15, 30, 0); });
    // 1/720 inch units onto a 150 dpi image.
    constexpr int kDpi = 150;
    // 2880 * 150 / 720 = 600 and 1800 * 150 / 720 = 375 pixels.
    CImageDC dc(2880 * kDpi / 720, 1800 * kDpi / 720, kSamplePaper, kDpi);
    // A window extent of 720 and a viewport extent of 150 make one logical unit 150/720 of a
    // pixel, so logical 2880 lands on pixel 600.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(kDpi, kDpi);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(kSamplePaper);
    // Objects are drawn in vector order, so each one paints over the ones before it; the temporary
    // vector lives for the whole loop.
    for (const auto& object : SampleLabel())
    {
        object->Draw(&dc, 0);
        // The normalised logical rectangle is turned into pixels, and Flush runs before any pixel
        // is read, so the object's drawing is on the surface.
        CRect device = object->GetNormalRect();
        dc.LPtoDP(&device);
        dc.Flush();
        int ink = 0;
        // Every second pixel in both directions is sampled, a quarter of the rectangle; one pixel
        // off the paper colour is enough to pass.
        for (int y = device.top; y < device.bottom; y += 2)
            for (int x = device.left; x < device.right; x += 2)
                ink += dc.GetDevicePixel(x, y) != kSamplePaper;
        EXPECT_GT(ink, 0) << object->GetRuntimeClass()->m_lpszClassName;
    }
    // The real clock is restored so later tests do not see the fixed time.
    CDateTimeFormat::SetClock(nullptr);
    // The PNG is written only when the variable is set, and its value is the path.
    if (const char* file = std::getenv("CORVANE_WRITE_LABEL_SAMPLE"))
    {
        EXPECT_EQ(cairo_surface_write_to_png(dc.GetSurface(), file), CAIRO_STATUS_SUCCESS);
    }
}
