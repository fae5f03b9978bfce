#pragma once
// CGridToolTip: the tool tips of the grid's cells. When the pointer rests
// on a cell of the area, a heading or the corner, the grid's GetCellHint
// gives the text, shown after the initial delay; the tip goes after its
// pop-down delay, when the pointer moves to another cell or leaves, or on a
// click. Our own timings: GTK leaves a tool tip's delays to its theme.
// The cells have tool tips when the sheet's option is set as the grid's
// windows are made (as the scroll bars have theirs).

#include "base/String.h"

#include <wx/event.h>
#include <wx/timer.h>

class CGridHint;
class CGridWindow;

class CGridToolTip : public wxEvtHandler
{
public:
    static constexpr int kInitialDelayMs = 200;
    static constexpr int kReshowDelayMs = 200;
    static constexpr int kAutoPopMs = 0x7FFF;

    explicit CGridToolTip(CGridWindow* owner);
    ~CGridToolTip() override;

    // The pointer is at `point` of `pane`, the window of `section`.
    void PointerMoved(wxWindow* pane, int section, const wxPoint& point);
    void Cancel();
    bool IsShown() const;
    CString GetText() const;

private:
    void OnShow(wxTimerEvent& event);
    void OnPop(wxTimerEvent& event);

    CGridWindow* m_owner;
    CGridHint* m_tip;
    wxTimer m_show;
    wxTimer m_pop;
    bool m_cellTips;
    // The cell the tip is for (-2 none) and where the pointer came to it,
    // in the grid window's coordinates.
    int m_section = 0;
    int m_column = -2;
    long m_row = -2;
    wxPoint m_at;
};
