/*
 * Builds and runs the jacket grid of the hydro test preparation. OnGridSetup lays out one column
 * per jacket and one row per entry of kRowHeadings, sets the plus and star drop lists and the
 * result row's override button, then clears each column. OnGridChar, OnCellDoubleClick and
 * CanStartEdit all ask IsEditable, so a change to m_bTested or m_bREEDisabled applies from the
 * next key or click. A finished serial number edit goes to m_loadCylinder. A press of the result
 * row's button goes through OnCellTypeNotify to OverrideResult.
 */
#include "hydro/station/HydroJacketGrid.h"

#include "base/MessageBox.h"
#include "grid/GridCell.h"

namespace
{
// Arial of 10 points as a character height on the screen.
constexpr int kJacketGridFontHeight = -13;
constexpr int kDropListType = 1;
constexpr long kButtonPressed = 100;
} // namespace

// Indexed by the Row values, so the order must match them: "Result" sits at index 18, which is
// rowResult.
const char* const CHydroJacketGrid::kRowHeadings[kRowCount] = {"Serial #",
                                                               "R.E.E.",
                                                               "Cylinder Owner",
                                                               "Specification",
                                                               "Service Pressure",
                                                               "Mfg. Date",
                                                               "Manufacturer",
                                                               "Size (Dia. X Lgth.)",
                                                               "Gas",
                                                               "Visual Inspection",
                                                               "Target Pressure",
                                                               "Test Pressure",
                                                               "Total Expansion",
                                                               "Permanent Expansion",
                                                               "Elastic Expansion",
                                                               "Percent Permanent",
                                                               "Plus",
                                                               "Star",
                                                               "Result",
                                                               "Remarks"};

// A count below 1 still gives one column; 0 yields a single "Jacket #1".
CHydroJacketGrid::CHydroJacketGrid(int jacketCount)
    : m_nJacketCount(jacketCount < 1 ? 1 : jacketCount)
{
}

