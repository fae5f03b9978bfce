#pragma once
// The two-dimensional symbol generator the barcode objects drive property
// by property: QR Code (Model 2, and Model 1 labels encoded as Model 2,
// since no encoder of Model 1 exists any more and every reader reads Model
// 2), Micro QR, DataMatrix ECC 200 and PDF417, with joined symbols as
// structured append (Macro PDF417 for PDF417). Our own, over libzint.
// Setters refuse values outside the ranges the callers may send.

#include <cstdint>
#include <string>
#include <vector>

class CQRmakerPro
{
public:
    static constexpr int kQrCode = 0;
    static constexpr int kDataMatrix = 1;
    static constexpr int kPdf417 = 2;
    static constexpr int kMaxSymbols = 16;

    // One produced symbol as the callers keep it.
    struct Symbol
    {
        short width = 0;
        short height = 0;
        std::vector<uint8_t> matrix;
    };

    bool SetCodeKind(long kind);
    // 0 Model 1 (versions 1-14), 1 Model 2 (1-40), 2 Micro QR (M1-M4).
    bool SetQrModel(long model);
    // 0 L, 1 M, 2 Q, 3 H.
    bool SetQrLevel(long level);
    // 0 for the smallest that holds the data.
    bool SetQrVersion(short version);
    bool SetPdfTruncation(long truncation);
    bool SetPdfLevel(long level);
    bool SetPdfColumns(short columns);
    bool SetPdfRows(short rows);
    bool SetPdfAspect(long aspect);
    // 1 square sizes only, 2 rectangular sizes too.
    bool SetDataMatrixModel(long model);
    bool SetData(std::vector<uint8_t> data);
    bool SetSymbolCount(short count);
    bool SetSymbolIndex(short index);

    // Produces the symbol of the current index; false (and the sizes 0)
    // when it cannot be made.
    bool Refresh();
    short GetWidth() const { return m_width; }
    short GetHeight() const { return m_height; }
    // Module values row by row (1 dark), width x height of them.
    const std::vector<uint8_t>& GetMatrix() const { return m_matrix; }
    const std::string& GetLastError() const { return m_error; }

private:
    long m_kind = kQrCode;
    long m_qrModel = 1;
    long m_qrLevel = 1;
    short m_qrVersion = 0;
    long m_pdfTruncation = 1;
    long m_pdfLevel = 1;
    short m_pdfColumns = 0;
    short m_pdfRows = 0;
    long m_pdfAspect = 5;
    long m_dmModel = 1;
    std::vector<uint8_t> m_data;
    short m_count = 1;
    short m_index = 0;

    short m_width = 0;
    short m_height = 0;
    std::vector<uint8_t> m_matrix;
    std::string m_error;
};
