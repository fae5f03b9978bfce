#pragma once
// CFont: a font object (CreateFont, CreateFontIndirect, CreatePointFont).

#include "base/String.h"
#include "gdi/GdiObject.h"

class CDC;

class CFont : public CGdiObject
{
public:
    BOOL CreateFontIndirect(const LOGFONT* font);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName);
    // Size in tenths of a point, for the context's resolution and mapping
    // (the screen when none is given).
    BOOL CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* font, CDC* dc = nullptr);

    int GetLogFont(LOGFONT* font) const;

    static CFont* FromHandle(HFONT handle);
};

HFONT CreateFontIndirect(const LOGFONT* font);
