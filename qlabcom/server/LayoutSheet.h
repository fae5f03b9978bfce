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

class CLayoutSheet
{
public:
    static constexpr WORD kRecordVersion = 1;
    static constexpr DWORD kUnitsPerInch = 720;
    static constexpr WORD kFlagRotated = 1;
    static constexpr WORD kFlagContinuous = 2;
    static constexpr WORD kFlagMonochrome = 4;
    static constexpr int kMarginKind = 10;

    // The sheet record; reading does not attach a printer (AttachPrinter
    // does, once the label is read).
    void Serialize(CArchive& ar);

    // The printer the record names (by name), else the printer list's
    // current one; none when there is no usable printer.
    void AttachPrinter();
    void SetPrinter(CTlPrinterInfo* printer);
    CTlPrinterInfo* GetPrinter() const { return m_pPrinter; }

    CRect GetPaperRect() const;
    void AdjustRectToMargins(CRect& rect) const;
    BOOL SetMargins(const RECT& requested);
    // The attached printer's resolution, 720 x 720 without one.
    CSize GetResolution() const;
    DWORD GetModelCode() const;
    DWORD GetFeatureFlags() const;
    CString GetPrinterName() const;
    // The media name the printer gives the sheet's size.
    CString GetName(bool inches) const;
    bool IsRotated() const { return (m_wFlags & kFlagRotated) != 0; }
    bool IsContinuous() const { return (m_wFlags & kFlagContinuous) != 0; }
    bool IsMonochrome() const { return (m_wFlags & kFlagMonochrome) != 0; }
    static bool IsPlainKind(int kind) { return kind == 0 || kind == 4; }

    CTlPrinterInfo* m_pPrinter = nullptr;
    DWORD m_nMediaId = 0;
    WORD m_nKind = 2;
    DWORD m_nWidth = 680;   // across the feed
    DWORD m_nLength = 1984; // along the feed
    CRect m_margins{0, 0, 0, 0};
    WORD m_wFlags = kFlagContinuous;
    COLORREF m_crPaper = 0xFFFFFF;
    COLORREF m_crInk = 0;
    WORD m_nColumns = 1;
    DWORD m_nTheme = 0;
    // As the file stores them; the attached printer's win when there is one.
    DWORD m_dwStoredModelCode = 0;
    CString m_strStoredPrinterName;
};
