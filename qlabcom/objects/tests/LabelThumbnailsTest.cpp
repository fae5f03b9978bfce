#include "objects/LabelThumbnails.h"
#include "gdi/DC.h"
#include "gdi/ImageDC.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr COLORREF kFace = RGB(212, 208, 200);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A picture of one colour at the asked size.
std::unique_ptr<CBitmap> Picture(SIZE size, COLORREF colour)
{
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateBitmap(size.cx, size.cy, 1, 32, nullptr))
        return nullptr;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* previous = memory.SelectObject(bitmap.get());
    memory.FillSolidRect(0, 0, size.cx, size.cy, colour);
    memory.SelectObject(previous);
    return bitmap;
}

// Three items: 0 and 2 have pictures (red, blue), 1 has none.
struct Thumbnails
{
    CLabelThumbnails list;
    std::vector<SIZE> asked[3];
    int notices = 0;

    Thumbnails()
    {
        list.SetItemCount(3);
        list.SetImageMaker(
            [this](int item, SIZE size) -> std::unique_ptr<CBitmap>
            {
                asked[item].push_back(size);
                if (item == 1)
                    return nullptr;
                return Picture(size, item == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255));
            });
        list.SetNoPictureNotice([this] { ++notices; });
    }
};
} // namespace

TEST(LabelThumbnails, MakesEachPictureOnceAndAgainOnlyWhenItsSizeChanges)
{
    Thumbnails t;
    CImageDC dc(200, 300, kWhite);
    const CRect first(10, 10, 110, 70);
    t.list.DrawItem(&dc, 0, first, 0, kFace);
    t.list.DrawItem(&dc, 0, first, 0, kFace);
    t.list.DrawItem(&dc, 2, CRect(10, 80, 110, 140), 0, kFace);
    ASSERT_EQ(t.asked[0].size(), 1u);
    EXPECT_EQ(t.asked[0][0].cx, 100);
    EXPECT_EQ(t.asked[0][0].cy, 60);
    EXPECT_EQ(t.list.GetSlot(0), CLabelThumbnails::Slot::Picture);
    // The pictures are copied into their rectangles and nowhere else.
    EXPECT_EQ(dc.GetDevicePixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetDevicePixel(109, 69), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetDevicePixel(110, 40), kWhite);
    EXPECT_EQ(dc.GetDevicePixel(60, 100), RGB(0, 0, 255));

    // Another size drops the cached picture; moving alone does not.
    t.list.DrawItem(&dc, 0, CRect(0, 150, 100, 210), 0, kFace);
    EXPECT_EQ(t.asked[0].size(), 1u);
    t.list.DrawItem(&dc, 0, CRect(0, 150, 150, 240), 0, kFace);
    ASSERT_EQ(t.asked[0].size(), 2u);
    EXPECT_EQ(t.asked[0][1].cx, 150);
    EXPECT_EQ(dc.GetDevicePixel(149, 239), RGB(255, 0, 0));
    // Forgetting an item makes it ask again.
    t.list.Forget(0);
    EXPECT_EQ(t.list.GetSlot(0), CLabelThumbnails::Slot::Empty);
    t.list.DrawItem(&dc, 0, CRect(0, 150, 150, 240), 0, kFace);
    EXPECT_EQ(t.asked[0].size(), 3u);
    // Items outside the list draw nothing.
    t.list.DrawItem(&dc, 3, CRect(0, 0, 200, 300), 0, kFace);
    EXPECT_EQ(dc.GetDevicePixel(199, 0), kWhite);
}

TEST(LabelThumbnails, AnItemWithoutAPictureShowsTheButtonFaceAndTellsTheDialogOnceSelected)
{
    Thumbnails t;
    CImageDC dc(200, 100, kWhite);
    const CRect rect(0, 0, 120, 80);
    // Not selected: the face, and the item is asked again next time.
    t.list.DrawItem(&dc, 1, rect, 0, kFace);
    t.list.DrawItem(&dc, 1, rect, 0, kFace);
    EXPECT_EQ(t.asked[1].size(), 2u);
    EXPECT_EQ(t.notices, 0);
    EXPECT_EQ(t.list.GetSlot(1), CLabelThumbnails::Slot::Empty);
    EXPECT_EQ(dc.GetDevicePixel(119, 79), kFace);
    EXPECT_EQ(dc.GetDevicePixel(120, 80), kWhite);
    // Selected: the dialog hears of it once, and the item is not asked
    // again until it is forgotten.
    t.list.DrawItem(&dc, 1, rect, CLabelThumbnails::kSelected, kFace);
    t.list.DrawItem(&dc, 1, rect, CLabelThumbnails::kSelected, kFace);
    t.list.DrawItem(&dc, 1, CRect(0, 0, 60, 40), 0, kFace);
    EXPECT_EQ(t.asked[1].size(), 3u);
    EXPECT_EQ(t.notices, 1);
    EXPECT_EQ(t.list.GetSlot(1), CLabelThumbnails::Slot::NoPicture);
    t.list.ForgetAll();
    t.list.DrawItem(&dc, 1, rect, CLabelThumbnails::kSelected, kFace);
    EXPECT_EQ(t.asked[1].size(), 4u);
    EXPECT_EQ(t.notices, 2);
    // A selected item with a picture tells nobody.
    t.list.DrawItem(&dc, 0, rect, CLabelThumbnails::kSelected, kFace);
    EXPECT_EQ(t.notices, 2);
    EXPECT_EQ(dc.GetDevicePixel(60, 40), RGB(255, 0, 0));
}