void CHydroJacketGrid::OnGridSetup()
{
    SetDefFontByIndex(
        AddFont(kJacketGridFontHeight, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
    // Kept so OnCellTypeNotify can tell this type's notifications apart; it stays -1 until setup
    // runs.
    m_nOverrideType = AddCellType(&m_overrideType);
    // Clicking an editable cell edits it; after a serial number, REE or
    // remark the operator goes on with the next jacket.
    EnableEditOnClick(1);
    EnableMoveRightAfterEdit(1);
    SetNumberCols(m_nJacketCount, 0);
    SetNumberRows(kRowCount, 0);
    // Column -1 is the side heading.
    for (int row = 0; row < kRowCount; ++row)
        QuickSetText(-1, row, kRowHeadings[row]);
    SetSideHeadingWidth(kHeadingWidth);
    for (int column = 0; column < m_nJacketCount; ++column)
    {
        SetColWidth(column, kColumnWidth);
        CString heading;
        heading.Format("Jacket #%d", column + 1);
        // Row -1 is the top heading; jackets are numbered from 1 while columns count from 0, so
        // column 2 is headed "Jacket #3".
        QuickSetText(column, -1, heading);
        for (int row : {static_cast<int>(rowPlus), static_cast<int>(rowStar)})
        {
            QuickSetCellType(column, row, kDropListType);
            // The label text lists the drop list's choices, each ended by a newline; ClearColumn
            // then selects "No".
            QuickSetLabelText(column, row, "No\nYes\n");
        }
        QuickSetCellType(column, rowResult, m_nOverrideType);
        // Runs after the cell types are set, so every column starts blank, with "No" in plus and
        // star and a white result.
        ClearColumn(column);
    }
    // Colours the rows that IsEditable can open before a test.
    for (int row : {rowSerial, rowREE, rowPlus, rowStar, rowRemarks})
        SetRowColor(row, kEditableColor);
    // Rows 11 to 15, test pressure through percent permanent; the target pressure row keeps its
    // default colour.
    for (int row = rowTestPressure; row <= rowPercentPermanent; ++row)
        SetRowColor(row, kResultsColor);
    RedrawAll();
}

void CHydroJacketGrid::SetRowColor(int row, COLORREF color)
{
    for (int column = 0; column < m_nJacketCount; ++column)
        QuickSetBackColor(column, row, color);
}

CString CHydroJacketGrid::GetText(int column, int row)
{
    CString text;
    QuickGetText(column, row, &text);
    return text;
}

void CHydroJacketGrid::SetText(int column, int row, const CString& text)
{
    QuickSetText(column, row, text);
    // Redraws at once, unlike the bare QuickSetText calls in setup, which wait for the closing
    // RedrawAll.
    RedrawCell(column, row);
}

void CHydroJacketGrid::ClearColumn(int column)
{
    for (int row = 0; row < kRowCount; ++row)
        QuickSetText(column, row, "");
    QuickSetText(column, rowPlus, "No");
    QuickSetText(column, rowStar, "No");
    SetResultColor(column, kWhite);
}

void CHydroJacketGrid::SetResultColor(int column, COLORREF color)
{
    QuickSetBackColor(column, rowResult, color);
    RedrawCell(column, rowResult);
}

COLORREF CHydroJacketGrid::GetResultColor(int column)
{
    CGridCell cell;
    // The colour is read back from the cell itself, so the grid is the only place the result
    // colour is kept.
    GetCell(column, rowResult, &cell);
    return cell.GetBackColor();
}

bool CHydroJacketGrid::IsEditable(int row) const
{
    // With m_bTested false and m_bREEDisabled true, rowREE is refused while the serial and remarks
    // rows stay open.
    if (m_bTested)
        return row == rowRemarks;
    return row == rowSerial || row == rowRemarks || (row == rowREE && !m_bREEDisabled);
}

void CHydroJacketGrid::OverrideResult(int column)
{
    CString question;
    // The question names the jacket from 1, so column 0 is asked about as jacket 1.
    question.Format(kOverrideQuestion, column + 1);
    // Any answer but Yes leaves the code and colour as they were.
    if (AfxMessageBox(question, MB_YESNO) != IDYES)
        return;
    SetText(column, rowResult, "E");
    SetResultColor(column, kFailedColor);
}

void CHydroJacketGrid::OnGridChar(int* ch, int processed)
{
    // Only a printable key (code at or above space) that nothing has handled starts an edit, and
    // it becomes the first character typed.
    if (processed == 0 && *ch >= ' ' && IsEditable(static_cast<int>(GetCurrentRow())))
        StartEditWithKey(*ch);
}

void CHydroJacketGrid::OnCellDoubleClick(int column, long row, RECT*, POINT*, int processed)
{
    // A column of -1 is the side heading, which is never edited.
    if (processed == 0 && column >= 0 && IsEditable(static_cast<int>(row)))
        StartEdit();
}

int CHydroJacketGrid::CanStartEdit(int column, long row, CGridEditWindow**)
{
    return column >= 0 && IsEditable(static_cast<int>(row)) ? 1 : 0;
}

int CHydroJacketGrid::CanFinishEdit(int column, long row, CGridEditWindow*, const char* text,
                                    int cancelled)
{
    // A cancelled edit, any row but the serial number, or a missing handler finishes at once.
    if (cancelled || row != rowSerial || !m_loadCylinder)
        return 1;
    return m_loadCylinder(column, CString(text)) ? 1 : 0;
}

int CHydroJacketGrid::OnCellTypeNotify(int typeIndex, int column, long row, long message,
                                       long parameter)
{
    // Only a button press on this grid's override cell type opens the override; every other
    // notification returns 1.
    if (typeIndex == m_nOverrideType && row == rowResult && message == kButtonPressed)
    {
        OverrideResult(column);
        return 0;
    }
    return 1;
}
