#pragma once
// CGridSideHeading: the row heading. It draws the heading cells, sizes rows
// and heading columns by their borders and reports clicks.

#include "grid/ui/GridPane.h"

class CGridSideHeading : public CGridPane
{
public:
    explicit CGridSideHeading(CGridWindow* owner);

protected:
    void Paint(CDC& dc, const wxRect& update) override;

private:
    void OnMouse(wxMouseEvent& event);
};
