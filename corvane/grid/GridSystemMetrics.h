#pragma once
// The desktop's sizes that the grid takes as the system's: the width of a
// vertical scroll bar (the width of the drop-list and ellipsis buttons too)
// and the height of a horizontal one. 16 pixels each until the window layer
// reads the desktop's.

struct GridSystemMetrics
{
    static int& VScrollWidth();
    static int& HScrollHeight();
};
