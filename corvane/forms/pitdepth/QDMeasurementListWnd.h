#pragma once
// The list of recorded pit-depth measurements beside the live video: one
// row a measurement (depth, location, condition, description), the row's
// first cell carrying the measurement. It is never edited in place; it
// tells its dialog when the current row changes, on a click, when it loses
// the focus and at the end of an edit, as the dialog's private messages.

#include "grid/GridCtrl.h"

#include "base/WinTypes.h"

#include <functional>

class CQDMeasurement;

class CQDMeasurementListWnd : public CGridCtrl
{
public:
    // The messages to the dialog (the window messages' numbers after
    // WM_APP).
    static constexpr UINT kMessageRowChanged = 0x8000 + 2;
    static constexpr UINT kMessageClicked = 0x8000 + 3;
    static constexpr UINT kMessageFocusLost = 0x8000 + 4;
    static constexpr UINT kMessageEditFinished = 0x8000 + 5;

    CQDMeasurementListWnd() = default;
    ~CQDMeasurementListWnd() override = default;

    // Posts a message to the dialog (which handles it later, as a posted
    // message is).
    std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> m_post;

    // Appends a row for the measurement; 0 when done.
    int AddMeasurement(CQDMeasurement* measurement);
    // The measurement of a row, or null.
    CQDMeasurement* GetMeasurement(long row);

    void OnGridSetup() override;
    int CanResizeRow(long row) override { return 0; }
    void OnRowChanged(long oldRow, long newRow) override;
    void OnCellClick(int column, long row, int down, RECT* rect, POINT* point,
                     int processed) override;
    void OnGridChar(int* ch, int processed) override;
    int CanStartEdit(int column, long row, CGridEditWindow** edit) override { return 0; }
    int CanFinishEdit(int column, long row, CGridEditWindow* edit, const char* text,
                      int cancelled) override;
    void OnFocusLost(int section, void* newFocus) override;

private:
    void Post(UINT message, WPARAM wParam, LPARAM lParam);

    bool m_bBusy = false;
};
