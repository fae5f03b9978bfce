// Which objects stand after an object in the document's lists.

#include "server/testing/ServerTestSupport.h"

#include "objects/GrpObj.h"
#include "objects/RectObj.h"
#include "objects/TableObj.h"

#include <vector>

using namespace servertest;

namespace
{
class DocumentObjectList : public ServerTest
{
};
} // namespace

TEST_F(DocumentObjectList, ObjectsAfterComeFromTheListThatHoldsTheObject)
{
    CTlDoc document;
    CTlObjList& page = document.GetCurrentPage().m_objects;
    auto* first = new CRectObj(CRect(0, 0, 10, 10));
    auto* group = new CGrpObj();
    auto* member1 = new CRectObj(CRect(0, 0, 10, 10));
    auto* member2 = new CRectObj(CRect(0, 0, 10, 10));
    auto* member3 = new CRectObj(CRect(0, 0, 10, 10));
    group->AddMember(member1);
    group->AddMember(member2);
    group->AddMember(member3);
    auto* last = new CTableObj();
    last->m_rect = CRect(0, 0, 400, 200);
    last->SplitEvenly();
    last->RebuildCells();
    page.AddTail(first);
    page.AddTail(group);
    page.AddTail(last);
    ASSERT_NE(last->GetCell(1, 1), nullptr);
    CTableCell& cell = *last->GetCell(1, 1);
    cell.m_pContent = std::make_unique<CRectObj>(CRect(0, 0, 10, 10));
    CRectObj stray(CRect(0, 0, 10, 10));

    EXPECT_EQ(document.GetObjectsAfter(first), (std::vector<CTlObj*>{group, last}));
    EXPECT_TRUE(document.GetObjectsAfter(last).empty());
    // A group's member is followed by the members after it, not by what
    // follows the group on the page.
    EXPECT_EQ(document.GetObjectsAfter(member2), (std::vector<CTlObj*>{member3}));
    EXPECT_TRUE(document.GetObjectsAfter(member3).empty());
    // A table's contents and objects of no page stand in no list.
    EXPECT_TRUE(document.GetObjectsAfter(cell.m_pContent.get()).empty());
    EXPECT_TRUE(document.GetObjectsAfter(&stray).empty());
    EXPECT_TRUE(document.GetObjectsAfter(nullptr).empty());
}
