#include "objects/GrpObj.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/TableObj.h"
#include "objects/TlObjList.h"
#include "objects/TlPanel.h"

#include "objects/tests/ObjectRecord.h"
#include "objects/tests/RecordingDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace groupobject
{
namespace
{

// A member that keeps the texts it is given.
class TextMember : public CRectObj
{
public:
    explicit TextMember(const RECT& rect) : CRectObj(rect) {}
    void SetText(const CString& text, int) override { m_texts.push_back(text); }
    std::vector<CString> m_texts;
};

// Two boxes side by side: (0,0)-(100,50) and (200,0)-(300,100).
std::unique_ptr<CGrpObj> TwoBoxes()
{
    auto group = std::make_unique<CGrpObj>();
    group->AddMember(new CRectObj(CRect(0, 0, 100, 50)));
    group->AddMember(new CRectObj(CRect(200, 0, 300, 100)));
    return group;
}
} // namespace

TEST(GroupObject, TheDocumentReachesEveryMemberAndNewOnesAndCopies)
{
    RecordingDocument document;
    auto group = TwoBoxes();
    group->SetDocument(&document);
    for (CTlObj* member : group->m_members)
        EXPECT_EQ(member->m_pDoc, &document);
    auto* late = new CRectObj(CRect(0, 200, 50, 250));
    group->AddMember(late);
    EXPECT_EQ(late->m_pDoc, &document);

    std::unique_ptr<CTlObj> copy(group->Clone());
    auto* copied = dynamic_cast<CGrpObj*>(copy.get());
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->m_members.GetCount(), 3);
    for (CTlObj* member : copied->m_members)
    {
        EXPECT_EQ(member->m_pDoc, &document);
        EXPECT_EQ(member->m_pOwner, copied);
    }
    // A member's change reaches the document through its own pointer.
    copied->m_members.GetAt(0)->Invalidate();
    ASSERT_EQ(document.m_updated.size(), 1u);
    EXPECT_EQ(document.m_updated[0], copied->m_members.GetAt(0));
}

TEST(GroupObject, UngroupingPutsTheMembersAfterTheGroupAndDropsEmptyOnes)
{
    CTlObjList page;
    page.AddTail(new CRectObj(CRect(0, 0, 10, 10)));
    auto* group = TwoBoxes().release();
    auto* empty = new CRectObj(CRect(5, 5, 5, 5));
    group->m_members.AddTail(empty);
    empty->m_pOwner = group;
    page.AddTail(group);
    page.AddTail(new CRectObj(CRect(0, 0, 20, 20)));
    CTlObj* first = group->m_members.GetAt(0);
    CTlObj* second = group->m_members.GetAt(1);

    EXPECT_TRUE(group->Ungroup(page));
    ASSERT_EQ(page.GetCount(), 5);
    EXPECT_EQ(page.GetAt(1), group);
    EXPECT_EQ(page.GetAt(2), first);
    EXPECT_EQ(page.GetAt(3), second);
    EXPECT_EQ(page.GetAt(2)->m_pOwner, nullptr);
    EXPECT_EQ(page.GetAt(3)->m_pOwner, nullptr);
    EXPECT_TRUE(group->m_members.IsEmpty());
    EXPECT_EQ(page.Find(empty), -1);

    // A plain object has nothing to give.
    EXPECT_FALSE(page.GetAt(0)->Ungroup(page));
}

