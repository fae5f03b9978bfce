// A label with turned lines and polygons and a Japanese era date, written
// to a label file, opened again and drawn as the label server draws its
// pages. With CORVANE_KEEP_LABEL_PNG naming a folder the page is kept there
// as "turned-shapes-era-date.png" to be looked at, and the label file as
// "turned-shapes-era-date.lbl" to be opened.

#include "templates/tests/TurnedShapesLabel.h"

#include "gdi/ImageDC.h"
#include "objects/DateTimeFormat.h"
#include "objects/TextObj.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace turnedshapes
{
constexpr COLORREF kWhitePaper = RGB(255, 255, 255);
constexpr int kDpi = 150;

std::unique_ptr<CImageDC> NewPage()
{
    auto dc = std::make_unique<CImageDC>(2880 * kDpi / 720, 2160 * kDpi / 720, kWhitePaper, kDpi);
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(720, 720);
    dc->SetViewportExt(kDpi, kDpi);
    return dc;
}

// The device box of the ink inside `area` (label units).
CRect InkIn(CImageDC& dc, CRect area)
{
    dc.LPtoDP(&area);
    CRect box(area.right, area.bottom, area.left - 1, area.top - 1);
    for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(dc.GetHeight(), area.bottom); ++y)
        for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(dc.GetWidth(), area.right);
             ++x)
            if (dc.GetDevicePixel(x, y) != kWhitePaper)
            {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

COLORREF At(CImageDC& dc, int x, int y)
{
    CPoint p(x, y);
    dc.LPtoDP(&p, 1);
    return dc.GetDevicePixel(p.x, p.y);
}
} // namespace turnedshapes

using namespace turnedshapes;

TEST(TurnedShapesLabel, TurnedShapesAndAnEraDatePrintFromTheLabelFile)
{
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("turned-shapes-" + std::to_string(::getpid()) + ".lbl"))
                                 .string();
    ASSERT_TRUE(WriteLabel(file));
    CTlDoc document;
    ASSERT_TRUE(document.OnOpenDocument(file.c_str())) << document.GetLastError().GetString();
    const char* keep = std::getenv("CORVANE_KEEP_LABEL_PNG");
    if (keep)
        std::filesystem::copy_file(file, std::string(keep) + "/turned-shapes-era-date.lbl",
                                   std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(file);
    std::unique_ptr<CImageDC> dc = NewPage();
    document.DrawObjects(dc.get(), nullptr, 0);
    dc->Flush();
    if (keep)
    {
        const std::string png = std::string(keep) + "/turned-shapes-era-date.png";
        EXPECT_EQ(cairo_surface_write_to_png(dc->GetSurface(), png.c_str()), CAIRO_STATUS_SUCCESS);
    }

    // The triangle's legs now run down and left from its top-right corner,
    // (800, 200), to (800, 800) and (400, 200).
    EXPECT_EQ(At(*dc, 750, 250), RGB(220, 0, 0));
    EXPECT_EQ(At(*dc, 760, 700), RGB(220, 0, 0));
    EXPECT_EQ(At(*dc, 450, 700), kWhitePaper);
    // The line stands upright at its full length, 800 units.
    const CRect line = InkIn(*dc, CRect(1000, 0, 2200, 1100));
    EXPECT_NEAR(line.Height(), 800 * kDpi / 720, 4);
    EXPECT_LE(line.Width(), 12 * kDpi / 720 + 2);

    // The era date is as high as a text object writes the same characters
    // in the same face and size, and fills its box's length.
    CString eraText;
    for (CTlObj* object : document.GetCurrentPage().m_objects)
        if (auto* date = dynamic_cast<CDateTimeObj*>(object))
        {
            CDateTimeFormat::SetTextDrawer([&](CDC*, const DateTimeText& t) { eraText = t.text; });
            std::unique_ptr<CImageDC> probe = NewPage();
            date->Draw(probe.get(), 0);
            CDateTimeFormat::SetTextDrawer(nullptr);
        }
    ASSERT_FALSE(eraText.IsEmpty());
    const CRect era = InkIn(*dc, kDateBox);
    CTextObj text;
    text.m_rect = CRect(200, 1200, 2600, 1800);
    text.m_logpen.lopnStyle = 5;
    text.m_logbrush.lbStyle = 1;
    text.m_font = Gothic(kDateBox.Height());
    text.SetTextControlMode(0);
    ASSERT_TRUE(text.SetPlainText(eraText));
    text.LayOut();
    std::unique_ptr<CImageDC> expected = NewPage();
    text.Draw(expected.get(), 0);
    expected->Flush();
    const CRect written = InkIn(*expected, text.m_rect);
    ASSERT_GT(written.Width(), 50);
    EXPECT_NEAR(era.Width(), kDateBox.Width() * kDpi / 720, 4);
    EXPECT_GE(era.Width(), written.Width());
    EXPECT_NEAR(era.Height(), written.Height(), 3);
}
