/*
 * Checks how drawing objects behave when they are selected into, replaced in and deleted from
 * contexts. Selecting answers the object it displaced, and a context keeps drawing with a pen
 * whose wrapper was destroyed. Deleted handles are refused, object records read back as they were
 * created, and a bitmap fits one memory context at a time. Two wrappers of one context handle
 * share its state. Tests that get wrappers for handles no object owns release them through
 * DeleteTempMap once they are done with them.
 */
#include "gdi/tests/TestImages.h"

#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/ImageDC.h"
#include "gdi/Palette.h"
#include "gdi/Pen.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Objects, SelectObjectAnswersThePreviousObject)
{
    CImageDC dc(10, 10);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0)), blue(PS_SOLID, 1, RGB(0, 0, 255));
    // The first selection on a fresh context answers the pen it started with; that pen is selected
    // again further down, so the context ends as it began.
    CPen* original = dc.SelectObject(&red);
    ASSERT_NE(original, nullptr);
    // A new context starts with the stock black pen.
    LOGPEN lp{};
    ASSERT_EQ(original->GetLogPen(&lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 0));
    // Comparing with the stock handle shows the answered wrapper holds the stock pen's own handle.
    EXPECT_EQ(original->GetSafeHandle(), ::GetStockObject(BLACK_PEN));
    EXPECT_EQ(dc.SelectObject(&blue), &red);
    EXPECT_EQ(dc.GetCurrentPen(), &blue);
    EXPECT_EQ(dc.SelectObject(original), &blue);
    // SelectStockObject answers the base CGdiObject, so only its handle can be compared here.
    CGdiObject* stock = dc.SelectStockObject(WHITE_BRUSH);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->GetSafeHandle(), ::GetStockObject(WHITE_BRUSH));
}

TEST(Objects, DeletingASelectedObjectKeepsTheContextDrawing)
{
    CImageDC dc(20, 10);
    {
        // The unique_ptr destroys the pen at the closing brace while its handle is still selected;
        // the red line expected below shows the context keeps drawing with that handle.
        auto pen = std::make_unique<CPen>(PS_SOLID, 1, RGB(255, 0, 0));
        dc.SelectObject(pen.get());
    } // the pen's owner is gone while it is still selected
    dc.MoveTo(0, 5);
    dc.LineTo(20, 5);
    // A line from x 0 to x 20 leaves out its end point, so on a 20-pixel-wide image it colours x 0
    // to 19: exactly 20 pixels.
    EXPECT_EQ(gditest::CountPixels(dc, RGB(255, 0, 0)), 20);
    // What SelectObject answers for it now is a wrapper that still works.
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    // No wrapper owns the red handle any more, so the pointer answered here is a temporary one
    // that the test leaves to DeleteTempMap.
    CPen* orphan = dc.SelectObject(&black);
    ASSERT_NE(orphan, nullptr);
    LOGPEN lp{};
    EXPECT_EQ(orphan->GetLogPen(&lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnColor, RGB(255, 0, 0));
    // Putting the orphan back takes `black` out of the context before `black` is destroyed at the
    // end of the test; the temporary wrappers are dropped only after that.
    dc.SelectObject(orphan);
    CGdiObject::DeleteTempMap();
}

TEST(Objects, DeletedHandlesAreRefusedNotFollowed)
{
    CPen pen(PS_DASH, 3, RGB(1, 2, 3));
    HGDIOBJ handle = pen.GetSafeHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetObjectType(handle), OBJ_PEN);
    // Once deleted, the old handle value is refused everywhere: its type reads 0, GetObject copies
    // nothing, SelectObject answers null and Attach fails.
    EXPECT_TRUE(pen.DeleteObject());
    EXPECT_EQ(GetObjectType(handle), 0u);
    EXPECT_EQ(GetObject(handle, 0, nullptr), 0);
    CImageDC dc(4, 4);
    EXPECT_EQ(dc.SelectObject(handle), nullptr);
    CGdiObject other;
    EXPECT_FALSE(other.Attach(handle));
    // Stock objects are never deleted.
    EXPECT_FALSE(DeleteObject(::GetStockObject(BLACK_PEN)));
    EXPECT_EQ(GetObjectType(::GetStockObject(BLACK_PEN)), OBJ_PEN);
}