TEST(GroupObject, ResizingMovingAndStackingCarryTheMembers)
{
    // Twice the width: every member twice as wide and twice as far from the
    // left edge.
    auto group = TwoBoxes();
    EXPECT_EQ(group->m_rect, CRect(0, 0, 300, 100));
    EXPECT_FALSE(group->SetRect(CRect(0, 0, 300, 100)));
    EXPECT_TRUE(group->SetRect(CRect(0, 0, 600, 100)));
    EXPECT_EQ(group->m_members.GetAt(0)->m_rect, CRect(0, 0, 200, 50));
    EXPECT_EQ(group->m_members.GetAt(1)->m_rect, CRect(400, 0, 600, 100));
    EXPECT_EQ(group->m_rect, CRect(0, 0, 600, 100));

    EXPECT_FALSE(group->MoveBy(0, 0));
    EXPECT_TRUE(group->MoveBy(10, 20));
    EXPECT_EQ(group->m_members.GetAt(0)->m_rect, CRect(10, 20, 210, 70));
    EXPECT_EQ(group->m_rect, CRect(10, 20, 610, 120));

    // Mode 2: the members one below the other at the left edge; the one
    // wider than the rectangle is narrowed to it.
    auto stacked = TwoBoxes();
    EXPECT_TRUE(stacked->FitToRect(CRect(1000, 1000, 1080, 1400), 2));
    EXPECT_EQ(stacked->m_members.GetAt(0)->m_rect, CRect(1000, 1000, 1080, 1050));
    EXPECT_EQ(stacked->m_members.GetAt(1)->m_rect, CRect(1000, 1050, 1080, 1150));
    EXPECT_EQ(stacked->m_rect, CRect(1000, 1000, 1080, 1150));
}

TEST(GroupObject, TurningTurnsEachMemberAboutTheGroupsCentre)
{
    auto group = TwoBoxes();
    // Centre (150, 50); the first box's centre (50, 25) goes a quarter turn
    // clockwise on the label, as every object turns: from the left of the
    // centre to above it.
    EXPECT_TRUE(group->SetRotation(90));
    EXPECT_EQ(group->m_nRotation, 90);
    const CTlObj* first = group->m_members.GetAt(0);
    EXPECT_EQ(first->m_nRotation, 90);
    EXPECT_EQ(first->GetNormalRect(), CRect(150, -100, 200, 0));
    EXPECT_EQ(group->m_members.GetAt(1)->GetNormalRect(), CRect(100, 100, 200, 200));
    EXPECT_EQ(group->GetNormalRect(), CRect(100, -100, 200, 200));
    // Back again: where it started.
    EXPECT_TRUE(group->SetRotation(0));
    EXPECT_EQ(group->m_members.GetAt(0)->m_rect, CRect(0, 0, 100, 50));
    EXPECT_EQ(group->m_members.GetAt(1)->m_rect, CRect(200, 0, 300, 100));
    EXPECT_EQ(group->m_members.GetAt(0)->m_nRotation, 0);

    // Turned each way, a member left of the centre goes where a text's
    // first line goes.
    const struct
    {
        int rotation;
        POINT centre;
    } turns[] = {{90, {100, -40}}, {180, {190, 50}}, {270, {100, 140}}};
    for (const auto& t : turns)
    {
        CGrpObj wide;
        wide.AddMember(new CRectObj(CRect(0, 40, 20, 60)));
        wide.AddMember(new CRectObj(CRect(180, 0, 200, 100)));
        ASSERT_EQ(wide.GetNormalRect(), CRect(0, 0, 200, 100));
        ASSERT_TRUE(wide.SetRotation(t.rotation));
        EXPECT_EQ(wide.m_members.GetAt(0)->GetNormalRect().CenterPoint(), CPoint(t.centre))
            << t.rotation;
    }
}

TEST(GroupObject, MergeFieldsGoToBoundMembersAndAVanishedFieldUnbinds)
{
    RecordingDocument document;
    CGrpObj group;
    auto* bound = new TextMember(CRect(0, 0, 100, 50));
    auto* gone = new TextMember(CRect(0, 60, 100, 110));
    auto* plain = new TextMember(CRect(0, 120, 100, 170));
    bound->m_nMergeField = 2;
    gone->m_nMergeField = 3; // the document has two fields
    group.AddMember(bound);
    group.AddMember(gone);
    group.AddMember(plain);

    group.FillFromMergeField(document, TRUE);
    ASSERT_EQ(bound->m_texts.size(), 1u);
    EXPECT_EQ(bound->m_texts[0], "name1");
    EXPECT_TRUE(gone->m_texts.empty());
    EXPECT_EQ(gone->m_nMergeField, 0);
    EXPECT_TRUE(plain->m_texts.empty());

    // Binding goes only to the members already bound.
    EXPECT_TRUE(group.SetMergeField(1));
    EXPECT_EQ(bound->m_nMergeField, 1);
    EXPECT_EQ(plain->m_nMergeField, 0);
    CGrpObj unbound;
    unbound.AddMember(new CRectObj(CRect(0, 0, 10, 10)));
    EXPECT_FALSE(unbound.SetMergeField(1));
}
// A polyline as older files import it: drawn with operation 9 and the
// first pattern cell, which a record read back would turn into 13 and no
// fill.
CPolyObj* ImportedPolyline(int left)
{
    auto* poly = new CPolyObj;
    poly->m_nPolyType = 1;
    poly->AddPointAndRecalc({left, 0});
    poly->AddPointAndRecalc({left + 80, 40});
    poly->m_nROP = 9;
    poly->m_logbrush = LOGBRUSH{3, 0, 0};
    return poly;
}

