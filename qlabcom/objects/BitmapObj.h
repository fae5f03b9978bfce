#pragma once
// The label's picture: a raster picture or a metafile in a rectangle, with
// cropping, a clipping shape, a colour effect, brightness, contrast,
// monochrome settings and a transparent colour. The stored picture blob is
// kept as the file holds it; unpacking and packing it belong to the image
// layer.

#include "objects/ImageObj.h"

#include <vector>

class CBitmapObj : public CImageObj
{
    DECLARE_SERIAL(CBitmapObj)

public:
    CBitmapObj();

    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x2A; }
    void TakeLegacyRecord(const LegacyRecord& record) override;
    // The monochrome picture record of an older flat label file.
    int ImportRecord(CFile* file, int version, const BYTE* header) override;

    CRect m_savedRect;
    CRect m_pictureRect;
    CRect m_cropRect;
    // The picture as stored in the record (packed, or a whole file image).
    std::vector<BYTE> m_blob;
    int m_nEffect = 36211;
    int m_nBrightness = 50;
    int m_nContrast = 50;
    int m_nPhotoIndex = 4;
    WORD m_bClipping = 0;
    int m_nClipShape = 0;
    int m_bTransparent = 0;
    COLORREF m_crTransparent = 0;
    MonoSettings m_mono = DefaultMonoSettings();
    WORD m_bOwnFile = 1;
};
