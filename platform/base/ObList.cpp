/*
 * Implements a doubly linked list of object pointers whose POSITION values are node addresses. The
 * list allocates and frees its own nodes, and it keeps head, tail and count in step through
 * NewNode and FreeNode. It never deletes the objects the nodes point to. Where a node is needed,
 * positions are checked through ToNode, which rejects null and the before-start marker.
 */
#include "base/ObList.h"

#include "base/Archive.h"
#include "base/InvalidArgException.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)

namespace
{
// Every stored element is at least a two-byte tag.
constexpr UINT kMinListElementSize = 2;
} // namespace

CObList::~CObList()
{
    // Frees only the nodes; whoever filled the list deletes the objects.
    RemoveAll();
}

CObList::Node* CObList::ToNode(POSITION position)
{
    if (position == nullptr || position == BEFORE_START_POSITION)
        AfxThrowInvalidArgException("invalid list position");
    // Any other value is taken as a node of this list, so a position stays usable only until its
    // node is removed.
    return reinterpret_cast<Node*>(position);
}

CObList::Node* CObList::NewNode(Node* prev, Node* next, CObject* element)
{
    // The list owns its nodes (not the objects); they are freed in FreeNode.
    Node* node = new Node{next, prev, element};
    // Each add and remove changes the count through these two helpers.
    ++m_nCount;
    return node;
}

void CObList::FreeNode(Node* node)
{
    delete node;
    --m_nCount;
}

CObject*& CObList::GetHead()
{
    if (m_pNodeHead == nullptr)
        AfxThrowInvalidArgException("the list is empty");
    return m_pNodeHead->data;
}

CObject* CObList::GetHead() const
{
    // The const form reuses the checked non-const one and returns the pointer by value.
    return const_cast<CObList*>(this)->GetHead();
}

CObject*& CObList::GetTail()
{
    if (m_pNodeTail == nullptr)
        AfxThrowInvalidArgException("the list is empty");
    return m_pNodeTail->data;
}

CObject* CObList::GetTail() const
{
    return const_cast<CObList*>(this)->GetTail();
}

CObject* CObList::RemoveHead()
{
    // GetHead throws on an empty list before any node is unlinked.
    CObject* element = GetHead();
    RemoveAt(ToPosition(m_pNodeHead));
    return element;
}

CObject* CObList::RemoveTail()
{
    CObject* element = GetTail();
    RemoveAt(ToPosition(m_pNodeTail));
    return element;
}

POSITION CObList::AddHead(CObject* element)
{
    Node* node = NewNode(nullptr, m_pNodeHead, element);
    if (m_pNodeHead)
        m_pNodeHead->prev = node;
    else
        m_pNodeTail = node;
    m_pNodeHead = node;
    return ToPosition(node);
}

POSITION CObList::AddTail(CObject* element)
{
    Node* node = NewNode(m_pNodeTail, nullptr, element);
    if (m_pNodeTail)
        m_pNodeTail->next = node;
    else
        m_pNodeHead = node;
    m_pNodeTail = node;
    return ToPosition(node);
}

void CObList::AddHead(CObList* other)
{
    if (other == nullptr)
        return;
    // Walk backwards so the other list keeps its order at our head; the
    // count is taken first, so adding a list to itself terminates.
    Node* node = other->m_pNodeTail;
    for (INT_PTR left = other->m_nCount; left > 0 && node; --left, node = node->prev)
        AddHead(node->data);
}

void CObList::AddTail(CObList* other)
{
    if (other == nullptr)
        return;
    Node* node = other->m_pNodeHead;
    // The count is taken first, so appending a list to itself stops after its original elements.
    for (INT_PTR left = other->m_nCount; left > 0 && node; --left, node = node->next)
        AddTail(node->data);
}

void CObList::RemoveAll()
{
    Node* node = m_pNodeHead;
    while (node)
    {
        Node* next = node->next;
        FreeNode(node);
        node = next;
    }
    // Head and tail are cleared because the nodes they pointed to have been freed.
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
}

POSITION CObList::GetHeadPosition() const
{
    return ToPosition(m_pNodeHead);
}

POSITION CObList::GetTailPosition() const
{
    return ToPosition(m_pNodeTail);
}

CObject*& CObList::GetNext(POSITION& position)
{
    Node* node = ToNode(position);
    // The position moves to the next node and becomes null after the tail. The element comes back
    // as a reference the caller can assign through.
    position = ToPosition(node->next);
    return node->data;
}

CObject* CObList::GetNext(POSITION& position) const
{
    return const_cast<CObList*>(this)->GetNext(position);
}

CObject*& CObList::GetPrev(POSITION& position)
{
    Node* node = ToNode(position);
    position = ToPosition(node->prev);
    return node->data;
}

CObject* CObList::GetPrev(POSITION& position) const
{
    return const_cast<CObList*>(this)->GetPrev(position);
}

CObject*& CObList::GetAt(POSITION position)
{
    return ToNode(position)->data;
}

CObject* CObList::GetAt(POSITION position) const
{
    return ToNode(position)->data;
}

void CObList::SetAt(POSITION position, CObject* element)
{
    ToNode(position)->data = element;
}

void CObList::RemoveAt(POSITION position)
{
    Node* node = ToNode(position);
    // Unlinking the head or the tail moves that end of the list to the neighbouring node.
    if (node->prev)
        node->prev->next = node->next;
    else
        m_pNodeHead = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        m_pNodeTail = node->prev;
    FreeNode(node);
}

POSITION CObList::InsertBefore(POSITION position, CObject* element)
{
    // A null position inserts at the head, just as InsertAfter with null appends at the tail.
    if (position == nullptr)
        return AddHead(element);
    Node* old = ToNode(position);
    Node* node = NewNode(old->prev, old, element);
    if (old->prev)
        old->prev->next = node;
    else
        m_pNodeHead = node;
    old->prev = node;
    return ToPosition(node);
}

POSITION CObList::InsertAfter(POSITION position, CObject* element)
{
    if (position == nullptr)
        return AddTail(element);
    Node* old = ToNode(position);
    Node* node = NewNode(old, old->next, element);
    if (old->next)
        old->next->prev = node;
    else
        m_pNodeTail = node;
    old->next = node;
    return ToPosition(node);
}

POSITION CObList::Find(CObject* value, POSITION startAfter) const
{
    // A null start searches from the head, and matching compares pointers, not object contents.
    Node* node = startAfter ? ToNode(startAfter)->next : m_pNodeHead;
    for (; node; node = node->next)
    {
        if (node->data == value)
            return ToPosition(node);
    }
    return nullptr;
}

POSITION CObList::FindIndex(INT_PTR index) const
{
    // An out-of-range index gives null; otherwise the walk takes `index` steps from the head.
    if (index < 0 || index >= m_nCount)
        return nullptr;
    Node* node = m_pNodeHead;
    while (index-- > 0)
        node = node->next;
    return ToPosition(node);
}

void CObList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
        for (Node* node = m_pNodeHead; node; node = node->next)
            ar << node->data;
        return;
    }
    // Loading appends to what the list already holds. The count is checked with two bytes per
    // element, the smallest a stored element takes.
    const DWORD_PTR count = ar.ReadCheckedCount(kMinListElementSize);
    for (DWORD_PTR i = 0; i < count; ++i)
    {
        CObject* object = nullptr;
        ar >> object;
        // Elements keep their stored order because each one is added at the tail.
        AddTail(object);
    }
}
