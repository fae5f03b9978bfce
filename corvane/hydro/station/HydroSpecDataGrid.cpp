#include "hydro/station/HydroSpecDataGrid.h"

#include "database/core/DatabaseConnection.h"
#include "gdi/ImageDC.h"
#include "grid/GridCell.h"
#include "hydro/station/HydroSpecData.h"
#include "hydro/station/HydroSpecDataSource.h"

#include <algorithm>

namespace
{
constexpr int kSpecListFontHeight = -13;
constexpr int kAllBorders = 3;
constexpr int kSpecHeadingHeight = 40;
// Room about a heading's lines.
constexpr int kSpecHeadingPadding = 10;
} // namespace

CHydroSpecDataGrid::CHydroSpecDataGrid() : m_source(std::make_unique<CHydroSpecDataSource>()) {}

CHydroSpecDataGrid::~CHydroSpecDataGrid() = default;

void CHydroSpecDataGrid::OnGridSetup()
{
    SetDefFontByIndex(AddFont(kSpecListFontHeight, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
    // The headings in the list's own font, bold, with room for both lines
    // of "Target Pressure" over "Numerator" and "Denominator".
    CFont* bold =
        GetFont(AddFont(kSpecListFontHeight, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
    CGridCell heading;
    GetHeadingDefault(&heading);
    heading.SetFont(bold);
    SetHeadingDefault(&heading);
    CImageDC measure(1, 1);
    CFont* previous = measure.SelectObject(bold);
    m_nHeadingHeight = kSpecHeadingHeight;
    for (int column = 0; column < 3; ++column)
    {
        m_nColumnWidths[column] = kColumnWidths[column];
        const CString text = CHydroSpecDataSource::kHeadings[column];
        int lines = 0;
        for (int start = 0; start <= text.GetLength(); ++lines)
        {
            int end = text.Find('\n', start);
            if (end < 0)
                end = text.GetLength();
            const int width =
                static_cast<int>(measure.GetTextExtent(text.Mid(start, end - start)).cx);
            m_nColumnWidths[column] =
                std::max(m_nColumnWidths[column], width + kSpecHeadingPadding);
            start = end + 1;
        }
        TEXTMETRIC metrics{};
        measure.GetTextMetrics(&metrics);
        m_nHeadingHeight = std::max(m_nHeadingHeight, lines * static_cast<int>(metrics.tmHeight) +
                                                          kSpecHeadingPadding);
    }
    measure.SelectObject(previous);
    m_linePen.CreatePen(PS_SOLID, 1, RGB(200, 200, 200));
    CGridCell cell;
    GetGridDefault(&cell);
    cell.SetBorderPen(&m_linePen);
    cell.SetBorder(kAllBorders);
    SetGridDefault(&cell);
    m_nSourceIndex = AddDataSource(m_source.get());
}

bool CHydroSpecDataGrid::Fill(CDatabaseConnection* database)
{
    SetDefaultDataSource(0);
    SetTopHeadingHeight(0);
    SetSideHeadingWidth(0);
    if (database == nullptr || !database->IsOpen())
        return false;
    if (m_source->OpenOn(database, CHydroSpecData::ListSQL()) != 0)
        return false;
    EnableUpdate(0);
    SetTopHeadingHeight(m_nHeadingHeight);
    SetSideHeadingWidth(30);
    SetDefaultDataSource(m_nSourceIndex);
    SizeToDataSource(m_nSourceIndex);
    SetNumberCols(m_source->ColumnCount(), 0);
    for (int column = 0; column < 3; ++column)
        SetColWidth(column, m_nColumnWidths[column]);
    SetSideHeadingWidth(31);
    GotoRow(0);
    EnableUpdate(1);
    RedrawAll();
    return true;
}

CString CHydroSpecDataGrid::GetSelectedText(int column)
{
    CString text;
    QuickGetText(column, GetCurrentRow(), &text);
    return text;
}
