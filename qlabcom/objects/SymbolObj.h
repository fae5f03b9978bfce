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
    // Its data can be replaced (it then shows the placeholder), and it is
    // fitted in proportion like a picture.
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

private:
    static void DrawPlaceholder(CDC* dc, const CRect& rect);
};
