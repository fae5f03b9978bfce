// One 4 x 3 inch label with an object of every kind the label drawing
// covers, written to a label file and opened again as the label server
// opens a template; every object must come back and leave ink on the
// page. With CORVANE_KEEP_LABEL_PNG naming a folder the page is kept
// there as "every-object-kind.png" to be looked at.

#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "objects/ArrangeObj.h"
#include "objects/ArtObj.h"
#include "objects/BkgrObj.h"
#include "objects/DateTimeFormat.h"
#include "objects/DateTimeObj.h"
#include "objects/FrameObj.h"
#include "objects/GrpObj.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/SineObj.h"
#include "objects/SymbolObj.h"
#include "objects/TableCell.h"
#include "objects/TableObj.h"
#include "objects/TextObj.h"
#include "objects/TlPanel.h"
#include "server/TlDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace everykind
{
// The colour each NewPage bitmap starts as; any pixel not exactly this colour counts as ink.
constexpr COLORREF kPaper = RGB(255, 255, 255);

// Gives an object of type T the rect, a solid pen of the given colour and width, and a null brush,
// so it has no fill until the caller sets a brush.
template <class T> std::unique_ptr<T> Shape(const RECT& rect, COLORREF pen, int width)
{
    auto object = std::make_unique<T>();
    object->m_rect = rect;
    object->m_logpen = {PS_SOLID, {width, width}, pen};
    object->m_logbrush = {BS_NULL, 0, 0};
    return object;
}

// Clears the face buffer, then copies at most LF_FACESIZE - 1 characters, so the name stays
// nul-terminated even when it is too long; 400 is the normal GDI weight and 700 bold.
void Face(FontRecord& font, const char* face, int size, LONG weight = 400)
{
    std::memset(font.lf.lfFaceName, 0, LF_FACESIZE);
    std::strncpy(font.lf.lfFaceName, face, LF_FACESIZE - 1);
    font.lf.lfWeight = weight;
    font.SetSize(size);
}

// A text in one of the text-control modes: 1 clips to the frame, 2
// shrinks to it in proportion, 4 narrows the characters only, 3 wraps.
std::unique_ptr<CTextObj> Text(const RECT& rect, int mode, int size, const char* text)
{
    auto object = std::make_unique<CTextObj>();
    object->m_rect = rect;
    Face(object->m_font, "DejaVu Sans", size);
    object->SetTextControlMode(mode);
    object->m_nBaseSize = size;
    object->m_logpen = {PS_SOLID, {4, 4}, RGB(160, 160, 160)};
    object->m_logbrush = {BS_NULL, 0, 0};
    object->SetPlainText(text);
    return object;
}

// Returns one object of each kind in list order, in 1/720-inch units on a 2880 by 2160 page (4 by
// 3 inches); the test records their class names in this order and expects the reopened file to
// give the same list.
std::vector<std::unique_ptr<CTlObj>> EveryKind()
{
    std::vector<std::unique_ptr<CTlObj>> objects;
    // The background covers the whole page and is first in the list.
    auto background = Shape<CBkgrObj>({0, 0, 2880, 2160}, RGB(235, 240, 250), 0);
    background->m_nSize = 3;
    background->m_crColor = RGB(225, 232, 245);
    objects.push_back(std::move(background));

    auto frame = Shape<CFrameObj>({20, 20, 2860, 2140}, RGB(20, 60, 140), 0);
    frame->m_nCategory = 0;
    frame->m_nStyle = 7;
    objects.push_back(std::move(frame));

    auto rectangle = Shape<CRectObj>({160, 160, 560, 460}, RGB(0, 0, 0), 10);
    rectangle->m_logbrush = {BS_SOLID, RGB(255, 210, 210), 0};
    objects.push_back(std::move(rectangle));

    // Two more CRectObj that differ in m_nShape: 1 here, with 110-unit corners, and 2 for the next
    // one.
    auto rounded = Shape<CRectObj>({640, 160, 1040, 460}, RGB(0, 0, 0), 12);
    rounded->m_nShape = 1;
    rounded->m_nCornerX = rounded->m_nCornerY = 110;
    rounded->m_logbrush = {3, RGB(0, 120, 0), 24};
    rounded->m_crBack = RGB(220, 255, 220);
    objects.push_back(std::move(rounded));

    auto ellipse = Shape<CRectObj>({1120, 160, 1520, 460}, RGB(0, 0, 160), 16);
    ellipse->m_nShape = 2;
    ellipse->m_logpen.lopnStyle = PS_DASH;
    ellipse->m_logbrush = {BS_SOLID, RGB(255, 230, 120), 0};
    objects.push_back(std::move(ellipse));

    auto wave = Shape<CSineObj>({1600, 160, 2200, 460}, RGB(0, 90, 160), 10);
    objects.push_back(std::move(wave));

    auto polygon = Shape<CPolyObj>({2280, 160, 2700, 560}, RGB(0, 0, 0), 6);
    // The five vertices are stated in the 0..100 box that m_rcPoints gives, not in the object's
    // 420 by 400 rect.
    polygon->m_points = {{50, 0}, {100, 40}, {80, 100}, {20, 100}, {0, 40}};
    polygon->m_rcPoints = CRect(0, 0, 100, 100);
    polygon->m_logbrush = {BS_SOLID, RGB(255, 150, 150), 0};
    objects.push_back(std::move(polygon));

    // The line and box are released into the group, so kinds records one CGrpObj for the pair, and
    // the group's members are not counted on their own.
    auto group = std::make_unique<CGrpObj>();
    auto line = Shape<CPolyObj>({160, 540, 760, 580}, RGB(0, 0, 0), 12);
    line->m_nPolyType = 1;
    line->m_points = {{0, 0}, {50, 10}, {100, 0}};
    line->m_rcPoints = CRect(0, 0, 100, 10);
    line->m_nArrowEnd = 19;
    auto box = Shape<CRectObj>({160, 620, 760, 820}, RGB(90, 90, 90), 4);
    box->m_logpen.lopnStyle = PS_DASHDOT;
    group->AddMember(line.release());
    group->AddMember(box.release());
    objects.push_back(std::move(group));

    // Pen colour and width are 0; for this symbol only the brush colour is set.
    auto symbol = Shape<CSymbolObj>({840, 540, 1140, 820}, 0, 0);
    symbol->m_dwCode = '&';
    symbol->m_strFace = "DejaVu Sans";
    symbol->m_logbrush.lbColor = RGB(120, 0, 160);
    objects.push_back(std::move(symbol));

    // Kind 0 and kind 1, each with its own format id; the fixed clock set in the test makes both
    // draw the same moment on every run.
    auto date = std::make_unique<CDateTimeObj>();
    date->m_rect = CRect(1220, 560, 2200, 700);
    date->m_settings.kind = 0;
    date->m_settings.clock = 1;
    date->m_settings.formatId = 13009;
    objects.push_back(std::move(date));
    auto time = std::make_unique<CDateTimeObj>();
    time->m_rect = CRect(1220, 700, 2200, 840);
    time->m_settings.kind = 1;
    time->m_settings.clock = 1;
    time->m_settings.formatId = 13120;
    objects.push_back(std::move(time));

    // The same long line in the four text-control modes, one box size.
    const char* sentence = "Cylinder ZX99-2026-0004281 passed its hydro test";
    objects.push_back(Text({160, 920, 1400, 1060}, 1, 110, sentence));
    objects.push_back(Text({160, 1100, 1400, 1240}, 2, 110, sentence));
    objects.push_back(Text({160, 1280, 1400, 1420}, 4, 110, sentence));
    objects.push_back(Text({160, 1460, 1400, 1860}, 3, 110, sentence));

    auto table = Shape<CTableObj>({1500, 920, 2700, 1340}, RGB(0, 0, 0), 6);
    table->m_logpen.lopnStyle = PS_INSIDEFRAME;
    table->m_nCols = 3;
    table->m_nRows = 2;
    // The 3 by 2 grid is split evenly and its cells are rebuilt before the first Layout; Layout
    // runs again once the texts and the last cell's fill are in.
    table->SplitEvenly();
    table->RebuildCells();
    // Automatic size: each cell's text fits itself to its cell.
    table->m_bAutoSize = 1;
    table->Layout();
    const char* cells[2][3] = {{"Serial", "Test", "Result"}, {"ZX99-0042", "12/2026", "Pass"}};
    // GetCell takes the column first and counts from 1, so GetCell(3, 2) gets cells[1][2], "Pass",
    // the cell filled green below.
    for (int row = 1; row <= 2; ++row)
        for (int col = 1; col <= 3; ++col)
            table->CreateCellText(*table->GetCell(col, row), cells[row - 1][col - 1], false);
    table->GetCell(3, 2)->m_fill = {BS_SOLID, RGB(200, 240, 200), 0};
    table->Layout();
    objects.push_back(std::move(table));

    auto art = std::make_unique<CArtObj>();
    art->m_rect = CRect(1500, 1420, 2700, 1760);
    Face(art->m_font, "DejaVu Sans", 200, 700);
    art->m_font.textColor = RGB(0, 0, 128);
    art->m_nArtShape = 4;
    // Stretched along the wave; kept in proportion it would be centred and
    // its outer letters would stand past the rectangle.
    art->m_bFitToPath = 1;
    // SetShapeDefaults runs after the shape number and the fit flag are set, and before the text.
    art->SetShapeDefaults();
    art->SetText("HYDRO TESTED", 0);
    objects.push_back(std::move(art));

    auto arranged = std::make_unique<CArrangeObj>();
    arranged->m_rect = CRect(160, 1880, 1400, 2120);
    arranged->m_nKind = 2;
    arranged->m_nStart = 270;
    arranged->m_nEnd = 90;
    Face(arranged->m_font, "DejaVu Sans", 120);
    arranged->m_font.textColor = RGB(128, 0, 0);
    // The default shapes are made after the kind, the 270 and 90 angles and the font are set, and
    // before the text.
    arranged->MakeDefaultShapes();
    arranged->SetText("CORVANE INSPECTION");
    objects.push_back(std::move(arranged));
    return objects;
}

// Returns a new CImageDC that the caller must delete; callers wrap it in unique_ptr. It is 2880 *
// dpi / 720 by 2160 * dpi / 720 pixels, 600 by 450 at 150 dpi, and the mapping makes 720 logical
// units one inch, so rects in 1/720 inch land at the page's scale.
CImageDC* NewPage(int dpi)
{
    auto* dc = new CImageDC(2880 * dpi / 720, 2160 * dpi / 720, kPaper, dpi);
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(720, 720);
    dc->SetViewportExt(dpi, dpi);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetBkColor(kPaper);
    return dc;
}
} // namespace everykind