void ExpectImportedLook(const CTlObj* object)
{
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_nROP, 9);
    EXPECT_EQ(object->m_logbrush.lbStyle, 3u);
}

// Undo keeps a copy of the group as it was: the copy holds every member as
// it stands, also one a file leaves out, at every depth and in tables.
TEST(GroupObject, ACopyHoldsEveryMemberAsItStands)
{
    CTlPanel::ResetPanels();
    CGrpObj group;
    group.AddMember(new CRectObj(CRect(0, 0, 100, 50)));
    group.AddMember(ImportedPolyline(200));
    auto* inner = new CGrpObj;
    inner->AddMember(ImportedPolyline(400));
    group.AddMember(inner);
    auto* table = new CTableObj;
    table->m_rect = CRect(0, 100, 300, 200);
    table->SplitEvenly();
    table->Layout();
    table->GetCell(1, 1)->m_pContent.reset(ImportedPolyline(10));
    table->GetCell(1, 1)->m_pContent->m_pOwner = table;
    group.AddMember(table);
    // An empty, unbound member: never written to a file, still a member.
    auto* empty = new CRectObj(CRect(5, 5, 5, 5));
    group.m_members.AddTail(empty);
    empty->m_pOwner = &group;
    group.m_strGroupName = "Parts";

    std::unique_ptr<CTlObj> copy(group.Clone());
    auto* copied = dynamic_cast<CGrpObj*>(copy.get());
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->m_members.GetCount(), 5);
    EXPECT_EQ(copied->m_strGroupName, CString("Parts"));
    EXPECT_EQ(copied->m_rect, group.m_rect);
    ExpectImportedLook(copied->m_members.GetAt(1));
    auto* innerCopy = dynamic_cast<CGrpObj*>(copied->m_members.GetAt(2));
    ASSERT_NE(innerCopy, nullptr);
    EXPECT_EQ(innerCopy->m_pOwner, copied);
    ExpectImportedLook(innerCopy->m_members.GetAt(0));
    auto* tableCopy = dynamic_cast<CTableObj*>(copied->m_members.GetAt(3));
    ASSERT_NE(tableCopy, nullptr);
    CTlObj* content = tableCopy->GetCell(1, 1)->m_pContent.get();
    ASSERT_NE(content, table->GetCell(1, 1)->m_pContent.get());
    ExpectImportedLook(content);
    EXPECT_EQ(content->m_pOwner, tableCopy);
    EXPECT_EQ(tableCopy->GetCell(1, 1)->m_pTable, tableCopy);
    EXPECT_EQ(copied->m_members.GetAt(4)->GetNormalRect(), CRect(5, 5, 5, 5));
    // Stored, the copy is the source byte for byte.
    EXPECT_EQ(RecordOf(*copied), RecordOf(group));
}

// Every member that isn't bound to a vanished field fills itself: a nested
// group or a table passes the fill on to its own bound members.
TEST(GroupObject, MergeFillReachesBoundObjectsInNestedGroupsAndTables)
{
    CTlPanel::ResetPanels();
    RecordingDocument document;
    CGrpObj group;
    auto* inner = new CGrpObj;
    auto* deep = new TextMember(CRect(0, 0, 100, 50));
    deep->m_nMergeField = 1;
    inner->AddMember(deep);
    group.AddMember(inner);
    auto* table = new CTableObj;
    table->m_rect = CRect(0, 100, 300, 200);
    table->SplitEvenly();
    table->Layout();
    auto* cellText = new TextMember(CRect(0, 0, 40, 20));
    cellText->m_nMergeField = 2;
    table->GetCell(1, 1)->m_pContent.reset(cellText);
    group.AddMember(table);

    group.FillFromMergeField(document, FALSE);
    EXPECT_EQ(deep->m_texts, std::vector<CString>{CString("data0")});
    EXPECT_EQ(cellText->m_texts, std::vector<CString>{CString("data1")});
}

