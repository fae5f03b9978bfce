#pragma once
// A doubly linked list of object pointers, walked with POSITION handles. It
// owns nothing: whoever fills it deletes the objects. A POSITION stays valid
// until its element is removed. Stored as the count and each object as a
// tagged object.

#include "base/Object.h"
#include "base/Position.h"

class CObList : public CObject
{
    DECLARE_SERIAL(CObList)

public:
    CObList() = default;
    ~CObList() override;
    CObList(const CObList&) = delete;
    CObList& operator=(const CObList&) = delete;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    // The head and tail elements; an empty list throws CInvalidArgException.
    CObject*& GetHead();
    CObject* GetHead() const;
    CObject*& GetTail();
    CObject* GetTail() const;
    CObject* RemoveHead();
    CObject* RemoveTail();

    POSITION AddHead(CObject* element);
    POSITION AddTail(CObject* element);
    void AddHead(CObList* other);
    void AddTail(CObList* other);
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    // The element at `position`; moves `position` on (to null after the last).
    CObject*& GetNext(POSITION& position);
    CObject* GetNext(POSITION& position) const;
    CObject*& GetPrev(POSITION& position);
    CObject* GetPrev(POSITION& position) const;

    CObject*& GetAt(POSITION position);
    CObject* GetAt(POSITION position) const;
    void SetAt(POSITION position, CObject* element);
    void RemoveAt(POSITION position);
    POSITION InsertBefore(POSITION position, CObject* element);
    POSITION InsertAfter(POSITION position, CObject* element);

    // The position of the first element equal to `value` after `startAfter`
    // (from the head when null), or null.
    POSITION Find(CObject* value, POSITION startAfter = nullptr) const;
    // The position of the element with that index, or null.
    POSITION FindIndex(INT_PTR index) const;

    void Serialize(CArchive& ar) override;

private:
    struct Node
    {
        Node* next;
        Node* prev;
        CObject* data;
    };

    static Node* ToNode(POSITION position);
    static POSITION ToPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
    Node* NewNode(Node* prev, Node* next, CObject* element);
    void FreeNode(Node* node);

    Node* m_pNodeHead = nullptr;
    Node* m_pNodeTail = nullptr;
    INT_PTR m_nCount = 0;
};
