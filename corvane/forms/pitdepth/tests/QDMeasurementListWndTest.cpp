// The measurement list beside the live video, driven without windows.

#include "forms/pitdepth/QDMeasurementListWnd.h"

#include "forms/records/QDMeasurement.h"
#include "gdi/Font.h"
#include "gdi/ImageDC.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One call of m_post, kept so the tests can check the order and the arguments of messages.
struct Posted
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class QDMeasurementListWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Messages are collected at once rather than posted to a window, so a test sees them as
        // soon as the call returns.
        m_list.m_post = [this](UINT message, WPARAM wParam, LPARAM lParam) {
            m_posted.push_back({message, wParam, lParam});
        };
        // Attached without a dialog font; the tests expect the grid to be set up once this
        // returns.
        m_list.OnAttached(nullptr);
        m_list.SetClientSize(400, 300);
    }

    // The measurements live on the test's stack and are passed by address, since a row keeps only
    // the pointer.
    CQDMeasurement Measurement(double depth, int location, int condition, const char* text,
                               bool metric = false)
    {
        CQDMeasurement measurement;
        measurement.m_depth = depth;
        measurement.m_location = location;
        measurement.m_condition = condition;
        measurement.m_strDescription = text;
        measurement.m_metric = metric ? 1 : 0;
        return measurement;
    }

    // Row -1 is the heading row.
    CString Text(int column, long row)
    {
        CString text;
        m_list.QuickGetText(column, row, &text);
        return text;
    }

    CQDMeasurementListWnd m_list;
    std::vector<Posted> m_posted;
};

TEST_F(QDMeasurementListWndTest, SetsUpFourHeadedColumnsAndNoRows)
{
    EXPECT_EQ(m_list.GetNumberRows(), 0);
    EXPECT_EQ(m_list.GetNumberCols(), 4);
    EXPECT_EQ(m_list.GetSideHeadingWidth(), 0);
    EXPECT_EQ(Text(0, -1), "Depth");
    EXPECT_EQ(Text(3, -1), "Description");
    // The description column has no sample texts, so it keeps its 160 minimum.
    EXPECT_EQ(m_list.GetColWidth(3), 160);
}

TEST_F(QDMeasurementListWndTest, RowsShowTheMeasurementAndCarryIt)
{
    CQDMeasurement inches = Measurement(0.05, 1, 0, "near neck");
    CQDMeasurement metric = Measurement(0.05, 2, 3, "", true);
    // Location 9 and condition 7 are outside the codes' ranges, so both cells read "Unknown".
    CQDMeasurement odd = Measurement(0.1, 9, 7, "odd codes");
    ASSERT_EQ(m_list.AddMeasurement(&inches), 0);
    ASSERT_EQ(m_list.AddMeasurement(&metric), 0);
    ASSERT_EQ(m_list.AddMeasurement(&odd), 0);
    ASSERT_EQ(m_list.GetNumberRows(), 3);

    EXPECT_EQ(Text(0, 0), "0.050in");
    EXPECT_EQ(Text(1, 0), "Bottom");
    EXPECT_EQ(Text(2, 0), "Isolated Pits");
    EXPECT_EQ(Text(3, 0), "near neck");
    // 0.05 in × 25.4 = 1.27 mm, shown with two decimals where inches get three.
    EXPECT_EQ(Text(0, 1), "1.27mm");
    EXPECT_EQ(Text(2, 1), "Dents");
    EXPECT_EQ(Text(1, 2), "Unknown");
    EXPECT_EQ(Text(2, 2), "Unknown");
    // The row returns the very object added, not a copy.
    EXPECT_EQ(m_list.GetMeasurement(1), &metric);
    // Row 3 equals the row count, so it is out of range.
    EXPECT_EQ(m_list.GetMeasurement(3), nullptr);
    EXPECT_EQ(m_list.GetMeasurement(-1), nullptr);
    // Null adds nothing and answers 1; the count stays at 3.
    EXPECT_EQ(m_list.AddMeasurement(nullptr), 1);

    // Deleting a row leaves the others' measurements with their rows.
    m_list.DeleteRow(0);
    // After row 0 goes, the others move up and keep their measurements.
    EXPECT_EQ(m_list.GetMeasurement(0), &metric);
    EXPECT_EQ(m_list.GetMeasurement(1), &odd);
}

