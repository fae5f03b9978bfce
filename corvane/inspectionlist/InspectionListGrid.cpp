/*
 * Shows the inspection list in a grid backed by a CInspectionListDataSource. Setup builds the
 * fonts and starts the grid at one row, and OnRowsPastEnd grows the row count as the source caches
 * more. OnCellFetched turns the raw texts the source supplies into display words and colours for
 * the selected catalogue roles, strikes out deleted records and shades the highlighted row. Double
 * clicks, side-heading clicks, Escape and user column resizes go out through callbacks the owner
 * sets. CompareCells orders numbers by value and texts with empty ones last.
 */
#include "inspectionlist/InspectionListGrid.h"

#include "gdi/DC.h"
#include "grid/GridCell.h"
#include "inspectionlist/InspectionListDataSource.h"
#include "inspectionlist/ReportCatalogue.h"
#include "signal/InspectionOutcome.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kEscape = 27;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kAllBorders = 3;
// A negative height asks Windows for a character height rather than a cell height.
constexpr int kFontHeight = -13;

// True when the text equals one of the values exactly.
bool Is(const CString& text, std::initializer_list<const char*> values)
{
    for (const char* value : values)
        if (text == value)
            return true;
    return false;
}
} // namespace

CInspectionListGrid::CInspectionListGrid(CInspectionListDataSource& source) : m_source(source) {}