using namespace everykind;

TEST(EveryKindLabel, EveryObjectDrawsAndComesBackFromTheLabelFile)
{
    // Panels are reset and the date clock is pinned, so the date and time objects draw fixed text;
    // the clock is cleared again at the end.
    CTlPanel::ResetPanels();
    CDateTimeFormat::SetClock([] { return COleDateTime(2026, 12, 13, 15, 30, 0); });
    const char* keep = std::getenv("CORVANE_KEEP_LABEL_PNG");
    constexpr int kDpi = 150;
    // The process id in the name keeps test runs that happen at the same time from sharing one
    // file.
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("every-kind-" + std::to_string(::getpid()) + ".lbl"))
                                 .string();
    std::vector<std::string> kinds;
    {
        CTlDoc document;
        document.OnNewDocument();
        CLayoutPage& page = document.GetCurrentPage();
        // 2160 by 2880 units is the 3 by 4 inch label; the length runs along x, matching the
        // 2880-wide page that EveryKind fills.
        page.m_sheet.m_nWidth = 2160;
        page.m_sheet.m_nLength = 2880;
        page.m_background.m_rect = page.m_sheet.GetPaperRect();
        for (auto& object : EveryKind())
        {
            // The class name is taken before release hands the object to the page's list.
            kinds.push_back(object->GetRuntimeClass()->m_lpszClassName);
            page.m_objects.AddTail(object.release());
        }
        for (CTlObj* object : page.m_objects)
        {
            // Alone on white paper, inside its own rectangle.
            std::unique_ptr<CImageDC> dc(NewPage(kDpi));
            object->Draw(dc.get(), 0);
            dc->Flush();
            // The normal rect is turned into device pixels and clipped to the bitmap, so the count
            // never reads outside it; at 150 dpi the first rectangle's 160..560 span lands near
            // pixels 33..116.
            CRect device = object->GetNormalRect();
            dc->LPtoDP(&device);
            device.IntersectRect(device, CRect(0, 0, dc->GetWidth(), dc->GetHeight()));
            int ink = 0;
            for (int y = device.top; y < device.bottom; ++y)
                for (int x = device.left; x < device.right; ++x)
                    ink += dc->GetDevicePixel(x, y) != kPaper;
            EXPECT_GT(ink, 0) << object->GetRuntimeClass()->m_lpszClassName;
        }
        if (keep)
        {
            std::unique_ptr<CImageDC> dc(NewPage(kDpi));
            document.DrawObjects(dc.get(), nullptr, 0);
            dc->Flush();
            const std::string png = std::string(keep) + "/every-object-kind.png";
            EXPECT_EQ(cairo_surface_write_to_png(dc->GetSurface(), png.c_str()),
                      CAIRO_STATUS_SUCCESS);
        }
        // The file is saved while the first document still exists; a failed save stops the test
        // here and reports the document's last error.
        ASSERT_TRUE(document.OnSaveDocument(file.c_str())) << document.GetLastError().GetString();
    }
    CTlDoc document;
    ASSERT_TRUE(document.OnOpenDocument(file.c_str())) << document.GetLastError().GetString();
    // The file is removed as soon as it has been read back; the checks that follow use only the
    // document in memory.
    std::filesystem::remove(file);
    std::vector<std::string> reopened;
    for (CTlObj* object : document.GetCurrentPage().m_objects)
        reopened.push_back(object->GetRuntimeClass()->m_lpszClassName);
    // The same class names in the same order means every object came back and none changed kind or
    // its place in the list.
    EXPECT_EQ(reopened, kinds);
    // The reopened page is written as a second image beside the first, so the two can be compared.
    if (keep)
    {
        std::unique_ptr<CImageDC> dc(NewPage(kDpi));
        document.DrawObjects(dc.get(), nullptr, 0);
        dc->Flush();
        const std::string png = std::string(keep) + "/every-object-kind-reopened.png";
        EXPECT_EQ(cairo_surface_write_to_png(dc->GetSurface(), png.c_str()), CAIRO_STATUS_SUCCESS);
    }
    CDateTimeFormat::SetClock(nullptr);
}
