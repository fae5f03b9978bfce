#pragma once
// One reversible change to a page's objects. Applying it reverses the
// change and turns it into its own opposite, so the same call serves undo
// and redo. The action owns the object it holds (a removed object or a
// saved copy) and frees it when it goes.

#include "base/Rect.h"

#include <functional>
#include <memory>

class CTlObj;
class CTlObjList;

class CUndoAction
{
public:
    enum Kind
    {
        kAdded = 1,
        kRemoved = 2,
        kChanged = 3,
        kMemberAdded = 4,
        kMemberRemoved = 5,
        kMoved = 6,
        kChangedNotify = 7,
    };

    CUndoAction() = default;
    ~CUndoAction();
    CUndoAction(const CUndoAction&) = delete;
    CUndoAction& operator=(const CUndoAction&) = delete;

    // FALSE when the object is not in the list or cannot be copied. For a
    // removed object the action takes it over.
    BOOL Init(CTlObjList* list, CTlObj* object, int kind);
    // Reverses the action. `swap` is told when a changed object and its
    // saved copy change places (other actions holding the old one follow).
    void Apply(const std::function<void(CTlObj* from, CTlObj* to)>& swap = {});
    void ReplaceObject(CTlObj* from, CTlObj* to);

    int GetKind() const { return m_nKind; }
    int GetPosition() const { return m_nPosition; }
    CTlObj* GetHeld() const { return m_pHeld; }

private:
    bool OwnsHeld() const;
    // The saved copy takes the changed object's place (a group takes the
    // copy's members and fields in place); the answer is the object now in
    // the list, and the action holds the state that left it.
    CTlObj* SwapWithHeld(CTlObj* current, const std::function<void(CTlObj*, CTlObj*)>& swap);

    int m_nKind = 0;
    CTlObjList* m_pList = nullptr;
    int m_nPosition = 0;
    CTlObj* m_pHeld = nullptr;
    CRect m_savedRect;
};

// List surgery the undo history needs (the list itself only appends).
void InsertObjectAt(CTlObjList& list, int position, CTlObj* object);
CTlObj* RemoveObjectAt(CTlObjList& list, int position);
// Puts `object` in place of the one at `position` and hands that one back.
CTlObj* ReplaceObjectAt(CTlObjList& list, int position, CTlObj* object);
