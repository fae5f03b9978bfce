#pragma once
// CGridHeadingPane: what the column heading and the row heading share: they
// paint their heading cells and hand presses, releases, double clicks and
// moves to the grid's heading handlers of their own side.

#include "grid/ui/GridPane.h"

class CGridHeadingPane : public CGridPane
{
public:
    // top: the column heading (child id 2), else the row heading (3).
    CGridHeadingPane(CGridWindow* owner, bool top);

protected:
    void Paint(CDC& dc, const wxRect& update) override;
    void OnMouse(wxMouseEvent& event) override;

private:
    bool m_top;
};
