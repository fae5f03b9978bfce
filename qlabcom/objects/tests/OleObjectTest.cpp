// The embedded-object label object with its client item: drawing with its
// tracker, activation, properties, moving, cloning and deletion as the
// item sees them.

#include "objects/OleClientItem.h"
#include "objects/TlOleObj.h"

#include "base/Object.h"
#include "base/WaitCursor.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/ImageDC.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace
{
// What a fake item was asked, kept beyond the item's life.
struct ItemLog
{
    std::vector<int> verbs;
    std::vector<CRect> placed;
    int released = 0;
    int deleted = 0;
    bool propertiesOk = false;
    bool cloneFails = false;
    int clones = 0;
    // What the item shows: nothing, or a green picture over its rectangle.
    bool hasPicture = true;
    std::vector<CRect> drawn;
    // Whether the wait cursor showed at each verb and copy.
    std::vector<bool> waited;
};

class FakeItem : public CObject, public IOleClientItem
{
public:
    explicit FakeItem(ItemLog& log) : m_log(log) {}
    ~FakeItem() override { ++m_log.deleted; }
    void SetOwner(CTlOleObj* owner) override { m_pOwner = owner; }
    bool IsActive() const override { return m_bActive; }
    bool IsLinked() const override { return m_bLinked; }
    bool Draw(CDC* dc, const CRect& rect) override
    {
        m_log.drawn.push_back(rect);
        if (!m_log.hasPicture)
            return false;
        CBrush green(RGB(0, 200, 0));
        dc->FillRect(&rect, &green);
        return true;
    }
    void SetItemRects(const CRect& rect) override { m_log.placed.push_back(rect); }
    bool DoVerb(int verb) override
    {
        m_log.verbs.push_back(verb);
        m_log.waited.push_back(IsWaitCursorShown());
        return true;
    }
    bool ShowProperties() override { return m_log.propertiesOk; }
    std::unique_ptr<CObject> CreateClone() const override
    {
        if (m_log.cloneFails)
            throw std::runtime_error("the server refused the copy");
        ++m_log.clones;
        m_log.waited.push_back(IsWaitCursorShown());
        return std::make_unique<FakeItem>(m_log);
    }
    void Release() override { ++m_log.released; }

    CTlOleObj* m_pOwner = nullptr;
    bool m_bActive = false;
    bool m_bLinked = false;

private:
    ItemLog& m_log;
};

FakeItem* GiveItem(CTlOleObj& object, ItemLog& log)
{
    auto item = std::make_unique<FakeItem>(log);
    FakeItem* raw = item.get();
    object.SetItem(std::move(item));
    return raw;
}

// The object drawn at one label unit a pixel into a white picture.
std::unique_ptr<CImageDC> DrawObject(CTlOleObj& object, UINT flags, bool printing = false)
{
    auto dc = std::make_unique<CImageDC>(80, 60);
    dc->m_bPrinting = printing ? TRUE : FALSE;
    object.Draw(dc.get(), flags);
    dc->Flush();
    return dc;
}

// Pixels of a colour along the object's top edge (y = 10, x 10 to 69).
int AlongTop(CImageDC& dc, COLORREF colour)
{
    int count = 0;
    for (int x = 10; x < 70; ++x)
        count += dc.GetDevicePixel(x, 10) == colour ? 1 : 0;
    return count;
}

// Black pixels strictly inside the object, away from its border.
int InsideBlack(CImageDC& dc)
{
    int count = 0;
    for (int y = 14; y < 46; ++y)
        for (int x = 14; x < 66; ++x)
            count += dc.GetDevicePixel(x, y) == RGB(0, 0, 0) ? 1 : 0;
    return count;
}
} // namespace

TEST(OleObject, TheItemDrawsItselfAndTheTrackerShowsOnScreenOnly)
{
    ItemLog log;
    CTlOleObj object;
    object.m_rect = CRect(70, 50, 10, 10);
    FakeItem* item = GiveItem(object, log);
    const COLORREF green = RGB(0, 200, 0);

    // Not selected, not active: the item's picture alone, in the
    // normalised rectangle.
    auto plain = DrawObject(object, 0);
    EXPECT_EQ(log.drawn.back(), CRect(10, 10, 70, 50));
    EXPECT_EQ(plain->GetDevicePixel(40, 30), green);
    EXPECT_EQ(AlongTop(*plain, green), 60);

    // Selected: a solid black border for an embedded item, a dotted one for
    // a linked item; the picture inside stays.
    auto embedded = DrawObject(object, CTlOleObj::kSelectedFlag);
    EXPECT_EQ(AlongTop(*embedded, RGB(0, 0, 0)), 60);
    EXPECT_EQ(embedded->GetDevicePixel(40, 30), green);
    item->m_bLinked = true;
    auto linked = DrawObject(object, CTlOleObj::kSelectedFlag);
    const int dots = AlongTop(*linked, RGB(0, 0, 0));
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, 50);
    EXPECT_EQ(InsideBlack(*linked), 0);

    // Open or active: hatched inside, selected or not, the picture showing
    // between the lines.
    item->m_bActive = true;
    auto active = DrawObject(object, 0);
    EXPECT_GT(InsideBlack(*active), 100);
    int greenInside = 0;
    for (int x = 14; x < 66; ++x)
        greenInside += active->GetDevicePixel(x, 30) == green ? 1 : 0;
    EXPECT_GT(greenInside, 30);

    // A printer gets the item alone, whatever its state and the flags.
    auto printed = DrawObject(object, CTlOleObj::kSelectedFlag | 1, true);
    EXPECT_EQ(InsideBlack(*printed), 0);
    EXPECT_EQ(AlongTop(*printed, green), 60);

    // The drawing context comes back as it was given.
    CImageDC dc(80, 60);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(1, 2, 3));
    object.Draw(&dc, CTlOleObj::kSelectedFlag);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
}

