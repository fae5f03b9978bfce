// The embedded-object label object with its client item: activation,
// properties, moving, cloning and deletion as the item sees them.

#include "objects/OleClientItem.h"
#include "objects/TlOleObj.h"

#include "base/Object.h"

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
};

class FakeItem : public CObject, public IOleClientItem
{
public:
    explicit FakeItem(ItemLog& log) : m_log(log) {}
    ~FakeItem() override { ++m_log.deleted; }
    void SetOwner(CTlOleObj* owner) override { m_pOwner = owner; }
    bool IsActive() const override { return m_bActive; }
    void SetItemRects(const CRect& rect) override { m_log.placed.push_back(rect); }
    bool DoVerb(int verb) override
    {
        m_log.verbs.push_back(verb);
        return true;
    }
    bool ShowProperties() override { return m_log.propertiesOk; }
    std::unique_ptr<CObject> CreateClone() const override
    {
        if (m_log.cloneFails)
            throw std::runtime_error("the server refused the copy");
        ++m_log.clones;
        return std::make_unique<FakeItem>(m_log);
    }
    void Release() override { ++m_log.released; }

    CTlOleObj* m_pOwner = nullptr;
    bool m_bActive = false;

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
} // namespace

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

    // A clone the server refuses: the error goes on, nothing is left.
    log.cloneFails = true;
    const int deletedBefore = log.deleted;
    EXPECT_THROW(delete object.Clone(), std::runtime_error);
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
