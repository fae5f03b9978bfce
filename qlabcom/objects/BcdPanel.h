#pragma once
// The one shared panel of all barcodes: the default barcode settings and the
// default two-dimensional parameters, in the profile section
// "Objects\Barcode\...", which protocols the running system can produce,
// and the data check every barcode runs before it encodes.

#include "barcode/PostalBarcode.h"
#include "barcode/PostalLibrary.h"
#include "objects/TlPanel.h"
#include "objects/TwoDimensionalParams.h"

#include <memory>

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
    CBcdPanel();

    void LoadDefaults() override;
    void SaveDefaults() override;
    // The base's record, the settings (schema 2), then the PDF417 and QR
    // Code records when those codes can be made.
    void Serialize(CArchive& ar) override;

    // The encoder is part of the program: it is always there.
    int LoadEncoder();
    BOOL IsProtocolSupported(int protocol) const;
    // Shortest and longest data; 269 is 1 to 99.
    int GetProtocolLimit(int protocol, int& minimum, int& maximum) const;
    BOOL CheckDataLength(int protocol, int length) const;
    // Where the program keeps its libraries and its shipped files: the
    // postal address library is loaded from the one, its address data read
    // from the other. The application says so at its start, before the
    // first barcode makes the panel.
    static void SetProgramFolders(const CString& libraries, const CString& share);
    // Where addresses are looked up: the postal address library (null when
    // it is not loaded) and the path of its data file.
    postal::AddressDatabase GetAddressDatabase() const;

    // The data check by protocol (merge flag: the object is bound); 1 when
    // the data passes, `output` the data as it will be encoded.
    int CheckData(int protocol, const CString& data, CString& output, int flag, int startStop,
                  bool merge = false) const;
    // 0, or the message number of a bad start/stop (9523 outside, 9524
    // inside).
    int CheckStartStop(const CString& data) const;

    BarcodeSettings m_settings;
    Pdf417Params m_pdf417;
    QrCodeParams m_qrCode;
    DataMatrixParams m_dataMatrix;
    int m_bRemoveControlCodes = 1;
    int m_bQrEnabled = 1;
    int m_bPdf417Enabled = 1;
    int m_bPostalEnabled = 1;
    int m_bDbcsOther = 0;
    int m_bJapaneseCodePage = 0;
    int m_bEncoderLoaded = 0;
    std::unique_ptr<PostalLibrary> m_hPostalLibrary; // null when not loaded

private:
    // The postal address library of the program's library folder, by the
    // file name of string 9518; a failure leaves the handle null.
    void LoadPostalLibrary();
    // The PDF417, QR Code and DataMatrix sections, for the codes this
    // system can make.
    void LoadTwoDimensionalDefaults();
    void SaveTwoDimensionalDefaults() const;
    // A stored protocol this system cannot produce gives way to the factory
    // settings and the first protocol it can.
    void ValidateProtocol();
};
