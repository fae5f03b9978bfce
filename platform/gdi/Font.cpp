/*
 * Creates font objects from a LOGFONT or from its separate fields. Each Create call builds a
 * complete LOGFONT and ends in CreateFontIndirect, which wraps a new CFontHandle holding a copy of
 * it. The point-size calls first turn tenths of a point into a negative logical height through a
 * device context, which is the screen when none is given.
 */
#include "gdi/Font.h"

#include "gdi/DC.h"
#include "gdi/FontHandle.h"

#include <cstdlib>
#include <cstring>

BOOL CFont::CreateFontIndirect(const LOGFONT* font)
{
    if (font == nullptr)
        return FALSE;
    return AttachNew(std::make_shared<CFontHandle>(*font));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName)
{
    // Zeroed, so with at most LF_FACESIZE - 1 characters copied the face name keeps its
    // terminator; a null name leaves it empty.
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfUnderline = underline;
    font.lfStrikeOut = strikeOut;
    font.lfCharSet = charSet;
    font.lfOutPrecision = outPrecision;
    font.lfClipPrecision = clipPrecision;
    font.lfQuality = quality;
    font.lfPitchAndFamily = pitchAndFamily;
    if (faceName != nullptr)
        std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&font);
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc)
{
    LOGFONT font{};
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfHeight = pointSize;
    if (faceName != nullptr)
        std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&font, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc)
{
    if (font == nullptr)
        return FALSE;
    LOGFONT copy = *font;
    CDC screen;
    if (dc == nullptr)
    {
        screen.CreateCompatibleDC(nullptr);
        dc = &screen;
    }
    // Tenths of a point to device pixels, then to the context's logical units.
    POINT size{0, MulDiv(dc->GetDeviceCaps(LOGPIXELSY), copy.lfHeight, 720)};
    // 12 pt at 96 dpi: lfHeight 120 gives MulDiv(96, 120, 720) = 16 device pixels. Mapping both
    // ends and taking the difference drops the mapping's origin, and the negative sign asks for a
    // character height, not a cell height.
    POINT origin{0, 0};
    dc->DPtoLP(&size);
    dc->DPtoLP(&origin);
    copy.lfHeight = -std::abs(size.y - origin.y);
    return CreateFontIndirect(&copy);
}

int CFont::GetLogFont(LOGFONT* font) const
{
    return GetObject(sizeof *font, font);
}

CFont* CFont::FromHandle(HFONT handle)
{
    return dynamic_cast<CFont*>(CGdiObject::FromHandle(handle));
}

HFONT CreateFontIndirect(const LOGFONT* font)
{
    if (font == nullptr)
        return nullptr;
    return static_cast<HFONT>(CGdiHandle::Register(std::make_shared<CFontHandle>(*font)));
}
