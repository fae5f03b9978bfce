#pragma once
// One symbol of the clip-art catalogue; the image object's file name holds
// the catalogue entry ("...,CATEGORY,number").

#include "objects/ImageObj.h"

class CClipartObj : public CImageObj
{
    DECLARE_SERIAL(CClipartObj)

public:
    CClipartObj();

    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x2D; }
    void Draw(CDC* dc, UINT flags) override;
    // A catalogue symbol takes no picture file.
    BOOL ReplaceImageFile(const CString& path, long mode, CString& error) override;
    CString GetTypeName() const override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    // Without data the catalogue entry is emptied; no data fills it.
    BOOL ReplaceData(CFile* file, int kind, const BYTE* data) override;
    // The catalogue entry's category (its second field) and symbol number
    // (its third).
    CString GetCategory() const;

    // The symbol set of a category name ("ANIMAL", "ANIMALMONOCHROME"...),
    // or -1 when the catalogue has no such category.
    static int LookUpSetId(const CString& category);

    int m_nSetId = -1;
    CString m_strSecond;
};
