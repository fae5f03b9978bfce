/*
 * Implements a group of label objects that owns a member list and keeps its own rectangle as the
 * union of the members' rectangles. Geometry changes (SetRect, FitToRect, MoveBy, SetRotation) are
 * passed down to the members, after which the group recomputes or shifts its own rectangle.
 * Drawing, document and value calls are forwarded to each member. Clone copies the group member by
 * member. SwapMembers exchanges the whole state of two groups, and Ungroup hands the members back
 * to an outer list.
 */
#include "objects/GrpObj.h"
#include "objects/ObjectStrings.h"

#include "base/Archive.h"
#include "objects/ImportBytes.h"
#include "objects/RecordIo.h"

#include <algorithm>
#include <memory>

IMPLEMENT_SERIAL(CGrpObj, CTlObj, 0)

void CGrpObj::Serialize(CArchive& ar)
{
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        // A record version is written before the name. On loading, a version-0 record carries no
        // name, and the current name is kept.
        ar << kRecordVersion << m_strGroupName;
        m_members.Serialize(ar);
        return;
    }
    const WORD version = labelrecord::LoadWord(ar);
    if (version != 0)
        ar >> m_strGroupName;
    m_members.Serialize(ar);
    // Loaded members get this group as their owner, as AddMember and Clone set it one member at a
    // time.
    m_members.SetOwner(this);
}

void CGrpObj::AddMember(CTlObj* object)
{
    m_members.AddTail(object);
    object->m_pOwner = this;
    // A member keeps its own document when the group has none yet.
    if (m_pDoc != nullptr)
        object->SetDocument(m_pDoc);
    // An empty rectangle takes no part in a union: an empty member leaves
    // the group as it was.
    const CRect before = m_rect;
    const CRect r = object->GetNormalRect();
    m_rect.UnionRect(&before, &r);
}

BOOL CGrpObj::RecalcRect()
{
    // An empty group keeps its old rectangle and reports no change.
    if (m_members.IsEmpty())
        return FALSE;
    // The union starts empty, so the first member's rectangle becomes the union.
    CRect united;
    for (CTlObj* member : m_members)
    {
        // Nested groups are brought up to date first, so the union uses their current extents.
        if (auto* group = dynamic_cast<CGrpObj*>(member))
            group->RecalcRect();
        const CRect soFar = united;
        const CRect r = member->GetNormalRect();
        united.UnionRect(&soFar, &r);
    }
    if (united == m_rect)
        return FALSE;
    m_rect = united;
    return TRUE;
}

int CGrpObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 6:
        return RecalcRect() ? 1 : 0;
    case 15:
        // Asks the members in list order and returns the first non-zero answer, or 0 when none
        // gives one.
        for (CTlObj* member : m_members)
            if (int answer = member->QueryState(15))
                return answer;
        return 0;
    case 31:
        return m_strGroupName.IsEmpty() ? 0 : 1025;
    default:
        return CTlObj::QueryState(code, arg, out);
    }
}

int CGrpObj::ImportRecord(CFile* file, int version, const BYTE* header)
{
    BYTE common[flatimport::kCommonRecordSize];
    return ReadImportRecord(file, version, header, common);
}

void CGrpObj::Draw(CDC* dc, UINT flags)
{
    // Members are drawn with bit 0 of the flags cleared. The group's own drawing follows with the
    // flags unchanged.
    for (CTlObj* member : m_members)
        member->Draw(dc, flags & ~UINT{1});
    CTlObj::Draw(dc, flags);
}

CString CGrpObj::GetTypeName() const
{
    using namespace objectstrings;
    return Load(m_strGroupName.IsEmpty() ? kGroup : kNamedGroup);
}

void CGrpObj::SetDocument(ILabelDocument* doc)
{
    CTlObj::SetDocument(doc);
    for (CTlObj* member : m_members)
        member->SetDocument(doc);
}

CTlObj* CGrpObj::Clone() const
{
    // Member by member: a record would leave out the members that aren't
    // written (an empty text) and rewrite their older drawing modes.
    auto copy = std::make_unique<CGrpObj>();
    copy->CopyBaseFields(*this);
    copy->m_strGroupName = m_strGroupName;
    // Appended as they are, so that the copy's rectangle stays the
    // source's own.
    for (const CTlObj* member : m_members)
        if (CTlObj* twin = member->Clone())
        {
            // A member whose Clone returns null is left out of the copy.
            copy->m_members.AddTail(twin);
            twin->m_pOwner = copy.get();
            twin->SetDocument(m_pDoc);
        }
    return copy.release();
}

