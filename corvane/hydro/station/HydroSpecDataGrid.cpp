#include "hydro/station/HydroSpecDataGrid.h"

#include "database/core/DatabaseConnection.h"
#include "grid/GridCell.h"
#include "hydro/station/HydroSpecData.h"
#include "hydro/station/HydroSpecDataSource.h"

namespace
{
constexpr int kSpecListFontHeight = -13;
constexpr int kAllBorders = 3;
} // namespace

CHydroSpecDataGrid::CHydroSpecDataGrid() : m_source(std::make_unique<CHydroSpecDataSource>()) {}

CHydroSpecDataGrid::~CHydroSpecDataGrid() = default;

void CHydroSpecDataGrid::OnGridSetup()
{
    SetDefFontByIndex(AddFont(kSpecListFontHeight, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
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
    if (m_source->OpenList(database, CHydroSpecData::ListSQL()) != 0)
        return false;
    EnableUpdate(0);
    SetTopHeadingHeight(kHeadingHeight);
    SetSideHeadingWidth(30);
    SetDefaultDataSource(m_nSourceIndex);
    SizeToDataSource(m_nSourceIndex);
    SetNumberCols(m_source->ColumnCount(), 0);
    for (int column = 0; column < 3; ++column)
        SetColWidth(column, kColumnWidths[column]);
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
