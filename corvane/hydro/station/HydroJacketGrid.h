#pragma once
// The jacket grid of the hydro test preparation: one column per jacket
// ("Jacket #%d") and one row per test datum, from the serial number that
// loads the cylinder down to the result code with its override button and
// the remarks. Before a test the operator may edit the serial number, the
// R.E.E. (unless the station disables it) and the remarks; after a test only
// the remarks. The grid has no window of its own (see grid/ui).

#include "base/String.h"
#include "grid/GridCtrl.h"
#include "grid/GridEllipsisType.h"

#include <functional>

class CHydroJacketGrid : public CGridCtrl
{
public:
    enum Row
    {
        rowSerial = 0,
        rowREE = 1,
        rowOwner = 2,
        rowSpecification = 3,
        rowServicePressure = 4,
        rowMfgDate = 5,
        rowManufacturer = 6,
        rowSize = 7,
        rowGas = 8,
        rowVisual = 9,
        rowTargetPressure = 10,
        rowTestPressure = 11,
        rowTotalExpansion = 12,
        rowPermanentExpansion = 13,
        rowElasticExpansion = 14,
        rowPercentPermanent = 15,
        rowPlus = 16,
        rowStar = 17,
        rowResult = 18,
        rowRemarks = 19,
        kRowCount = 20,
    };
    static const char* const kRowHeadings[kRowCount];
    static constexpr int kHeadingWidth = 150;
    static constexpr int kColumnWidth = 150;
    static constexpr COLORREF kEditableColor = RGB(255, 255, 128);
    static constexpr COLORREF kResultsColor = RGB(178, 232, 231);
    static constexpr COLORREF kFailedColor = RGB(255, 0, 0);
    static constexpr COLORREF kPassedColor = RGB(27, 239, 57);
    static constexpr COLORREF kWhite = RGB(255, 255, 255);
    static constexpr const char* kOverrideQuestion =
        "Are you sure you want to override the test result code for jacket %d to 'E - Equipment "
        "Failure'? If you select Yes, please make sure that you specify the reason for override "
        "in the remarks section for this jacket.";

    explicit CHydroJacketGrid(int jacketCount);

    int GetJacketCount() const { return m_nJacketCount; }
    bool m_bREEDisabled = false;
    // Set once a test has been judged: only the remarks stay editable.
    bool m_bTested = false;
    // Loads the serial number typed into a jacket's column (from 0); false
    // keeps the cell in edit mode.
    std::function<bool(int column, const CString& text)> m_loadCylinder;

    CString GetText(int column, int row);
    void SetText(int column, int row, const CString& text);
    // Every row of the column empty, "No" in the plus and star rows, the
    // result row white.
    void ClearColumn(int column);
    void SetResultColor(int column, COLORREF color);
    COLORREF GetResultColor(int column);
    bool IsEditable(int row) const;

    // The override button of the result row: after the operator's Yes the
    // code becomes "E" on red.
    void OverrideResult(int column);

    void OnGridSetup() override;
    void OnGridChar(int* ch, int processed) override;
    void OnCellDoubleClick(int column, long row, RECT* rect, POINT* point, int processed) override;
    int CanStartEdit(int column, long row, CGridEditWindow** edit) override;
    int CanFinishEdit(int column, long row, CGridEditWindow* edit, const char* text,
                      int cancelled) override;
    int OnCellTypeNotify(int typeIndex, int column, long row, long message,
                         long parameter) override;

private:
    void SetRowColor(int row, COLORREF color);

    int m_nJacketCount;
    CGridEllipsisType m_overrideType;
    int m_nOverrideType = -1;
};
