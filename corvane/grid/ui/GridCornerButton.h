#pragma once
// CGridCornerButton: the corner where the two headings meet; it draws the
// corner cell and sizes both headings from its edges.

#include "grid/ui/GridPane.h"

class CGridCornerButton : public CGridPane
{
public:
    explicit CGridCornerButton(CGridWindow* owner);

protected:
    void Paint(CDC& dc, const wxRect& update) override;
    void OnMouse(wxMouseEvent& event) override;
};
