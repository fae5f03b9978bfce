#pragma once
// The common base of the objects that carry text: the object's font and the
// two default fonts of the system (single-byte and multi-byte text), and the
// font's part of the record.

#include "objects/FontRecord.h"
#include "objects/TlObj.h"

class CFontObj : public CTlObj
{
    DECLARE_SERIAL(CFontObj)

public:
    CFontObj();

    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & tlattr::kFont; }
    BOOL CopyAttributes(const CTlObj* from, UINT mask) override;

    // The system's single-byte default font (the multi-byte default is the
    // same on a single-byte code page).
    static const FontRecord& GetSingleByteDefault();

    // Takes a font from the packed form of older records.
    void SetPackedFont(const BYTE* packed);
    void StoreFont(const FontRecord& font);
    // The attribute change: for the font attribute (tlattr::kFont) the
    // masked font change (`mask` bits 0x01 face, 0x02 weight, 0x04 italic;
    // -1 also effect, underline and strike-out); other codes take the panel
    // as ApplyPanel does.
    virtual BOOL ChangeFont(UINT code, int mask, const FontRecord& font);
    virtual void RestoreSavedFont();
    const FontRecord& GetFont() const { return m_font; }
    // The escapes of the text objects' descriptions: brace pairs quoted,
    // backslashes doubled, line ends and commas escaped.
    static void EscapeDescriptorText(CString& text);
    // Matching an installed face comes with the font layer; until then the
    // record names its face as stored.
    void Resolve(FontRecord&) const {}

    FontRecord m_savedFont;
    FontRecord m_font;
    FontRecord m_singleByteDefault;
    FontRecord m_multiByteDefault;
    int m_bShow = 0;

protected:
    // Italic and bold of the font as flag bits 0x01 and 0x02 of the font.
    void RefreshStyleFlags();
};
