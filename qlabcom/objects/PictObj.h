#pragma once
// A simple made-up picture: a category and up to four variant numbers pick
// outline symbols of the shape library.

#include "objects/PictPanel.h"
#include "objects/TlObj.h"

#include <array>

class CPictObj : public CTlObj
{
    DECLARE_SERIAL(CPictObj)

public:
    static constexpr int kCategories = 14;

    CPictObj();

    void Serialize(CArchive& ar) override;
    // The symbols filled with the object's colour: one symbol fitted into
    // the rectangle and turned by the rotation, or two combined into it.
    void Draw(CDC* dc, UINT flags) override;
    int ImportRecord(CFile* file, int version, const BYTE* header) override;
    CTlPanel* GetPanel() const override { return CTlPanel::GetShared<CPictPanel>(); }
    BOOL ApplyPanel(UINT mask, int value = 0, CTlPanel* panel = nullptr) override;
    void StoreToPanel(UINT mask, int which = 0, CTlPanel* panel = nullptr) const override;
    BOOL CopyAttributes(const CTlObj* from, UINT mask) override;
    CString GetTypeName() const override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;

    // A category outside the table is taken as the first.
    static int BoundCategory(int category);
    // The symbol id of element `index` of the category, 0 for none or for a
    // value beyond the element's variants.
    int GetSymbolId(int index) const;
    int GetElementCount() const;

    // The object's rectangle less 1 all round; square about its centre for
    // draw flag 0x8000.
    CRect SymbolRect(UINT flags) const;

    int m_nCategory = 0;
    std::array<int, 4> m_values{1, 1, 1, 1};
};
