#pragma once
// The common base of the objects that carry text: the object's font and the
// two default fonts of the system (single-byte and multi-byte text), and the
// font's part of the record.

#include "objects/FontRecord.h"
#include "objects/TlObj.h"

class CBitmap;

class CFontObj : public CTlObj
{
    DECLARE_SERIAL(CFontObj)

public:
    CFontObj();

    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & tlattr::kFont; }
    BOOL CopyAttributes(const CTlObj* from, UINT mask) override;
    // The copy carries the show flag, which the record does not.
    CTlObj* Clone() const override;

    // The system's default fonts: the single-byte one, and the one for
    // double-byte text (its own face and character set on a multi-byte
    // system, else the single-byte one).
    static const FontRecord& GetSingleByteDefault();
    static const FontRecord& GetMultiByteDefault();
    // Whether the server's code page writes double-byte characters; every
    // choice made for "the system's double-byte code page" asks this.
    static bool IsMultiByteSystem();

    // Takes a font from the packed form of older records; answers the
    // face's character-set class.
    int SetPackedFont(const BYTE* packed);
    void StoreFont(const FontRecord& font);
    // The font a text object takes for double-byte text: the face held in
    // its multi-byte default, with the current font's size, effects, width,
    // weight and italic.
    void MakeStoredFont(const CFontObj* textObject, FontRecord* out) const;
    // The attribute change: for the font attribute (tlattr::kFont) the
    // masked font change (`mask` bits 0x01 face, 0x02 weight, 0x04 italic;
    // -1 also effect, underline and strike-out); other codes take the panel
    // as ApplyPanel does.
    virtual BOOL ChangeFont(UINT code, int mask, const FontRecord& font);
    virtual void RestoreSavedFont();
    // The field-number badge drawn beside the object on screen.
    virtual void DrawFieldNumber(CDC* dc, int index);
    // Where the badge's top-right corner sits: the object's top-left.
    virtual void GetBadgeAnchor(POINT* anchor);
    virtual void GetFont(FontRecord* font) { *font = m_font; }
    // Selects text field `line` of the object; an object of one field has
    // nothing to select.
    virtual void SelectLine(int line) { (void)line; }
    // Resolves the current font again; TRUE when that changed it.
    virtual BOOL RefreshFont();
    // A text setting by its panel flag (8 character interval, 0x10
    // alignment); a plain font object has none and answers 0.
    virtual int GetTextSetting(int flag) const
    {
        (void)flag;
        return 0;
    }
    // Sets a text setting by its panel code and flag (code 0x200: flag 8
    // the character interval); FALSE when the object has no such setting.
    virtual BOOL ApplyTextSetting(UINT code, int flag, int value)
    {
        (void)code, (void)flag, (void)value;
        return FALSE;
    }
    // Takes the character interval back from the one loaded with the
    // object; nothing to take back here.
    virtual void ResetCharInterval() {}
    // Brings what is drawn in step with a re-resolved font; TRUE when it had
    // to. A plain font object draws from its current font and has nothing to
    // redo.
    virtual BOOL ApplyRefreshedFont() { return FALSE; }
    const FontRecord& GetFont() const { return m_font; }
    // The escapes of the text objects' descriptions: brace pairs quoted,
    // backslashes doubled, line ends and commas escaped.
    static void EscapeDescriptorText(CString& text);
    // Copies a bitmap to the rectangle's top-left corner one device pixel
    // for one, as much of it as the rectangle holds.
    static void StretchBitmapInto(CDC* dc, const RECT& rect, CBitmap* bitmap);
    // The face the system really draws, with its variant re-selected.
    void Resolve(FontRecord& font) const { font.Resolve(); }

    FontRecord m_savedFont;
    FontRecord m_font;
    FontRecord m_singleByteDefault;
    FontRecord m_multiByteDefault;
    int m_bShow = 0;

protected:
    // Italic and bold of the font as flag bits 0x01 and 0x02 of the font.
    void RefreshStyleFlags();
};