TEST(Objects, RecordsReadBack)
{
    CFont font;
    // Height -14 asks for a character height, and escapement 900 is in tenths of a degree: 90
    // degrees.
    ASSERT_TRUE(font.CreateFont(-14, 0, 900, 0, FW_BOLD, 1, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0,
                                0, "Times New Roman"));
    LOGFONT lf{};
    ASSERT_EQ(font.GetLogFont(&lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -14);
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
    CBrush hatch(HS_BDIAGONAL, RGB(9, 8, 7));
    LOGBRUSH lb{};
    hatch.GetLogBrush(&lb);
    EXPECT_EQ(lb.lbStyle, BS_HATCHED);
    EXPECT_EQ(lb.lbHatch, ULONG_PTR(HS_BDIAGONAL));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(33, 5, 1, 1, nullptr));
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 33);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // 33 one-bit pixels need 5 bytes, and rounding up to an even count gives 6.
    EXPECT_EQ(bm.bmWidthBytes, 6); // device-dependent rows are padded to 2 bytes
    CPalette palette;
    ASSERT_TRUE(palette.CreateHalftonePalette(nullptr));
    EXPECT_EQ(palette.GetEntryCount(), 256);
    PALETTEENTRY e[2];
    // Reads entries 9 and 10 of the 256.
    palette.GetPaletteEntries(9, 2, e);
    EXPECT_EQ(e[0].peRed, 32);
    EXPECT_EQ(e[0].peGreen, 32);
    EXPECT_EQ(palette.GetNearestPaletteIndex(RGB(224, 0, 0)), 7u);
}

TEST(Objects, ABitmapGoesIntoOneMemoryContextAtATime)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(8, 8, 1, 32, nullptr));
    CDC first, second;
    ASSERT_TRUE(first.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(second.CreateCompatibleDC(nullptr));
    CBitmap* original = first.SelectObject(&bitmap);
    ASSERT_NE(original, nullptr);
    // While `first` holds the bitmap, `second` gets null; once `first` takes back its original
    // bitmap, `second` can select it.
    EXPECT_EQ(second.SelectObject(&bitmap), nullptr);
    first.SelectObject(original);
    EXPECT_NE(second.SelectObject(&bitmap), nullptr);
    // A compatible bitmap of a context holding a monochrome bitmap is
    // monochrome; of a colour one, colour.
    CDC mono;
    mono.CreateCompatibleDC(nullptr);
    CBitmap compatible;
    // `mono` was just created and has had nothing selected, so its compatible bitmap has one bit a
    // pixel; `second` now holds the 32-bit bitmap, so its compatible bitmap has 32.
    compatible.CreateCompatibleBitmap(&mono, 4, 4);
    BITMAP bm{};
    compatible.GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    CBitmap colour;
    colour.CreateCompatibleBitmap(&second, 4, 4);
    colour.GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
}

TEST(Objects, SharedHandlesShareState)
{
    // The printing side of an off-screen context borrows the printer's
    // handle: both objects see the same state.
    CImageDC dc(10, 10);
    CDC borrower;
    // Attach wraps the existing handle, and Detach lets go of it without ending it, as the reads
    // after Detach show.
    ASSERT_TRUE(borrower.Attach(dc.GetSafeHdc()));
    borrower.SetTextColor(RGB(1, 2, 3));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    borrower.Detach();
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    // FromHandle answers a temporary wrapper of the same handle; DeleteTempMap discards the
    // wrapper but not the context.
    CDC* temporary = CDC::FromHandle(dc.GetSafeHdc());
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->GetTextColor(), RGB(1, 2, 3));
    CDC::DeleteTempMap();
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3)); // the context outlives its temporary
    EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);
}