namespace
{
// `value` moved from the span [from, from + fromSize) to [to, to + toSize);
// the middle of the new span when the old one is empty.
int MapCoordinate(int value, int from, int fromSize, int to, int toSize)
{
    if (fromSize == 0)
        return to + toSize / 2;
    // The product is taken in 64 bits, so large coordinates do not overflow before the division
    // truncates. Example: value 30 in span 10..50 moved to 100..120 gives 100 + 20 * 20 / 40 =
    // 110.
    return to + static_cast<int>(static_cast<long long>(value - from) * toSize / fromSize);
}
} // namespace

BOOL CGrpObj::SetRect(const RECT& rect)
{
    // Each member edge is mapped from the group's current normal rectangle to the new one,
    // horizontally or vertically.
    const CRect from = GetNormalRect();
    const CRect to(Normalized(rect));
    // An unchanged rectangle returns FALSE and leaves the members untouched.
    if (from == to)
        return FALSE;
    for (CTlObj* member : m_members)
    {
        const CRect r = member->GetNormalRect();
        member->SetRect(
            CRect(MapCoordinate(r.left, from.left, from.Width(), to.left, to.Width()),
                  MapCoordinate(r.top, from.top, from.Height(), to.top, to.Height()),
                  MapCoordinate(r.right, from.left, from.Width(), to.left, to.Width()),
                  MapCoordinate(r.bottom, from.top, from.Height(), to.top, to.Height())));
    }
    m_rect = to;
    // The union is taken afterwards, so truncation in MapCoordinate can leave the final rectangle
    // slightly off `to`.
    RecalcRect();
    return TRUE;
}

BOOL CGrpObj::FitToRect(const RECT& rect, int mode, int anchorHandle)
{
    // Any other mode applies the base class behaviour to the group as a whole.
    if (mode != 2)
        return CTlObj::FitToRect(rect, mode, anchorHandle);
    const CRect target(Normalized(rect));
    // top walks down the target, and each member starts at the bottom of the one placed before it.
    // Example: with target top 100, members 30 and 20 tall land at 100 and 130.
    int top = target.top;
    for (CTlObj* member : m_members)
    {
        const CRect r = member->GetNormalRect();
        // A wider member is fitted in mode 2 to the target's width at its own height. A narrower
        // one only moves and keeps its size.
        if (r.Width() > target.Width())
            member->FitToRect(CRect(target.left, top, target.right, top + r.Height()), 2);
        else
            member->MoveBy(target.left - r.left, top - r.top);
        top = member->GetNormalRect().bottom;
    }
    // Returns whether the stacking changed the group's rectangle.
    return RecalcRect();
}

BOOL CGrpObj::MoveBy(int dx, int dy)
{
    // Members move only when the base class moved the group, so a refusal leaves everything in
    // place.
    if (!CTlObj::MoveBy(dx, dy))
        return FALSE;
    for (CTlObj* member : m_members)
        member->MoveBy(dx, dy);
    return TRUE;
}

BOOL CGrpObj::SetRotation(int degrees)
{
    // Rotation works by the difference from the current angle, about the group's centre. Each
    // member's centre is turned first. The member is then rotated in place and moved, so that its
    // new centre lands on the turned point.
    const int difference = degrees - m_nRotation;
    const CRect group = GetNormalRect();
    const POINT centre = group.CenterPoint();
    for (CTlObj* member : m_members)
    {
        const POINT old = member->GetNormalRect().CenterPoint();
        const POINT turned = TurnPoint(old, centre, difference);
        // Normalized to 0-359: a member at 350 turned by 20 gets 10, and one at 10 turned by -20
        // gets 350.
        int rotation = (member->m_nRotation + difference) % 360;
        if (rotation < 0)
            rotation += 360;
        member->SetRotation(rotation);
        const POINT now = member->GetNormalRect().CenterPoint();
        member->MoveBy(turned.x - now.x, turned.y - now.y);
    }
    RecalcRect();
    // The group's angle is kept in 0-359 too, so -90 becomes 270.
    m_nRotation = ((degrees % 360) + 360) % 360;
    return TRUE;
}

BOOL CGrpObj::SetMergeField(int field)
{
    BOOL any = FALSE;
    // Only members for which IsBound holds are changed. The rectangle is recomputed only when one
    // of them reports a change.
    for (CTlObj* member : m_members)
        if (member->IsBound() && member->SetMergeField(field))
            any = TRUE;
    if (any)
        RecalcRect();
    return any;
}

void CGrpObj::FillFromMergeField(const ILabelMergeFields& fields, BOOL names)
{
    for (CTlObj* member : m_members)
    {
        // A field the document no longer has leaves the member unbound;
        // every other member fills itself, a nested group or table its own
        // bound members.
        if (member->IsBound() && member->m_nMergeField > fields.GetMergeFieldCount())
            member->SetMergeField(0);
        else
            member->FillFromMergeField(fields, names);
    }
    RecalcRect();
}

