#pragma once
// Several label objects bound into one; its rectangle is the union of its
// members'.

#include "objects/TlObj.h"
#include "objects/TlObjList.h"

class CGrpObj : public CTlObj
{
    DECLARE_SERIAL(CGrpObj)

public:
    static constexpr WORD kRecordVersion = 1;

    void Serialize(CArchive& ar) override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    void Draw(CDC* dc, UINT flags) override;
    int ImportRecord(CFile* file, int version, const BYTE* header) override;
    CTlObjList* GetMembers() override { return &m_members; }

    // Takes ownership and grows the group's rectangle to hold the member.
    void AddMember(CTlObj* object);
    // The union of the members' rectangles; FALSE when unchanged.
    BOOL RecalcRect();

    CTlObjList m_members;
    CString m_strGroupName;
};
