#pragma once
// CGridSideHeading: the row heading. It draws the heading cells, sizes rows
// and heading columns by their borders and reports clicks.

#include "grid/ui/GridHeadingPane.h"

class CGridSideHeading : public CGridHeadingPane
{
public:
    explicit CGridSideHeading(CGridWindow* owner) : CGridHeadingPane(owner, false) {}
};
