#pragma once
// The one shared panel of all barcodes: the default barcode settings and the
// default two-dimensional parameters, in the profile section
// "Objects\Barcode\...". Which protocols the running system can produce is
// the encoder layer's to answer.

#include "objects/TlPanel.h"
#include "objects/TwoDimensionalParams.h"

// The barcode settings record (16 words, field names as the profile keys).
struct BarcodeSettings
{
    int MiniBarcode = 0;
    int ExtBarcode = -1;
    int ErrCorrect = 0;
    int Margin = 1;
    int StartStop = 0;
    int Protocol = 255;
    int Length = 48;
    int Width = 2;
    int Ratio = 0;
    int Align = 1;
    int Char = 1;
    int CheckDigit = 0;
    int LengthAuto = 1;
    int Height = 720;
    int reserved = 0;
    int RemoveParenthesis = 1;
};

class CBcdPanel : public CTlPanel
{
    DECLARE_SERIAL(CBcdPanel)

public:
    void LoadDefaults() override;
    void SaveDefaults() override;

    BarcodeSettings m_settings;
    Pdf417Params m_pdf417;
    QrCodeParams m_qrCode;
    DataMatrixParams m_dataMatrix;
    int m_bRemoveControlCodes = 1;
};
