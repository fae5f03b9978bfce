// The light crossed box a picture object shows without a picture, and how
// a picture in a table cell keeps it inside its table.

#include "gdi/ImageDC.h"
#include "objects/BitmapObj.h"
#include "objects/ClipartObj.h"
#include "objects/GrpObj.h"
#include "objects/TableObj.h"

#include <gtest/gtest.h>

namespace
{
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kBoxFill = RGB(232, 232, 232);
} // namespace

TEST(PicturePlaceholder, InATableCellItStaysInsideTheTable)
{
    // An empty picture, or a clip art with an empty catalogue entry, over
    // (0, 0, 60, 40) whose table ends at x = 40.
    CTableObj table;
    table.m_rect = CRect(0, 0, 40, 40);
    CGrpObj group;
    group.m_rect = table.m_rect;
    const struct
    {
        const char* what;
        CTlObj* owner;
        COLORREF beyond; // at (50, 20), past the table's right edge
    } cases[] = {
        {"at the top level", nullptr, kBoxFill},
        {"in a group", &group, kBoxFill},
        {"in a table cell", &table, kPaper},
    };
    for (const auto& c : cases)
    {
        CBitmapObj bitmap;
        bitmap.m_pictureRect = CRect(0, 0, 60, 40);
        CClipartObj clipart;
        for (CImageObj* picture :
             {static_cast<CImageObj*>(&bitmap), static_cast<CImageObj*>(&clipart)})
        {
            const char* kind = picture->GetRuntimeClass()->m_lpszClassName;
            picture->m_rect = CRect(0, 0, 60, 40);
            picture->m_pOwner = c.owner;
            CImageDC dc(80, 50, kPaper);
            picture->Draw(&dc, 0);
            dc.Flush();
            EXPECT_EQ(dc.GetDevicePixel(20, 5), kBoxFill) << kind << " " << c.what;
            EXPECT_EQ(dc.GetDevicePixel(50, 20), c.beyond) << kind << " " << c.what;
            EXPECT_EQ(dc.GetDevicePixel(70, 20), kPaper) << kind << " " << c.what;
        }
    }
}
