/*
 * Records single edits to a page's object list and reverses them in place. Init captures the
 * object's index and, depending on the kind, the object itself, a clone of it or its rectangle.
 * Apply undoes the edit and rewrites the kind to its opposite, so the next Apply redoes it. The
 * free helpers rebuild the whole list from ReleaseAll to insert, remove or replace at an index,
 * because the list itself only appends. Whether the action owns its held pointer follows the kind,
 * and OwnsHeld reads it at destruction.
 */
#include "server/UndoAction.h"

#include "objects/GrpObj.h"
#include "objects/TlObj.h"
#include "objects/TlObjList.h"

#include <vector>

void InsertObjectAt(CTlObjList& list, int position, CTlObj* object)
{
    std::vector<CTlObj*> objects = list.ReleaseAll();
    // Clamps the index into 0..size, so -3 becomes 0, and 10 in a list of four appends at 4.
    const size_t at = std::min(static_cast<size_t>(std::max(position, 0)), objects.size());
    objects.insert(objects.begin() + static_cast<std::ptrdiff_t>(at), object);
    for (CTlObj* each : objects)
        list.AddTail(each);
}

CTlObj* RemoveObjectAt(CTlObjList& list, int position)
{
    // An index outside the list leaves the list untouched and answers null.
    if (position < 0 || position >= list.GetCount())
        return nullptr;
    std::vector<CTlObj*> objects = list.ReleaseAll();
    CTlObj* removed = objects[static_cast<size_t>(position)];
    objects.erase(objects.begin() + position);
    for (CTlObj* each : objects)
        list.AddTail(each);
    return removed;
}

CTlObj* ReplaceObjectAt(CTlObjList& list, int position, CTlObj* object)
{
    if (position < 0 || position >= list.GetCount())
        return nullptr;
    std::vector<CTlObj*> objects = list.ReleaseAll();
    CTlObj* previous = objects[static_cast<size_t>(position)];
    objects[static_cast<size_t>(position)] = object;
    for (CTlObj* each : objects)
        list.AddTail(each);
    return previous;
}

CUndoAction::~CUndoAction()
{
    // A removed member was leaked by the older code; every held object is
    // the action's own.
    if (OwnsHeld())
        delete m_pHeld;
}

// The held object is owned for the removed kinds, where the object has left the list. It is also
// owned for the changed kinds, where it is the clone or the swapped-out original. After an add or
// a move, the action owns nothing.
bool CUndoAction::OwnsHeld() const
{
    return m_pHeld != nullptr && m_nKind != kAdded && m_nKind != kMemberAdded && m_nKind != kMoved;
}

BOOL CUndoAction::Init(CTlObjList* list, CTlObj* object, int kind)
{
    if (list == nullptr || object == nullptr)
        return FALSE;
    // Apply finds the object again by this index, not by pointer, so it relies on the list being
    // back in the order it had right after this edit.
    const int position = FindListObjectIndex(*list, object);
    if (position < 0)
        return FALSE;
    switch (kind)
    {
    case kAdded:
    case kMemberAdded:
        break;
    case kRemoved:
    case kMemberRemoved:
        m_pHeld = object;
        break;
    case kChanged:
    case kChangedNotify:
        // The clone keeps the state from before the change, and Apply later exchanges it with the
        // live object.
        m_pHeld = object->Clone();
        if (m_pHeld == nullptr)
            return FALSE;
        break;
    case kMoved:
        m_savedRect = object->m_rect;
        break;
    default:
        return FALSE;
    }
    m_pList = list;
    m_nPosition = position;
    m_nKind = kind;
    return TRUE;
}

void CUndoAction::Apply(const std::function<void(CTlObj*, CTlObj*)>& swap)
{
    CTlObj* current = GetListObjectAt(*m_pList, m_nPosition);
    switch (m_nKind)
    {
    case kAdded:
    case kMemberAdded:
        if (current != nullptr)
        {
            current->Invalidate();
            m_pHeld = RemoveObjectAt(*m_pList, m_nPosition);
            m_nKind = m_nKind == kAdded ? kRemoved : kMemberRemoved;
        }
        break;
    case kRemoved:
    case kMemberRemoved:
        // The list may now be shorter than when the object left it, so the index is clamped and
        // the object is appended at the end.
        if (m_nPosition >= m_pList->GetCount())
            m_nPosition = m_pList->GetCount();
        InsertObjectAt(*m_pList, m_nPosition, m_pHeld);
        m_pHeld = nullptr;
        m_nKind = m_nKind == kRemoved ? kAdded : kMemberAdded;
        break;
    case kChanged:
    case kChangedNotify:
        if (current != nullptr && m_pHeld != nullptr)
        {
            current->Invalidate();
            CTlObj* restored = SwapWithHeld(current, swap);
            if (m_nKind == kChangedNotify)
                restored->QueryState(20);
            restored->Invalidate();
        }
        break;
    case kMoved:
        if (current != nullptr)
        {
            current->Invalidate();
            const CRect now = current->m_rect;
            current->SetRect(m_savedRect);
            m_savedRect = now;
            current->Invalidate();
        }
        break;
    default:
        break;
    }
}

CTlObj* CUndoAction::SwapWithHeld(CTlObj* current,
                                  const std::function<void(CTlObj*, CTlObj*)>& swap)
{
    // A group keeps its place (and whoever points at it) and exchanges
    // its members and fields with the saved copy instead.
    auto* group = dynamic_cast<CGrpObj*>(current);
    auto* saved = dynamic_cast<CGrpObj*>(m_pHeld);
    if (group != nullptr && saved != nullptr)
    {
        group->SwapMembers(*saved, swap);
        return group;
    }
    // The copy goes into the list and the replaced object becomes the held one, so a second Apply
    // swaps them back.
    CTlObj* copy = m_pHeld;
    ReplaceObjectAt(*m_pList, m_nPosition, copy);
    if (swap)
        swap(current, copy);
    m_pHeld = current;
    return copy;
}

void CUndoAction::ReplaceObject(CTlObj* from, CTlObj* to)
{
    if (m_pHeld == from)
        m_pHeld = to;
}
