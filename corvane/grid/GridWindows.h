#pragma once
// What the grid asks of its windows. The grid's logic, layout and painting
// have no windows in them; the window layer implements this to move its
// child windows, repaint them, run the in-cell editors and the drop list,
// track the pop-up menu and show hints. A grid without windows (tests,
// printing) has none and simply does not repaint.

#include "base/Point.h"
#include "base/Rect.h"
#include "base/String.h"

#include <vector>

class CFont;
class CGridDrawHints;

class CGridWindows
{
public:
    virtual ~CGridWindows() = default;

    // The six rectangles of the layout (area, column heading, row heading,
    // corner, vertical bar, horizontal bar); an empty bar is hidden.
    virtual void MoveChildren(const CRect* rects) = 0;
    // Repaints a section (0 every child) or a rectangle of the area.
    virtual void Invalidate(int section) = 0;
    virtual void InvalidateAreaRect(const CRect& rect) = 0;
    // Shows a rectangle of the area again from the pixels it has, without
    // drawing its cells afresh (a tracking line moved over it).
    virtual void RefreshAreaPixels(const CRect& rect) { InvalidateAreaRect(rect); }
    // Moves the area's pixels inside `moved` by (dx, dy) and draws the
    // hinted cells; false when it cannot, and the grid repaints the area.
    virtual bool ScrollArea(int dx, int dy, const CRect& moved, CGridDrawHints& hints)
    {
        return false;
    }
    // Moves the row heading's pixels below `movedTop` by dy and draws the
    // hinted heading cells; false when it cannot, and the grid repaints
    // the heading.
    virtual bool ScrollSideHeading(int dy, int movedTop, const CGridDrawHints& hints)
    {
        return false;
    }
    // The area's double buffering (CGridCtrl::SetCellAreaMode); 1 when a
    // picture was asked for and cannot be made.
    virtual int SetAreaBufferMode(int mode) { return 0; }
    virtual void UpdateNow() = 0;
    virtual void UpdateScrollBars() = 0;
    virtual void FocusArea() = 0;
    virtual bool AreaHasFocus() const = 0;
    // Runs the pop-up menu at a screen point; the chosen id (0 none, -1 failed).
    virtual int TrackPopupMenu(const CPoint& screenPoint) = 0;
    // Opens the drop list of a cell at `rect` of the area.
    virtual void OpenDropList(int typeIndex, const CRect& rect, const std::vector<CString>& choices,
                              CFont* font) = 0;
    virtual void CloseDropList() = 0;
    virtual void SetRightToLeft(bool on) = 0;
};

// An in-cell edit window the grid opens over a cell.
class CGridEditWindow
{
public:
    virtual ~CGridEditWindow() = default;
    // section: the window that shows the cell (1 area, 2 column heading,
    // 3 row heading); firstKey > 0 is typed into it once it opens.
    virtual void OpenEdit(int section, const CRect& rect, const CString& text, CFont* font,
                          int firstKey, const CString& mask) = 0;
    virtual void HideEdit() = 0;
    virtual CString GetEditText() const = 0;
};
