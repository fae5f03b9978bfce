#pragma once
// Several label objects bound into one; its rectangle is the union of its
// members'.

#include "objects/TlObj.h"
#include "objects/TlObjList.h"

#include <functional>

class CGrpObj : public CTlObj
{
    DECLARE_SERIAL(CGrpObj)

public:
    static constexpr WORD kRecordVersion = 1;

    void Serialize(CArchive& ar) override;
    CString GetTypeName() const override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    void Draw(CDC* dc, UINT flags) override;
    int ImportRecord(CFile* file, int version, const BYTE* header) override;
    CTlObjList* GetMembers() override { return &m_members; }
    void SetDocument(ILabelDocument* doc) override;
    CTlObj* Clone() const override;
    // Members are scaled from the old rectangle to the new one.
    BOOL SetRect(const RECT& rect) override;
    // Mode 2 stacks the members at the rectangle's left edge, narrowing
    // the ones wider than it.
    BOOL FitToRect(const RECT& rect, int mode, int anchorHandle = 0) override;
    BOOL MoveBy(int dx, int dy) override;
    // On a copy of the rectangle: the members are not moved and back.
    void TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out) override;
    // Turns every member's centre about the group's and the member itself.
    BOOL SetRotation(int degrees) override;
    BOOL SetMergeField(int field) override;
    void FillFromMergeField(const ILabelMergeFields& fields, BOOL names) override;
    // The group's value and every member's.
    void ClearValue() override;
    // The members go into `list` just after the group, empty ones deleted.
    BOOL Ungroup(CTlObjList& list) override;

    // Exchanges the members, the name and every field of the object base
    // (not the owner and document) with `other`, so that this group keeps
    // its place while taking the other's state (undo and redo of a change
    // to the group). `replaced` learns, member by member and at every
    // depth, which object now stands for which: (the member that left this
    // group, the one that took its place).
    void SwapMembers(CGrpObj& other,
                     const std::function<void(CTlObj* from, CTlObj* to)>& replaced = {});
    // Takes ownership and grows the group's rectangle to hold the member.
    void AddMember(CTlObj* object);
    // The union of the members' rectangles; FALSE when unchanged.
    BOOL RecalcRect();

    CTlObjList m_members;
    CString m_strGroupName;
};
