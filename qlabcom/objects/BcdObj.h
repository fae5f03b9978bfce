#pragma once
// A barcode: its settings, its data and, for the two-dimensional protocols,
// their parameter records. Encoding and drawing the symbol come with the
// encoder layer; the record is complete here.

#include "objects/BcdPanel.h"
#include "objects/TlObj.h"

#include <array>
#include <utility>

class CBcdObj : public CTlObj
{
    DECLARE_SERIAL(CBcdObj)

public:
    static constexpr WORD kRecordSchema = 2;
    static constexpr int kMaxRanges = 250;

    CBcdObj();

    void Serialize(CArchive& ar) override;
    CTlPanel* GetPanel() const override { return CTlPanel::GetShared<CBcdPanel>(); }
    BOOL ApplyPanel(UINT mask, int value = 0, CTlPanel* panel = nullptr) override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    CString GetText() const override;
    void SetText(const CString& text, int index = 0) override;
    // A barcode record of an older flat label file (format 1: the short
    // block of version 1 files).
    int ImportRecord(CFile* file, int version, const BYTE* header) override;

    int m_bPlaceholderProtocol = 0;
    int m_nRanges = 0;
    std::array<std::pair<int, int>, kMaxRanges> m_ranges;
    CString m_strData;
    CString m_strMergeData;
    CString m_strFieldText;
    BarcodeSettings m_settings;
    Pdf417Params m_pdf417;
    QrCodeParams m_qrCode;
    DataMatrixParams m_dataMatrix;

private:
    void ClearRanges();
    void StoreSettings(CArchive& ar);
    void LoadSettings(CArchive& ar, WORD schema);
};