TEST(OleObject, AnItemWithNothingToShowOrNoItemDrawsThePlaceholder)
{
    ItemLog log;
    log.hasPicture = false;
    CTlOleObj object;
    object.m_rect = CRect(10, 10, 70, 50);
    auto none = DrawObject(object, 0);
    GiveItem(object, log);
    auto empty = DrawObject(object, 0);
    EXPECT_EQ(log.drawn.size(), 1u);
    for (CImageDC* dc : {none.get(), empty.get()})
    {
        // The light box with its cross: grey at the middle of a diagonal,
        // light grey beside it.
        EXPECT_EQ(dc->GetDevicePixel(40, 30), RGB(150, 150, 150));
        EXPECT_EQ(dc->GetDevicePixel(40, 20), RGB(232, 232, 232));
    }
}

TEST(OleObject, ActivationFollowsTheControlKeyAndPropertiesAnswerByOk)
{
    ItemLog log;
    CTlOleObj object;
    // Without an item nothing happens.
    EXPECT_EQ(object.GetExtraState(), 0);
    EXPECT_EQ(object.OnGetExtraState(), 0);

    FakeItem* item = GiveItem(object, log);
    EXPECT_EQ(item->m_pOwner, &object);
    bool control = false;
    CTlOleObj::ControlKeyState() = [&control] { return control; };
    EXPECT_EQ(object.GetExtraState(), 1);
    control = true;
    EXPECT_EQ(object.GetExtraState(), 1);
    CTlOleObj::ControlKeyState() = nullptr;
    EXPECT_EQ(object.GetExtraState(), 1);
    EXPECT_EQ(log.verbs, (std::vector<int>{IOleClientItem::kPrimaryVerb, IOleClientItem::kOpenVerb,
                                           IOleClientItem::kPrimaryVerb}));
    EXPECT_EQ(log.waited, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(IsWaitCursorShown());

    EXPECT_EQ(object.OnGetExtraState(), 0);
    log.propertiesOk = true;
    EXPECT_EQ(object.OnGetExtraState(), 1);
}

TEST(OleObject, MovingTellsAnActiveItemWhereItLies)
{
    ItemLog log;
    CTlOleObj object;
    object.m_rect = CRect(10, 10, 100, 60);
    FakeItem* item = GiveItem(object, log);
    // The same rectangle is no change.
    EXPECT_FALSE(object.SetRect(CRect(10, 10, 100, 60)));
    // An inactive item is not told; the rectangle is kept normalised.
    EXPECT_TRUE(object.SetRect(CRect(200, 160, 20, 20)));
    EXPECT_EQ(object.m_rect, CRect(20, 20, 200, 160));
    EXPECT_TRUE(log.placed.empty());
    item->m_bActive = true;
    EXPECT_TRUE(object.SetRect(CRect(30, 30, 90, 90)));
    EXPECT_EQ(log.placed, (std::vector<CRect>{CRect(30, 30, 90, 90)}));
}

TEST(OleObject, CloneCopiesTheItemOrLeavesNothingBehind)
{
    ItemLog log;
    CTlOleObj object;
    object.m_rect = CRect(5, 6, 70, 80);
    object.m_extra = {1, 2, 3, 4, 5, 6, 7, 8};
    GiveItem(object, log);
    std::unique_ptr<CTlObj> copy(object.Clone());
    auto* ole = dynamic_cast<CTlOleObj*>(copy.get());
    ASSERT_NE(ole, nullptr);
    EXPECT_EQ(ole->m_rect, object.m_rect);
    EXPECT_EQ(ole->m_extra, object.m_extra);
    ASSERT_NE(ole->GetItem(), nullptr);
    EXPECT_NE(ole->GetItem(), object.GetItem());
    EXPECT_EQ(static_cast<FakeItem*>(ole->GetItem())->m_pOwner, ole);
    EXPECT_EQ(log.clones, 1);
    EXPECT_EQ(log.waited, (std::vector<bool>{true}));

    // A clone the server refuses: the error goes on, nothing is left.
    log.cloneFails = true;
    const int deletedBefore = log.deleted;
    EXPECT_THROW(delete object.Clone(), std::runtime_error);
    EXPECT_FALSE(IsWaitCursorShown());
    EXPECT_EQ(log.deleted, deletedBefore);
    EXPECT_EQ(log.clones, 1);
}

TEST(OleObject, DeleteReleasesTheItemFirst)
{
    ItemLog log;
    auto* object = new CTlOleObj;
    GiveItem(*object, log);
    object->Delete();
    EXPECT_EQ(log.released, 1);
    EXPECT_EQ(log.deleted, 1);

    // The destructor deletes an item still held, without releasing it.
    ItemLog held;
    {
        CTlOleObj kept;
        GiveItem(kept, held);
    }
    EXPECT_EQ(held.released, 0);
    EXPECT_EQ(held.deleted, 1);
}
