#pragma once
// The background theme of a layout page; every page has one.

#include "objects/TlObj.h"

class CBkgrObj : public CTlObj
{
    DECLARE_SERIAL(CBkgrObj)

public:
    void Serialize(CArchive& ar) override;
    CString GetTypeName() const override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x0D; }

    void Draw(CDC* dc, UINT flags) override;

    // What a document's settings say of the background theme: its number
    // and the background colour.
    struct ThemeSettings
    {
        int themeId = 0;
        COLORREF color = 0xFFFFFF;
    };
    // Takes the theme of the document's settings and turns it on.
    void SetTheme(const ThemeSettings& settings);

    // Background designs follow the pattern frames in the outline numbers.
    static constexpr int kDesignBase = 1000;

    int m_bThemeEnabled = 1;
    int m_nThemeId = 0;
    int m_nSize = 0;
    COLORREF m_crColor = 0xFFFFFF;
};
