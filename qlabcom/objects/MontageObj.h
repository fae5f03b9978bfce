#pragma once
// A face put together from 13 parts, each one character of the montage
// symbol fonts.

#include "objects/MontagePanel.h"
#include "objects/TlObj.h"

#include <cairo.h>

class CMontageObj : public CTlObj
{
    DECLARE_SERIAL(CMontageObj)

public:
    CMontageObj();

    void Serialize(CArchive& ar) override;
    // Each part in its region, drawn with the face fonts; the empty picture
    // when the montage was emptied or no face font is installed.
    void Draw(CDC* dc, UINT flags) override;
    int ImportRecord(CFile* file, int version, const BYTE* header) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x2F; }
    CTlPanel* GetPanel() const override { return CTlPanel::GetShared<CMontagePanel>(); }
    BOOL ApplyPanel(UINT mask, int value = 0, CTlPanel* panel = nullptr) override;
    void StoreToPanel(UINT mask, int which = 0, CTlPanel* panel = nullptr) const override;
    BOOL CopyAttributes(const CTlObj* from, UINT mask) override;
    // The settings copied as they stand: the record would cut the effects
    // to a byte and hold the format and part numbers to their ranges.
    CTlObj* Clone() const override;
    CString GetTypeName() const override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;

    // Whether the face font of that number ("HN Face J1" to "HN Face J4")
    // is installed, and whether any is.
    static bool IsFaceFontInstalled(int number);
    static bool AreFaceFontsInstalled();

    MontageSettings m_settings;

private:
    // One part, its face font known to be installed.
    void DrawPart(CDC* dc, cairo_t* cr, int part, const CRect& rect) const;
};
