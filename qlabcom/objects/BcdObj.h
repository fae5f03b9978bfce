#pragma once
// A barcode: its settings, its data and, for the two-dimensional protocols,
// their parameter records; it encodes its data after every change (status
// word) and draws the symbol with its human-readable text, or an error box.

#include "barcode/QRmakerPro.h"
#include "objects/BarcodeHost.h"
#include "objects/BcdPanel.h"
#include "objects/TlObj.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace bcdfit
{
struct Pdf417Thresholds;
}

class CLabelFont;

class CBcdObj : public CTlObj
{
    DECLARE_SERIAL(CBcdObj)

public:
    static constexpr WORD kRecordSchema = 2;
    static constexpr int kMaxRanges = 250;
    static constexpr int kPostal = 269;
    static constexpr int kPdf417 = 782;
    static constexpr int kQrCode = 783;
    static constexpr int kDataMatrix = 784;
    // Status words besides the protocol number.
    static constexpr int kStatusCheckMismatch = 223;
    static constexpr int kStatusEmptyMerge = 239;
    static constexpr int kStatusFailed = 255;
    static constexpr int kStatusRefitFailed = 207;

    CBcdObj();
    // A barcode drawn on the page: the rectangle's height is the bars'.
    explicit CBcdObj(const RECT& rect);

    // The open document answers for the label's printer and sheet (none:
    // every printer prints barcodes, at screen resolution, on a sheet of no
    // known extent). A barcode keeps its protocol on a printer without
    // barcodes; only its drawing falls back to the error box.
    static void SetHost(IBarcodeHost* host);
    static IBarcodeHost* GetHost();
    static bool IsBarcodeSupported();

    void Serialize(CArchive& ar) override;
    CString GetTypeName() const override;
    // Resizing fits the rectangle to the symbol: the module width, the
    // PDF417 aspect, the cell size (or, when asked, the QR version) follow
    // the size the handle asks for.
    BOOL MoveHandleTo(int handle, int x, int y) override;
    // Feedback while a handle is dragged: the outline of the rectangle the
    // drop at (x, y) gives the symbol; the barcode does not change. Moving
    // the handle back would fit the symbol again, and a QR Code whose
    // version follows the mouse would come back a version larger: the
    // barcode is put back as it was instead.
    void TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out) override;
    // The symbol takes the size `rect` asks for, by the rules for a whole
    // rectangle; placed at `anchorHandle` of `rect` (its top left for 0).
    BOOL FitToRect(const RECT& rect, int mode, int anchorHandle = 0) override;
    BOOL SetRect(const RECT& rect) override;
    BOOL SetRotation(int degrees) override;
    CTlPanel* GetPanel() const override { return CTlPanel::GetShared<CBcdPanel>(); }
    BOOL ApplyPanel(UINT mask, int value = 0, CTlPanel* panel = nullptr) override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    CTlObj* Clone() const override;
    void Draw(CDC* dc, UINT flags) override;
    CString GetText() const override;
    void SetText(const CString& text, int index = 0) override;
    CString GetDescription(int what) const override;
    // The binding decides what is encoded: the merge value or the data.
    BOOL SetMergeField(int field) override;
    // A bound barcode keeps its own data: the field's name becomes the
    // caption shown in its place, the field's data its merge value.
    void FillFromMergeField(const ILabelMergeFields& fields, BOOL names) override;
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

    // Encodes the data (or merge value) again and sets the status word;
    // true when the symbol can be drawn. The rectangle (and an automatic QR
    // version) follow the symbol, growing from the anchor point: after a
    // change, after loading and in a copy alike.
    bool UpdatePattern();
    // What the bars encode: the merge value of a barcode bound to a merge
    // field, else its own data.
    const CString& EncodedData() const { return IsBound() ? m_strMergeData : m_strData; }
    // Beyond any symbol a label holds (about 1450 inches): sizes past it
    // come from a damaged record, and such a symbol is refused.
    static constexpr long long kMaxSymbolExtent = 1LL << 20;
    int GetStatus() const { return m_nStatus; }
    bool IsDrawable() const;
    // The encoder's module count of width codes 0, 1 and 2.
    const std::array<unsigned, 3>& GetModuleCounts() const { return m_moduleCounts; }
    const std::vector<uint8_t>& GetPostalBars() const { return m_postalBars; }
    const std::vector<CQRmakerPro::Symbol>& GetSymbols() const { return m_symbols; }

    // The point the anchor byte names on `rect`: the place of handle 1
    // (top left) to 9 (centre) in the symbol's own frame, turned with the
    // object; any other value is handle 1.
    POINT GetAnchorPoint(const CRect& rect) const;
    // `rect` cut to the symbol's extent (along the bars; across them too
    // when `across` is not negative), placed within it by the anchor.
    CRect PlaceByAnchor(const CRect& rect, int along, int across = -1) const;

    // The barcode's draw parameters: module size u in device units, the
    // device units per dot along x and y.
    void DrawBars(CDC* dc, UINT flags, const CRect& rect, int u, double sx, double sy);

    // The font of the human-readable characters, `height` high and `width`
    // wide (0: the face's own), fixed pitch: "HN-OCRB" turned with the
    // object when `rotated`, else "TL OCR-B" upright. FALSE, with `font`
    // emptied, when no face can draw it.
    BOOL CreateOcrFont(std::shared_ptr<CLabelFont>& font, int height, BOOL rotated,
                       int width) const;