namespace
{
// Tells `replaced` which member of `to` stands for which of `from`, pair
// by pair in list order, and so on down nested groups.
void ReportReplacements(const CTlObjList& from, const CTlObjList& to,
                        const std::function<void(CTlObj*, CTlObj*)>& replaced)
{
    // Pairs beyond the end of the shorter list get no report.
    const int count = std::min(from.GetCount(), to.GetCount());
    for (int i = 0; i < count; ++i)
    {
        CTlObj* left = from.GetAt(i);
        CTlObj* came = to.GetAt(i);
        replaced(left, came);
        auto* leftGroup = dynamic_cast<CGrpObj*>(left);
        auto* cameGroup = dynamic_cast<CGrpObj*>(came);
        // Nesting is followed only where both paired members are groups.
        if (leftGroup != nullptr && cameGroup != nullptr)
            ReportReplacements(leftGroup->m_members, cameGroup->m_members, replaced);
    }
}

void SwapBaseFields(CTlObj& a, CTlObj& b)
{
    std::swap(a.m_rect, b.m_rect);
    std::swap(a.m_nKind, b.m_nKind);
    std::swap(a.m_nMergeField, b.m_nMergeField);
    std::swap(a.m_nRotation, b.m_nRotation);
    std::swap(a.m_bState, b.m_bState);
    std::swap(a.m_nFlags, b.m_nFlags);
    std::swap(a.m_strName, b.m_strName);
    std::swap(a.m_nAnchor, b.m_nAnchor);
    std::swap(a.m_dwExtra, b.m_dwExtra);
    std::swap(a.m_logpen, b.m_logpen);
    std::swap(a.m_logbrush, b.m_logbrush);
    std::swap(a.m_crBack, b.m_crBack);
    std::swap(a.m_nROP, b.m_nROP);
    std::swap(a.m_nArrowBegin, b.m_nArrowBegin);
    std::swap(a.m_nArrowEnd, b.m_nArrowEnd);
    std::swap(a.m_bChanged, b.m_bChanged);
    std::swap(a.m_varValue, b.m_varValue);
}
} // namespace

void CGrpObj::SwapMembers(CGrpObj& other,
                          const std::function<void(CTlObj* from, CTlObj* to)>& replaced)
{
    // Swapping a group with itself does nothing.
    if (&other == this)
        return;
    // Replacements are reported before the lists change, while each list still holds its own
    // members.
    if (replaced)
        ReportReplacements(m_members, other.m_members, replaced);
    // Both lists are emptied through ReleaseAll before any member is added, so no member sits in
    // both lists during the exchange.
    std::vector<CTlObj*> mine = m_members.ReleaseAll();
    std::vector<CTlObj*> theirs = other.m_members.ReleaseAll();
    for (CTlObj* member : theirs)
        m_members.AddTail(member);
    for (CTlObj* member : mine)
        other.m_members.AddTail(member);
    // Owners are reset after the move, since each member's m_pOwner still names its old group.
    m_members.SetOwner(this);
    other.m_members.SetOwner(&other);
    // Each group's members belong to that group's document.
    for (CTlObj* member : m_members)
        member->SetDocument(m_pDoc);
    for (CTlObj* member : other.m_members)
        member->SetDocument(other.m_pDoc);
    std::swap(m_strGroupName, other.m_strGroupName);
    // The rectangles swap with the base fields, so each group's rectangle again matches the
    // members it now holds.
    SwapBaseFields(*this, other);
}

void CGrpObj::ClearValue()
{
    CTlObj::ClearValue();
    for (CTlObj* member : m_members)
        member->ClearValue();
}

BOOL CGrpObj::Ungroup(CTlObjList& list)
{
    // Members go just after the group. When Find gives -1 because the group is not in `list`, they
    // go at the end.
    int position = list.Find(this) + 1;
    if (position == 0)
        position = list.GetCount();
    for (CTlObj* member : m_members.ReleaseAll())
    {
        // The unique_ptr holds each member, so a member answering non-zero to QueryState(16, 1) is
        // deleted at the end of its iteration, and an inserted one passes to the list.
        std::unique_ptr<CTlObj> owned(member);
        if (member->QueryState(16, 1) != 0)
            continue;
        member->m_pOwner = nullptr;
        list.InsertAt(position++, owned.release());
    }
    // The group itself stays in `list` with no members left.
    return TRUE;
}

void CGrpObj::TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out)
{
    TrackRectangle(dc, handle, x, y, out);
}
