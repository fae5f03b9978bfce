// The embedded item's notifications resize its label object as the item's
// extent changes.

#include "objects/TlOleObj.h"
#include "server/TlItem.h"

#include <gtest/gtest.h>

TEST(TlItem, FirstExtentSizesTheObjectAndLaterOnesScaleIt)
{
    CTlOleObj object;
    object.m_rect = CRect(100, 200, 100 + 2000, 200 + 2000);
    CTlItem item(&object);
    int modified = 0;
    item.SetOnModified([&] { ++modified; });

    // No extent yet: 50.8 x 25.4 mm is 1440 x 720 units at the corner.
    item.SetServerExtent(CSize(5080, 2540));
    item.OnChange(CTlItem::kChanged);
    EXPECT_EQ(object.m_rect, CRect(100, 200, 1540, 920));
    EXPECT_EQ(CTlItem::GetStoredExtent(object), CSize(5080, 2540));

    // Twice as wide, the same height: the rectangle follows per axis.
    item.SetServerExtent(CSize(10160, 2540));
    item.OnChange(CTlItem::kChanged);
    EXPECT_EQ(object.m_rect, CRect(100, 200, 2980, 920));
    EXPECT_EQ(modified, 2);

    // The same extent again changes nothing.
    item.OnChange(CTlItem::kChanged);
    EXPECT_EQ(modified, 2);

    // Sized in place, only the extent is recorded.
    item.SetItemState(CTlItem::kActiveInPlace);
    item.SetServerExtent(CSize(2540, 2540));
    item.OnChange(CTlItem::kChanged);
    EXPECT_EQ(object.m_rect, CRect(100, 200, 2980, 920));
    EXPECT_EQ(CTlItem::GetStoredExtent(object), CSize(2540, 2540));
}

TEST(TlItem, LargeFirstExtentIsFittedIntoTheObjectWithItsProportions)
{
    CTlOleObj object;
    object.m_rect = CRect(0, 0, 720, 720);
    CTlItem item(&object);
    // 200 x 100 mm would be 5669 x 2835 units: fitted into 720 wide.
    item.SetServerExtent(CSize(20000, 10000));
    EXPECT_TRUE(item.UpdateExtent());
    EXPECT_EQ(object.m_rect, CRect(0, 0, 720, 360));
}

TEST(TlItem, PositionInPlaceAndCloseNotifications)
{
    CTlOleObj object;
    object.m_rect = CRect(0, 0, 720, 720);
    CTlItem item(&object);
    int modified = 0;
    item.SetOnModified([&] { ++modified; });
    EXPECT_FALSE(item.OnChangeItemPosition(CRect(0, 0, 720, 720)));
    EXPECT_TRUE(item.OnChangeItemPosition(CRect(800, 900, 100, 200)));
    EXPECT_EQ(object.m_rect, CRect(100, 200, 800, 900));
    EXPECT_EQ(modified, 1);

    object.m_bChanged = 0;
    item.OnChange(CTlItem::kRenamed);
    EXPECT_EQ(object.m_bChanged, 1);
}