private:
    // One-dimensional encoding: 0 failure, 1 success, 2 check mismatch.
    int EncodeLinear(const CString& checked);
    bool EncodeTwoDimensional(const CString& checked);
    bool EncodePostal(const CString& checked);
    // The symbol length along the bars for a module count.
    int SymbolLength(unsigned modules, int u, double s) const;
    void DrawErrorBox(CDC* dc, const CRect& rect, const CString& text);
    void DrawMatrix(CDC* dc, const CRect& rect, double sx, double sy);
    void DrawPostal(CDC* dc, const CRect& rect, double sx, double sy);
    void DrawHumanReadable(CDC* dc, UINT flags, const CRect& rect, int u, double sl, double sh,
                           int quiet, int textTop, int barLength);
    void ClearRanges();
    // The symbols and their number go with the data they were made for.
    void ClearSymbols();
    // The size (along, across the bars) the symbol takes for a requested
    // one; what may change follows the handle's axes.
    // A handle fits by the handle's thresholds, and a QR Code may follow it
    // with its version; a whole rectangle fits by the nearest sizes.
    enum class FitRule
    {
        Handle,
        Rect
    };
    CSize FitSize(int handle, CSize request, FitRule rule = FitRule::Handle);
    // Whether the symbol's size follows a handle: not while it has no
    // symbol, nor for the fixed-size symbols (POSTNET, postal).
    bool FollowsHandles() const;
    CSize FitLinear(CSize request, bool along, bool across);
    CSize FitPdf417(CSize request, bool along, bool across, const bcdfit::Pdf417Thresholds& limits);
    CSize FitMatrix(CSize request, bool along, bool across);
    // Encodes the QR Code again with the version whose side the request
    // reaches; false when no change applies.
    bool FitQrVersion(int handle, CSize request);
    bool EncodeQrVersion(int version);
    // The two-dimensional symbols' extent in modules with quiet zones and
    // joins (along, across).
    CSize MatrixModules() const;
    CSize Pdf417Extent(int width, int aspect) const;
    // Moves the rectangle so that the anchor point of `before` stays.
    void KeepAnchor(const CRect& before);
    int FindJoinedCount(CQRmakerPro& maker, int cell, bool vertical);
    // What fitting may change, kept while a handle is only tracked.
    struct FitState
    {
        CRect rect;
        BarcodeSettings settings;
        Pdf417Params pdf417;
        QrCodeParams qrCode;
        DataMatrixParams dataMatrix;
        std::vector<CQRmakerPro::Symbol> symbols;
        std::array<unsigned, 3> moduleCounts;
        int status;
        int widthCode;
        std::vector<uint8_t> block;
    };
    FitState SaveFitState() const;
    void RestoreFitState(FitState state);
    void StoreSettings(CArchive& ar);
    void LoadSettings(CArchive& ar, WORD schema);
    // Throws the bad-schema error for a barcode with an extension.
    void RefuseExtension(CArchive& ar);

    std::vector<uint8_t> m_block;
    std::array<unsigned, 3> m_moduleCounts{};
    int m_nStatus = kStatusFailed;
    int m_nWidthCode = 0; // of the last encoding, class 7
    int m_nDrawCode = 0;  // the width code of the drawing under way
    std::vector<uint8_t> m_postalBars;
    // The last address lookup of the postal barcode (with the data it was
    // found for: other data is looked up afresh), and the double-byte forms its display number
    // folds (strings 14020 to 14026).
    postal::AddressLookupResult m_postalLookup;
    postal::WideForms m_wideForms;
    std::vector<CQRmakerPro::Symbol> m_symbols;
    // The number of joined symbols, 0 until the data's encoding decides it.
    int m_nSymbolCount = 0;
};
