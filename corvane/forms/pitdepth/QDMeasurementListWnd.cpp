/*
 * Sets up a four-column grid of measurement rows and turns grid events into messages for the
 * dialog. OnGridSetup sizes each column to fit its heading and every depth, location and condition
 * text. AddMeasurement appends a row whose first cell stores the measurement pointer, and
 * GetMeasurement reads that pointer back. Clicks, key presses, finished edits and focus loss each
 * go out through m_post, and m_bBusy holds back the row-change message while a row is being
 * appended.
 */
#include "forms/pitdepth/QDMeasurementListWnd.h"

#include "forms/records/QDMeasurement.h"
#include "gdi/ImageDC.h"
#include "grid/GridCell.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int kColumnCount = 4;
// Left and vertically centred.
constexpr int kHeadingAlignment = 0x21;
const char* const kHeadings[kColumnCount] = {"Depth", "Location", "Condition", "Description"};
constexpr int kWidths[kColumnCount] = {50, 80, 80, 160};
// Room either side of a cell's text.
constexpr int kTextPadding = 12;

// Width of the text in whatever font is selected into the DC, plus the padding; a text 40 wide
// measures 52.
int TextWidth(CImageDC& dc, const CString& text)
{
    return static_cast<int>(dc.GetTextExtent(text).cx) + kTextPadding;
}
} // namespace

void CQDMeasurementListWnd::OnGridSetup()
{
    // The grid starts empty; rows come only from AddMeasurement.
    SetNumberRows(0, 1);
    SetSideHeadingWidth(0);
    SetNumberCols(kColumnCount, 1);
    SetHighlightRow(1, 1);
    EnableJoins(0);
    EnableColSwap(0);
    EnableDefaultBorders(1);
    EnableTextOverlap(0);
    SetUniformRowHeight(1);
    // Each column at least as wide as its longest text in the fonts of this
    // screen (the heading in bold): a depth such as "0.062in" or a
    // condition's name is never cut.
    std::vector<CString> texts[kColumnCount] = {{"0.000in", "00.00mm"}, {}, {}, {}};
    for (int location = 0; location < CQDMeasurement::kLocationCount; ++location)
        texts[1].push_back(CQDMeasurement::LocationText(location));
    for (int condition = 0; condition < CQDMeasurement::kConditionCount; ++condition)
        texts[2].push_back(CQDMeasurement::ConditionText(condition));
    CGridCell heading;
    // The default heading cell supplies the heading font, which may be null.
    GetHeadingDefault(&heading);
    CImageDC measure(1, 1);
    for (int column = 0; column < kColumnCount; ++column)
    {
        QuickSetText(column, -1, kHeadings[column]);
        QuickSetAlignment(column, -1, kHeadingAlignment);
        int width = kWidths[column];
        // Holds the font that was in the DC before the first SelectObject, so the DC is left as it
        // was whichever of the two fonts were selected.
        CFont* previous = nullptr;
        if (heading.GetFont() != nullptr)
        {
            previous = measure.SelectObject(heading.GetFont());
            width = std::max(width, TextWidth(measure, kHeadings[column]));
        }
        if (GetDefFont() != nullptr)
        {
            CFont* before = measure.SelectObject(GetDefFont());
            for (const CString& text : texts[column])
                width = std::max(width, TextWidth(measure, text));
            // Only the default font was selected, so what it replaced is the original.
            if (previous == nullptr)
                previous = before;
        }
        if (previous != nullptr)
            measure.SelectObject(previous);
        // For the depth column, with a minimum of 50 and "00.00mm" measuring 48, the width is 48 +
        // 12 = 60.
        SetColWidth(column, width);
    }
}

void CQDMeasurementListWnd::Post(UINT message, WPARAM wParam, LPARAM lParam)
{
    // With no m_post set, events are dropped.
    if (m_post)
        m_post(message, wParam, lParam);
}

void CQDMeasurementListWnd::OnRowChanged(long oldRow, long newRow)
{
    // AppendRow in AddMeasurement can move the current row; m_bBusy keeps that move from reaching
    // the dialog as a row change.
    if (!m_bBusy)
        Post(kMessageRowChanged, 0, 0);
}

void CQDMeasurementListWnd::OnCellClick(int column, long row, int down, RECT* rect, POINT* point,
                                        int processed)
{
    // Only the press (down == 1) counts; the release posts nothing.
    if (down != 1)
        return;
    // The depth column never asks for an edit. For the others, CanStartEdit answers 0, and the
    // tests expect that no edit begins.
    if (column > 0)
        StartEdit();
    Post(kMessageClicked, 0, 0);
}

void CQDMeasurementListWnd::OnGridChar(int* ch, int processed)
{
    if (GetCurrentCol() > 0 && ch != nullptr)
        StartEditWithKey(*ch);
}

int CQDMeasurementListWnd::CanFinishEdit(int column, long row, CGridEditWindow* edit,
                                         const char* text, int cancelled)
{
    // The column goes in wParam and the row in lParam; returning 1 lets the edit finish.
    Post(kMessageEditFinished, static_cast<WPARAM>(column), static_cast<LPARAM>(row));
    return 1;
}

void CQDMeasurementListWnd::OnFocusLost(int section, void* newFocus)
{
    OnFocusLostSection(section);
    // The window that gains the focus is passed to the dialog as its pointer in wParam.
    Post(kMessageFocusLost, reinterpret_cast<WPARAM>(newFocus), 0);
}

int CQDMeasurementListWnd::AddMeasurement(CQDMeasurement* measurement)
{
    // A null measurement adds no row and answers 1, not 0.
    if (measurement == nullptr)
        return 1;
    m_bBusy = true;
    const int result = AppendRow();
    if (result == 0)
    {
        // The new row is the last one, so after a third append it is row 2.
        const long row = GetNumberRows() - 1;
        QuickSetText(0, row, measurement->FormatDepth());
        QuickSetText(3, row, measurement->m_strDescription);
        QuickSetText(1, row, measurement->GetLocationText());
        QuickSetText(2, row, measurement->GetConditionText());
        CGridCell cell;
        // The cell is read, changed and written back so that the text set above is kept. The row
        // holds only the pointer, so the measurement must outlive its row.
        GetCell(0, row, &cell);
        cell.SetItemData(measurement);
        SetCell(0, row, &cell);
        RedrawAll();
    }
    m_bBusy = false;
    return result;
}

CQDMeasurement* CQDMeasurementListWnd::GetMeasurement(long row)
{
    // Negative rows and rows at or past the count, such as row 3 of three, give null.
    if (row < 0 || row >= GetNumberRows())
        return nullptr;
    CGridCell cell;
    // A nonzero answer from GetCell means the cell could not be read.
    if (GetCell(0, row, &cell) != 0)
        return nullptr;
    return static_cast<CQDMeasurement*>(cell.GetItemData());
}