// The group's rectangle is the union of its own and the new member's,
// where an empty rectangle takes no part.
TEST(GroupObject, AnEmptyMemberLeavesTheRectangleAsItWas)
{
    CGrpObj group;
    group.AddMember(new CRectObj(CRect(0, 0, 10, 10)));
    group.AddMember(new CRectObj(CRect(100, 100, 100, 100)));
    EXPECT_EQ(group.m_rect, CRect(0, 0, 10, 10));
    group.m_rect = CRect(0, 0, 50, 50);
    EXPECT_TRUE(group.RecalcRect());
    EXPECT_EQ(group.m_rect, CRect(0, 0, 10, 10));
    // A first member on an empty group gives its own rectangle.
    CGrpObj fresh;
    fresh.AddMember(new CRectObj(CRect(20, 30, 40, 50)));
    EXPECT_EQ(fresh.m_rect, CRect(20, 30, 40, 50));
}

TEST(GroupObject, SwappingExchangesMembersAndFieldsAndReportsEachReplacementAtEveryDepth)
{
    RecordingDocument document;
    auto kept = TwoBoxes();
    auto inner = std::make_unique<CGrpObj>();
    inner->AddMember(new CRectObj(CRect(0, 200, 40, 240)));
    kept->AddMember(inner.release());
    kept->SetDocument(&document);
    kept->m_strGroupName = "Before";
    std::unique_ptr<CGrpObj> saved(static_cast<CGrpObj*>(kept->Clone()));
    const std::vector<CTlObj*> keptMembers(kept->m_members.begin(), kept->m_members.end());
    const std::vector<CTlObj*> savedMembers(saved->m_members.begin(), saved->m_members.end());
    CTlObj* keptInner = static_cast<CGrpObj*>(keptMembers[2])->m_members.GetAt(0);
    CTlObj* savedInner = static_cast<CGrpObj*>(savedMembers[2])->m_members.GetAt(0);

    // The group in the list is changed after its copy was saved.
    kept->MoveBy(500, 0);
    kept->m_strGroupName = "After";
    kept->m_logpen.lopnColor = RGB(200, 0, 0);

    std::vector<std::pair<CTlObj*, CTlObj*>> reported;
    kept->SwapMembers(*saved, [&](CTlObj* from, CTlObj* to) { reported.emplace_back(from, to); });
    EXPECT_EQ(kept->m_rect, CRect(0, 0, 300, 240));
    EXPECT_EQ(saved->m_rect, CRect(500, 0, 800, 240));
    EXPECT_EQ(kept->m_strGroupName, CString("Before"));
    EXPECT_EQ(saved->m_strGroupName, CString("After"));
    EXPECT_EQ(kept->m_logpen.lopnColor, RGB(0, 0, 0));
    EXPECT_EQ(saved->m_logpen.lopnColor, RGB(200, 0, 0));
    ASSERT_EQ(kept->m_members.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(kept->m_members.GetAt(i), savedMembers[static_cast<size_t>(i)]);
        EXPECT_EQ(kept->m_members.GetAt(i)->m_pOwner, kept.get());
        EXPECT_EQ(saved->m_members.GetAt(i), keptMembers[static_cast<size_t>(i)]);
        EXPECT_EQ(saved->m_members.GetAt(i)->m_pOwner, saved.get());
    }
    EXPECT_EQ(kept->m_members.GetAt(0)->m_rect, CRect(0, 0, 100, 50));
    const std::vector<std::pair<CTlObj*, CTlObj*>> expected{{keptMembers[0], savedMembers[0]},
                                                            {keptMembers[1], savedMembers[1]},
                                                            {keptMembers[2], savedMembers[2]},
                                                            {keptInner, savedInner}};
    EXPECT_EQ(reported, expected);
}

} // namespace groupobject