void CInspectionListGrid::OnGridSetup()
{
    m_greyPen.DeleteObject();
    m_greyPen.CreatePen(PS_SOLID, 1, RGB(200, 200, 200));
    // Arial of 10 points (the size the list's "height 100" names, in tenths
    // of a point), as a character height on the screen.
    SetDefFontByIndex(AddFont(kFontHeight, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
    // Differs from the default font only in the strike-out flag. It is given to deleted rows.
    m_nStrikeOutFont = AddFont(kFontHeight, 0, 0, 0, 400, 0, 0, 1, 0, 0, 0, 0, 0, "Arial");
    if (m_bHydroMode)
    {
        CGridCell cell;
        GetGridDefault(&cell);
        cell.SetBorderPen(&m_greyPen);
        cell.SetBorder(kAllBorders);
        SetGridDefault(&cell);
    }
    // Hydro mode also switches the headings from list captions to print captions.
    m_source.m_bPrintCaptions = m_bHydroMode;
    // -2 matches no data row or heading, so nothing is shaded until a row is chosen.
    m_nHighlightRow = -2;
    // The grid starts with one row. The rest arrive through OnRowsPastEnd as the source reads
    // them.
    SetNumberRows(1, 1);
    SetNumberCols(1, 1);
    SetHighlightRow(1, 1);
    EnableJoins(0);
    EnableColSwap(0);
    EnableDefaultBorders(0);
    EnableTextOverlap(0);
    GetPrint().SetPrintScale(m_nPrintScale);
}

int CInspectionListGrid::OnRowsPastEnd(long rowCount, long wanted, long found)
{
    // Zero or a negative count is passed straight back, and the grid is left unchanged.
    if (found <= 0)
        return static_cast<int>(found);
    const int result = SetNumberRows(rowCount + found, 0);
    // Rows found while a paint runs came after it measured what it draws:
    // the new rows and the row headings are drawn again. The rows above
    // them are as they were; drawing the whole area again here made every
    // wheel step near the end of the rows read so far a full repaint.
    RedrawRange(0, rowCount, GetNumberCols() - 1, rowCount + found - 1);
    if (CGridWindows* windows = GetWindows())
        windows->Invalidate(GRID_SECTION_SIDEHEADING);
    return result;
}

// Widths in column order, comma-separated, for example "120,80,95".
CString CInspectionListGrid::ColumnWidthsText() const
{
    CString text;
    for (int i = 0; i < GetNumberCols(); ++i)
        text.AppendFormat(i == 0 ? "%d" : ",%d", GetColWidth(i));
    return text;
}

void CInspectionListGrid::OnColumnResized(int column, int* width, int byUser)
{
    // Only resizes made by the user are reported.
    if (byUser != 0 && m_columnWidthsChanged)
        m_columnWidthsChanged(ColumnWidthsText());
}

void CInspectionListGrid::OnCellDoubleClick(int column, long row, RECT* rect, POINT* point,
                                            int processed)
{
    if (m_openRecord)
        m_openRecord();
}

void CInspectionListGrid::OnSideHeadingClick(int column, long row, int down, RECT* rect,
                                             POINT* point, int processed)
{
    GotoRow(row);
}

void CInspectionListGrid::OnSideHeadingDoubleClick(int column, long row, RECT* rect, POINT* point,
                                                   int processed)
{
    GotoRow(row);
    if (m_openRecord)
        m_openRecord();
}

void CInspectionListGrid::OnGridChar(int* ch, int processed)
{
    if (ch && *ch == kEscape && m_close)
        m_close();
}

CString CInspectionListGrid::InspectionResultText(const CString& result,
                                                  const CString& dataEntryByID,
                                                  const CString& workflowFlags, COLORREF& colour)
{
    using InspectionOutcome::Kind;
    // A row without a result (NULL) has no code, never the code 0.
    const int code = result.IsEmpty() ? -1 : std::atoi(result);
    switch (
        InspectionOutcome::Classify(code, std::atoi(dataEntryByID) != 0, std::atoi(workflowFlags)))
    {
    case Kind::Passed:
        colour = kPassedColor;
        return "Passed";
    case Kind::Failed:
        colour = kFailedColor;
        return "Failed";
    case Kind::Rejected:
        colour = kRejectedColor;
        return "Rejected";
    case Kind::Condemned:
        colour = kFailedColor;
        return "Condemned";
    case Kind::NotApplicable:
        colour = kBlack;
        return "N/A";
    case Kind::NotDetermined:
        break;
    }
    // Not Determined, and any kind the switch above does not return for, share this text and
    // colour.
    colour = kNotDeterminedColor;
    return "Not Determined";
}

void CInspectionListGrid::OnCellFetched(int column, long row, CGridCell* cell)
{
    // Heading cells keep what the source's ReadCell set.
    if (row < 0)
        return;
    // A deleted record is struck through across its whole row, its number
    // included; only the hidden IsDeleted column is never read here.
    if (m_nStrikeOutFont >= 0 && m_source.IsRowDeleted(row))
        cell->SetFont(GetFont(m_nStrikeOutFont));
    if (column < 0)
    {
        CString number;
        // Side headings number rows from 1.
        number.Format("%ld", row + 1);
        cell->SetText(number);
        return;
    }
    if (column >= static_cast<int>(m_source.m_selected.GetSize()))
        return;
    const DWORD index = m_source.m_selected[column];
    const InspectionListStatement& statement = m_source.GetStatement();
    // Only the column that holds the role is formatted (an index chosen
    // twice is formatted once, in its last place).
    const bool role =
        ReportCatalogue::IsValid(index) && statement.Position(static_cast<int>(index)) == column;
    CString text = cell->GetText();
    // Colours are skipped while printing, so printed text keeps the default colour.
    auto colour = [&](COLORREF value)
    {
        if (!m_bPrinting)
            cell->SetTextColor(value);
    };
    if (role)
    {
        switch (index)
        {
        case ReportCatalogue::kInspectionResult:
        {
            COLORREF value = kNotDeterminedColor;
            cell->SetText(InspectionResultText(
                text, m_source.RowText(row, statement.dataEntryByIdPosition),
                m_source.RowText(row, statement.workflowFlagsPosition), value));
            colour(value);
            break;
        }
        case ReportCatalogue::kHydroTestDate:
        case ReportCatalogue::kHydroTestedBy:
            // A cylinder waiting for its test shows no test date or tester.
            if (InspectionOutcome::AwaitsHydroTest(
                    std::atoi(m_source.RowText(row, statement.workflowFlagsPosition)),
                    m_source.RowText(row, statement.dispositionCodePosition).GetString()))
                cell->SetText(CString());
            break;
        case ReportCatalogue::kVisualInspectionResult:
            if (text == "0")
            {
                cell->SetText("Passed");
                colour(kPassedColor);
            }
            else if (text == "1")
            {
                cell->SetText("Rejected");
                colour(kRejectedColor);
            }
            else if (text == "2")
            {
                cell->SetText("Condemned");
                colour(kFailedColor);
            }
            else
            {
                // "4" means not applicable. Any other value, empty included, shows "Not Set".
                cell->SetText(text == "4" ? "N/A" : "Not Set");
                colour(kBlack);
            }
            break;
        case ReportCatalogue::kDispositionCode:
            // Two-letter codes map onto three groups. Any code not listed keeps its own text.
            if (Is(text, {"PP", "PA", "AP", "AA"}))
                cell->SetText("A");
            else if (Is(text, {"FP", "FA", "FF", "AF"}))
                cell->SetText("B");
            else if (text == "PF")
                cell->SetText("C");
            break;
        case ReportCatalogue::kStarCode:
        case ReportCatalogue::kPlusCode:
            // Only "0" shows "No", so an empty value shows "Yes".
            cell->SetText(text == "0" ? "No" : "Yes");
            break;
        case ReportCatalogue::kREE:
            // A zero REE shows as not applicable however it is written.
            if (text == "0.0" || text == "0.00" || text.IsEmpty())
                cell->SetText("N/A");
            break;
        case ReportCatalogue::kSerialNumber:
            text.MakeUpper();
            cell->SetText(text);
            break;
        default:
            break;
        }
    }
    // The highlight shading applies on screen only.
    if (row == m_nHighlightRow && !m_bPrinting)
        cell->SetBackColor(kHighlightColor);
}

int CInspectionListGrid::CompareCells(CGridCell* first, CGridCell* second, int flags)
{
    // A missing cell sorts after a present one, and two missing cells are equal.
    if (!first)
        return second ? 1 : 0;
    if (!second)
        return -1;
    // Flag 2 swaps the operands, which reverses the order.
    if (flags & 2)
        std::swap(first, second);
    const int type = first->GetDataType();
    CString a;
    CString b;
    first->GetTextCopy(a);
    second->GetTextCopy(b);
    // For text cells, two empty texts are equal.
    if (type == GDT_TEXT && a.IsEmpty() && b.IsEmpty())
        return 0;
    if (type == GDT_NUMBER || type == GDT_NUMERIC || type == GDT_CURRENCY)
    {
        const double x = first->GetNumber();
        const double y = second->GetNumber();
        // Number types compare by value, not by text, so 9 sorts before 10.
        return y > x ? -1 : (y < x ? 1 : 0);
    }
    // An empty text sorts after any non-empty one. The rest compare byte by byte with strcmp.
    if (a.IsEmpty())
        return 1;
    if (b.IsEmpty())
        return -1;
    const int result = std::strcmp(a, b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

COLORREF CInspectionListGrid::GetDefaultBackColor(int section)
{
    return kWhite;
}

void CInspectionListGrid::DrawCurrentCellFocus(CDC* dc, RECT* rect)
{
    // RECT right and bottom edges are exclusive, so the rectangle is pulled in by one pixel to
    // keep the focus frame inside the cell.
    RECT focus = *rect;
    focus.right -= 1;
    focus.bottom -= 1;
    dc->DrawFocusRect(&focus);
}
