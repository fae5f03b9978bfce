#pragma once
// Defaults for new pictures: the transparent colour, clipping, the colour
// effect with brightness and contrast, the photo index and the monochrome
// conversion, in the profile section "Objects\Bitmap".

#include "objects/ImageObj.h"
#include "objects/TlPanel.h"

class CBitmapPanel : public CTlPanel
{
    DECLARE_SERIAL(CBitmapPanel)

public:
    // The base panel's record, then the values below as 32-bit words in
    // their declared order.
    void Serialize(CArchive& ar) override;
    // The base panel's keys of "Objects" first, then this panel's own.
    void LoadDefaults() override;
    // Only this panel's own keys; the base keys belong to the base panel.
    void SaveDefaults() override;

    // The monochrome settings block a new picture takes from these values.
    CImageObj::MonoSettings GetMonoSettings() const;

    COLORREF m_crTransparent = 0xFFFFFF;
    int m_bClipping = 0;
    int m_nClipShape = 0;
    int m_nEffect = 36211;
    int m_nBrightness = 50;
    int m_nContrast = 50;
    int m_nPhotoIndex = 4;
    int m_nMonoMethod = 3;
    int m_nMonoDither = 1;
    int m_nMonoThreshold = 128;
    int m_nMonoGamma = 100;
    int m_nMonoEmphasis = 0;
    int m_nRatioRed = 30;
    int m_nRatioGreen = 59;
    int m_nRatioBlue = 11;
};
