#include "server/LayoutSheet.h"

#include "server/AppSettings.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"
#include "printing/TlPrinterInfo.h"
#include "printing/TlPrinterList.h"

CLayoutSheet::CLayoutSheet()
{
    const LayoutDefaults& defaults = GetLayoutDefaults();
    m_crPaper = defaults.monoPaper;
    m_crInk = defaults.monoInk;
    m_nTheme = defaults.showTheme != 0 ? static_cast<DWORD>(defaults.theme) : 0;
    if (s_bContinuousDefault)
        m_wFlags |= kFlagContinuous;
}

void CLayoutSheet::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    if (ar.IsStoring())
    {
        ar << kRecordVersion << kUnitsPerInch << m_nKind << m_nWidth << m_nLength;
        StoreRect(ar, m_margins);
        ar << m_wFlags << static_cast<DWORD>(m_crPaper) << static_cast<DWORD>(m_crInk) << m_nColumns
           << m_nMediaId << m_nTheme << DWORD{0} << DWORD{0} << DWORD{0} << GetModelCode()
           << GetPrinterName();
        return;
    }
    const WORD version = LoadWord(ar);
    if (version > 1)
        ThrowBadIndex(ar);
    LoadDword(ar); // units per inch: always 720
    m_nKind = LoadWord(ar);
    m_nWidth = LoadDword(ar);
    m_nLength = LoadDword(ar);
    m_margins = LoadRect(ar);
    m_wFlags = LoadWord(ar);
    m_crPaper = LoadDword(ar);
    m_crInk = LoadDword(ar);
    if (version == 1)
    {
        m_nColumns = LoadWord(ar);
        m_nMediaId = LoadDword(ar);
        m_nTheme = LoadDword(ar);
        for (int i = 0; i < 3; ++i)
            LoadDword(ar);
    }
    else
    {
        m_nColumns = 1;
        m_nMediaId = 0;
        LoadDword(ar);
    }
    m_dwStoredModelCode = LoadDword(ar);
    ar >> m_strStoredPrinterName;
    m_pPrinter = nullptr;
}

void CLayoutSheet::AttachPrinter()
{
    CTlPrinterList& list = GetPrinterList();
    CTlPrinterInfo* printer = nullptr;
    // A printer that is gone gives way to the best installed one of the
    // model the label was laid out for.
    if (!m_strStoredPrinterName.IsEmpty())
        printer = list.FindPrinter(m_strStoredPrinterName, m_dwStoredModelCode);
    if (printer == nullptr)
        printer = list.GetCurrentPrinter();
    SetPrinter(printer);
}

void CLayoutSheet::SetPrinter(CTlPrinterInfo* printer)
{
    m_pPrinter = printer;
    if (printer == nullptr)
        return;
    m_strStoredPrinterName = printer->GetPrinterName();
    m_dwStoredModelCode = *printer->GetModelCode();
    // The sheet is of the kind of media its printer cuts.
    m_nKind = printer->GetMediaKind();
}

void CLayoutSheet::TakePrinterDefaults()
{
    if (m_pPrinter == nullptr)
        return;
    UpdateMonochrome();
    SetDefaultMargins(true, true);
    // A label printer gives the new sheet its current media; an ordinary
    // printer's paper would make a label of a sheet of paper.
    if (GetModelCode() != 0)
        Refresh(0);
}

CRect CLayoutSheet::GetPaperRect() const
{
    const int width = static_cast<int>(m_nWidth);
    const int length = static_cast<int>(m_nLength);
    return IsRotated() ? CRect(0, 0, width, length) : CRect(0, 0, length, width);
}

namespace
{
// Margins are held as the printer has them: left and right across the
// feed, top and bottom along it. A rotated sheet lies so too; an unrotated
// one has its length along x, so its top and bottom margins move x.
void MoveIn(CRect& rect, const CRect& m, bool rotated)
{
    if (rotated)
    {
        rect.left += m.left;
        rect.top += m.top;
        rect.right -= m.right;
        rect.bottom -= m.bottom;
    }
    else
    {
        rect.left += m.top;
        rect.top += m.left;
        rect.right -= m.bottom;
        rect.bottom -= m.right;
    }
}
} // namespace

void CLayoutSheet::AdjustRectToMargins(CRect& rect) const
{
    MoveIn(rect, m_margins, IsRotated());
}

BOOL CLayoutSheet::AdjustRectToMarginRect(CRect& rect, int which) const
{
    const CRect& m = m_marginRects[std::clamp(which, 0, 2)];
    if (m.left == 0 && m.top == 0 && m.right == 0 && m.bottom == 0)
        return FALSE;
    MoveIn(rect, m, IsRotated());
    return TRUE;
}

BOOL CLayoutSheet::SetMargins(const RECT& requested)
{
    const int columns = std::max<int>(1, m_nColumns);
    const int w = static_cast<int>(m_nWidth) / columns;
    const int h = std::min<int>(static_cast<int>(m_nLength), 7200);
    // No margin below what the printer cannot print, none past the middle.
    auto clamp = [](int value, int low, int high)
    { return std::max(low, std::min(value, std::max(low, high))); };
    const CRect& least = m_minMargins;
    const int across = (w - std::max<int>(least.left, least.right)) / 2;
    const int along = (h - std::max<int>(least.top, least.bottom)) / 2;
    CRect margins;
    margins.left = clamp(requested.left, least.left, across);
    margins.right = clamp(requested.right, least.right, across);
    margins.top = clamp(requested.top, least.top, along);
    margins.bottom = clamp(requested.bottom, least.bottom, along);
    const bool changed = margins != m_margins;
    m_margins = margins;
    return changed ? TRUE : FALSE;
}

CSize CLayoutSheet::GetResolution() const
{
    if (m_pPrinter == nullptr)
        return CSize(720, 720);
    return CSize(m_pPrinter->GetResolutionX(), m_pPrinter->GetResolutionY());
}

DWORD CLayoutSheet::GetModelCode() const
{
    return m_pPrinter != nullptr && m_pPrinter->GetModelCode() ? *m_pPrinter->GetModelCode() : 0;
}

DWORD CLayoutSheet::GetFeatureFlags() const
{
    return m_pPrinter != nullptr ? m_pPrinter->GetFeatureWord() : 0;
}

CString CLayoutSheet::GetPrinterName() const
{
    return m_pPrinter != nullptr ? m_pPrinter->GetPrinterName().Left(260) : CString();
}

CString CLayoutSheet::GetName() const
{
    const bool inches = MeasuringUnitIsInches();
    if (m_pPrinter == nullptr)
        return CString();
    const CSize resolution = GetResolution();
    CString name;
    m_pPrinter->GetPaperName(
        name, inches ? 1 : 0,
        static_cast<int>((static_cast<long long>(m_nWidth) * resolution.cx + 360) / 720),
        static_cast<int>((static_cast<long long>(m_nLength) * resolution.cy + 360) / 720),
        static_cast<int>(m_nColumns), static_cast<int>(m_nMediaId));
    return name;
}
