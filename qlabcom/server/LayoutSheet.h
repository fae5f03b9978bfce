#pragma once
// The sheet of a layout page: paper size across and along the feed,
// margins, orientation, continuous length, monochrome colours, label
// columns, media id and the label printer attached to it. Lengths are in
// 1/720 inch. An unrotated sheet lies with its length along x.

#include "base/Rect.h"
#include "base/String.h"
#include "base/WinTypes.h"

class CArchive;
class CTlPrinterInfo;
struct TlPageSetup;

class CLayoutSheet
{
public:
    static constexpr WORD kRecordVersion = 1;
    static constexpr DWORD kUnitsPerInch = 720;
    static constexpr WORD kFlagRotated = 1;
    static constexpr WORD kFlagContinuous = 2;
    static constexpr WORD kFlagMonochrome = 4;
    static constexpr int kMarginKind = 10;

    // A new sheet: the paper and ink colours and the background theme of
    // the layout settings (LoadLayoutSettings), and the continuous length
    // the last sheet used.
    CLayoutSheet();

    // The sheet record; reading does not attach a printer (AttachPrinter
    // does, once the label is read).
    void Serialize(CArchive& ar);

    // The printer the record names (by name and model code: when it is
    // gone, the best installed printer of that model), else the printer
    // list's current one; none when there is no usable printer.
    void AttachPrinter();
    // Attaches the printer; the sheet takes its media kind.
    void SetPrinter(CTlPrinterInfo* printer);
    // What a new sheet takes from its printer: the monochrome flag, the
    // default margins (both halves) and, from a label printer, its media.
    void TakePrinterDefaults();
    CTlPrinterInfo* GetPrinter() const { return m_pPrinter; }

    CRect GetPaperRect() const;
    // Moves the rectangle (in the sheet's frame) in by the margins, which
    // are held in the printer's frame: an unrotated sheet's first corner
    // moves by the top and left margin, a rotated one's by left and top.
    void AdjustRectToMargins(CRect& rect) const;
    // The same with one of the three margin rectangles the printer gives
    // (0 to 2); FALSE, and the rectangle unchanged, when it is all zeros.
    BOOL AdjustRectToMarginRect(CRect& rect, int which) const;
    // Clamps each margin between the printer's minimum and half of what
    // the other side's minimum leaves; TRUE when the margins changed.
    BOOL SetMargins(const RECT& requested);
    // The margins the printer's model wants (top and bottom with
    // `vertical`, left and right with `horizontal`).
    void SetDefaultMargins(bool vertical, bool horizontal);

    // --- The attached printer's side (LayoutSheetPrinter.cpp) ---
    // Asks the printer for the paper and printable area the sheet's values
    // request (code: the changes, bit 0x10000000 keeps the length, bit
    // 0x20000000 leaves the margins out, bit 0x80000000 takes nothing back,
    // 542 keeps the sheet's margins) and takes back what it answers;
    // 0 without a printer or when it refuses.
    int Refresh(DWORD code);
    // 1 the length, 2 the width (with `refresh` also the default margins),
    // 8 the length from `rect`, 0x10 and 0x80 the media id; then refreshes.
    int SetProperty(int what, DWORD value, bool refresh, const RECT* rect = nullptr);
    // The printer's page (at least the margins and 1 unit, and the forced
    // length when one is set) and its printable part, in the sheet's
    // orientation.
    void GetPrinterPageRects(CRect& paper, CRect& printable) const;
    // The printer's longest page along the feed (1/720 inch; 0: no limit).
    int GetMaximumLength() const;
    // The flags of the printer's paper `mediaId`; 0 without it.
    DWORD GetMediaFlags(DWORD mediaId) const;
    void UpdateMonochrome();
    // The "DirectPrint" setting of "Settings\Print", by default what the
    // attached printer asks for (0 without one): non-zero draws the label
    // straight onto the page instead of through a picture.
    DWORD DirectPrintDefault() const;
    void CopyFrom(const CLayoutSheet& other) { *this = other; }
    bool IsMarginKind() const { return m_nKind == kMarginKind; }
    // A plain sheet whose printer's model is not of the 'A' or 'G' kind.
    bool IsPlainNonAGKind() const;
    // The models that keep 1.5 mm margins on plain sheets.
    bool HasNarrowMarginModel() const;
    // The shape the label has on its paper: rectangle, round, die-cut.
    enum Shape
    {
        kRectangle,
        kRound,
        kDieCut,
    };
    Shape GetShape() const;
    // The continuous-length default new sheets take.
    static bool s_bContinuousDefault;
    // Takes back what the printer answered a refresh.
    void TakeBack(const TlPageSetup& setup, DWORD code);
    // The attached printer's resolution, 720 x 720 without one.
    CSize GetResolution() const;
    DWORD GetModelCode() const;
    DWORD GetFeatureFlags() const;
    CString GetPrinterName() const;
    // The media name the printer gives the sheet's size, in the measuring
    // unit's form (the inch name where it resolves to inches).
    CString GetName() const;
    bool IsRotated() const { return (m_wFlags & kFlagRotated) != 0; }
    bool IsContinuous() const { return (m_wFlags & kFlagContinuous) != 0; }
    bool IsMonochrome() const { return (m_wFlags & kFlagMonochrome) != 0; }
    static bool IsPlainKind(int kind) { return kind == 0 || kind == 4; }

    CTlPrinterInfo* m_pPrinter = nullptr;
    DWORD m_nMediaId = 0;
    WORD m_nKind = 2;
    DWORD m_nWidth = 680;   // across the feed
    DWORD m_nLength = 1984; // along the feed
    // Left and right across the feed, top and bottom along it.
    CRect m_margins{0, 0, 0, 0};
    WORD m_wFlags = 0;
    COLORREF m_crPaper = 0xFFFFFF;
    COLORREF m_crInk = 0;
    WORD m_nColumns = 1;
    DWORD m_nTheme = 0;
    // The printable area's minimum margins and three margin rectangles
    // from the printer (the last one from its media table), in the
    // printer's frame as the margins are.
    CRect m_minMargins{0, 0, 0, 0};
    CRect m_marginRects[3]{};
    // The printer refresh's state bits (0x08 and 0x10: no cut marks and no
    // continuous length; 0x20: a forced length), the printable offset the
    // last refresh left (moved with each change of the paper's width and
    // length) and the forced length.
    DWORD m_nState = 0;
    CPoint m_printableOffset{0, 0};
    int m_nForcedLength = 0;
    // As the file stores them; the attached printer's win when there is one.
    DWORD m_dwStoredModelCode = 0;
    CString m_strStoredPrinterName;
};
