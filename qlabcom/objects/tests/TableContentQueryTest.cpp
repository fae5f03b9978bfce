// What a table answers about the content under a point.

#include "gdi/GdiConstants.h"
#include "objects/RectObj.h"
#include "objects/TableObj.h"
#include "objects/TlPanel.h"

#include <gtest/gtest.h>

#include <memory>

TEST(TableContentQuery, ThePointFindsItsCellsContent)
{
    // Panel state is reset so that earlier tests cannot change the layout.
    CTlPanel::ResetPanels();
    CTableObj table;
    table.m_logpen = {PS_INSIDEFRAME, {5, 5}, RGB(0, 0, 0)};
    table.m_nCols = 2;
    table.m_nRows = 1;
    table.m_rect = CRect(1000, 1000, 3000, 1600);
    // SplitEvenly and RebuildCells come before GetCell, so the two cells exist for the given
    // column and row counts.
    table.SplitEvenly();
    table.RebuildCells();
    CTableCell& filled = *table.GetCell(1, 1);
    filled.m_pContent = std::make_unique<CRectObj>(CRect(0, 0, 200, 100));
    // The owner is set by hand because the content is placed straight into the cell.
    filled.m_pContent->m_pOwner = &table;
    table.Layout();
    CTlObj* const content = filled.m_pContent.get();

    struct Case
    {
        const char* name;
        CPoint point;
        CTlObj* content;
    } cases[] = {
        {"cell with a content", table.GetCellRect(filled).CenterPoint(), content},
        {"empty cell", table.GetCellRect(*table.GetCell(2, 1)).CenterPoint(), nullptr},
        {"outside the grid", CPoint(500, 500), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TableContentAtPoint query;
        query.point = c.point;
        // A value is already in place, so a miss must write nullptr rather than leave the old
        // pointer.
        query.content = &table; // whatever was there before is replaced
        EXPECT_EQ(table.QueryState(20, 1, &query), c.content ? 1 : 0);
        EXPECT_EQ(query.content, c.content);
    }
    // With no query structure, QueryState answers 0.
    EXPECT_EQ(table.QueryState(20, 1, nullptr), 0);
}
