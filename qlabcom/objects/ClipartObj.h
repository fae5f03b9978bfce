#pragma once
// One symbol of the clip-art catalogue; the image object's file name holds
// the catalogue entry ("...,CATEGORY,number").

#include "objects/ClipboardPicture.h"
#include "objects/ImageObj.h"

class CClipartObj : public CImageObj
{
    DECLARE_SERIAL(CClipartObj)

public:
    CClipartObj();

    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x2D; }
    void Draw(CDC* dc, UINT flags) override;
    CString GetTypeName() const override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    // Without data the catalogue entry is emptied; no data fills it.
    BOOL ReplaceData(CFile* file, int kind, const BYTE* data) override;
    // The symbol drawn on white into a screen bitmap of 5/19 of the
    // object's size in pixels, as a packed bitmap (ClipboardPicture::kDib).
    // FALSE when no such bitmap can be made (a frame under 4 units, or one
    // too large for a picture).
    BOOL RenderData(ClipboardPicture& out);
    // Whether RenderData gives the symbol in clipboard format `format` (in
    // any, for 0).
    BOOL RenderData(UINT format, int) override;
    // The catalogue entry's category (its second field) and symbol number
    // (its third; 0 when it has none).
    CString GetCategory() const;
    int GetSymbolNumber() const;

    // The symbol set of a category name ("ANIMAL", "ANIMALMONOCHROME"...),
    // or -1 when the catalogue has no such category.
    static int LookUpSetId(const CString& category);

    int m_nSetId = -1;
    CString m_strSecond;

private:
    // The symbol in `rect` (one unit in from its edges), turned by the
    // object's rotation, in the brush and background colours, or in black
    // and white under draw flag 0x40; `background`, when given, fills the
    // rectangle first. Nothing for a category the catalogue does not have.
    void DrawSymbol(CDC* dc, const CRect& rect, UINT flags, const COLORREF* background);
};
