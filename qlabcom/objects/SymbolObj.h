#pragma once
// One character of a symbol font stretched to fill the object's rectangle.

#include "objects/TlObj.h"

class CSymbolObj : public CTlObj
{
    DECLARE_SERIAL(CSymbolObj)

public:
    static constexpr WORD kRecordVersion = 120;

    void Serialize(CArchive& ar) override;
    CString GetTypeName() const override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x29; }

    void Draw(CDC* dc, UINT flags) override;
    // 5: the normalised rectangle into `out` (a RECT); 17 and 26: 1; 22:
    // its data can be replaced (85); 23: 2 while replaced data stands;
    // 31: 1025.
    int QueryState(int code, int arg = 0, void* out = nullptr) override;

    // The stretched font and where the character starts.
    struct Layout
    {
        LOGFONT font{};
        int bearing = 0;
        POINT start{0, 0};
    };
    Layout Measure(CDC* dc) const;

    CString m_strFace;
    DWORD m_dwCode = 0;

    // The glyph's ink: left bearing and black-box width, in the units of
    // the font's size; `found` is false when the glyph has no black box.
    struct Ink
    {
        bool found = false;
        int bearing = 0;
        int width = 0;
    };
    static Ink MeasureInk(const LOGFONT& font, BYTE code);
};