TEST_F(QDMeasurementListWndTest, AddingRowsPostsNoRowChangeButMovingDoes)
{
    CQDMeasurement first = Measurement(0.01, 0, 0, "a");
    CQDMeasurement second = Measurement(0.02, 0, 0, "b");
    m_list.AddMeasurement(&first);
    m_list.AddMeasurement(&second);
    // AddMeasurement sets m_bBusy, so even if appending moves the current row, no row change is
    // posted.
    for (const Posted& posted : m_posted)
        EXPECT_NE(posted.message, CQDMeasurementListWnd::kMessageRowChanged);

    m_posted.clear();
    // Two moves, so at least one of them changes the row whichever row was current after the
    // appends.
    m_list.GotoRow(1);
    m_list.GotoRow(0);
    ASSERT_FALSE(m_posted.empty());
    EXPECT_EQ(m_posted.back().message, CQDMeasurementListWnd::kMessageRowChanged);
}

TEST_F(QDMeasurementListWndTest, NoCellIsEverEdited)
{
    CQDMeasurement measurement = Measurement(0.01, 0, 0, "kept");
    m_list.AddMeasurement(&measurement);
    m_posted.clear();
    m_list.GotoCell(3, 0);
    // A key on the description column asks for an edit with that key, but none begins.
    m_list.AreaChar('x', 0);
    EXPECT_FALSE(m_list.IsEditing());
    // A press on an editable column still tells the dialog of the click.
    m_list.OnCellClick(3, 0, 1, nullptr, nullptr, 0);
    EXPECT_FALSE(m_list.IsEditing());
    EXPECT_EQ(Text(3, 0), "kept");
    ASSERT_FALSE(m_posted.empty());
    EXPECT_EQ(m_posted.back().message, CQDMeasurementListWnd::kMessageClicked);

    // The release does nothing.
    m_posted.clear();
    // down == 0 is the release.
    m_list.OnCellClick(3, 0, 0, nullptr, nullptr, 0);
    EXPECT_TRUE(m_posted.empty());
}

TEST_F(QDMeasurementListWndTest, TellsTheDialogOfLostFocusAndFinishedEdits)
{
    int target = 0;
    // The address of the window gaining focus must come through unchanged in wParam.
    m_list.OnFocusLost(1, &target);
    ASSERT_EQ(m_posted.size(), 1u);
    EXPECT_EQ(m_posted[0].message, CQDMeasurementListWnd::kMessageFocusLost);
    EXPECT_EQ(m_posted[0].wParam, reinterpret_cast<WPARAM>(&target));
    // CanFinishEdit always accepts and posts the column and row.
    EXPECT_EQ(m_list.CanFinishEdit(3, 2, nullptr, "x", 0), 1);
    EXPECT_EQ(m_posted[1].message, CQDMeasurementListWnd::kMessageEditFinished);
    EXPECT_EQ(m_posted[1].wParam, 3u);
    EXPECT_EQ(m_posted[1].lParam, 2);
}
} // namespace

TEST(QDMeasurementListWndFontTest, ColumnsAreWideEnoughForTheirTextsInTheDialogsFont)
{
    // A dialog font larger than the one the widths were chosen for.
    CFont font;
    // A height of -17 gives a larger font than the one the minimum widths were chosen for.
    ASSERT_TRUE(font.CreateFont(-17, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans"));
    CQDMeasurementListWnd list;
    list.OnAttached(&font);
    CImageDC measure(1, 1);
    // Measured in the same default font that OnGridSetup measured in.
    measure.SelectObject(list.GetDefFont());
    for (const auto& [column, text] :
         std::vector<std::pair<int, CString>>{{0, "0.062in"},
                                              {0, "12.70mm"},
                                              {2, CQDMeasurement::ConditionText(0)},
                                              {1, CQDMeasurement::LocationText(1)}})
    {
        // Strictly greater, because OnGridSetup adds 12 to every measured text.
        EXPECT_GT(list.GetColWidth(column), measure.GetTextExtent(text).cx) << text.GetString();
    }
}
