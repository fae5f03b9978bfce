#pragma once
// CGridWindow: the window of a grid. It takes the place of a control of a
// dialog (AttachGrid) or is made where the caller wants it (CreateGrid), and
// holds the grid's child windows: the cell area, the two headings, the
// corner button, the two scroll bars, the hint, the in-cell edit and masked
// edit, and the drop list while one is open. It is what the grid calls to
// repaint, move its children and run its editors.

#include "grid/GridWindows.h"

#include <wx/font.h>
#include <wx/window.h>

#include <memory>

class CFont;
class CGridArea;
class CGridCornerButton;
class CGridCtrl;
class CGridEdit;
class CGridHint;
class CGridListBox;
class CGridMaskedEdit;
class CGridScrollBar;
class CGridSideHeading;
class CGridToolTip;
class CGridTopHeading;

class CGridWindow : public wxWindow, public CGridWindows
{
public:
    CGridWindow(CGridCtrl& grid, wxWindow* parent, int id, const wxPoint& position,
                const wxSize& size);
    ~CGridWindow() override;

    CGridCtrl& Grid() const { return m_grid; }
    CGridArea* GetArea() const { return m_area; }
    CGridTopHeading* GetTopHeading() const { return m_top; }
    CGridSideHeading* GetSideHeading() const { return m_side; }
    CGridCornerButton* GetCorner() const { return m_corner; }
    CGridScrollBar* GetVScroll() const { return m_vScroll; }
    CGridScrollBar* GetHScroll() const { return m_hScroll; }
    CGridHint* GetHint() const { return m_hint; }
    CGridToolTip* GetCellToolTip() const { return m_toolTip.get(); }
    // Opens the application's help (the help controller of wx's help
    // provider) at a context id.
    void OpenHelp(int context);
    CGridEdit* GetEdit() const { return m_edit; }
    CGridMaskedEdit* GetMaskedEdit() const { return m_maskedEdit; }
    CGridListBox* GetListBox() const { return m_list; }
    // A rectangle of a section (1 area, 2 column heading, 3 row heading) in
    // this window's coordinates.
    wxRect SectionToClient(int section, const CRect& rect) const;
    static wxFont ToWxFont(const CFont& font);
    static std::unique_ptr<CFont> FromWxFont(const wxFont& font);
    // The drop list is gone; `focusArea` gives the focus to the cells.
    void DropListEnded(bool focusArea);
    // An open drop list takes the mouse once the press that opened it
    // has let it go.
    void DropListTakesMouse();

    void MoveChildren(const CRect* rects) override;
    void Invalidate(int section) override;
    void InvalidateAreaRect(const CRect& rect) override;
    void RefreshAreaPixels(const CRect& rect) override;
    bool ScrollArea(int dx, int dy, const CRect& moved, CGridDrawHints& hints) override;
    bool ScrollSideHeading(int dy, int movedTop, const CGridDrawHints& hints) override;
    int SetAreaBufferMode(int mode) override;
    void UpdateNow() override;
    void UpdateScrollBars() override;
    void FocusArea() override;
    bool AreaHasFocus() const override;
    int TrackPopupMenu(const CPoint& screenPoint) override;
    void OpenDropList(int typeIndex, const CRect& rect, const std::vector<CString>& choices,
                      CFont* font) override;
    void CloseDropList() override;
    void SetRightToLeft(bool on) override;

private:
    void OnSize(wxSizeEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);

    CGridCtrl& m_grid;
    CGridArea* m_area;
    CGridTopHeading* m_top;
    CGridSideHeading* m_side;
    CGridCornerButton* m_corner;
    CGridScrollBar* m_vScroll;
    CGridScrollBar* m_hScroll;
    CGridHint* m_hint;
    CGridEdit* m_edit;
    CGridMaskedEdit* m_maskedEdit;
    CGridListBox* m_list = nullptr;
    std::unique_ptr<CGridToolTip> m_toolTip;
};

// Makes the grid take the place of the dialog's control `id`, with the
// dialog's font, and runs its set-up hooks. 1 when done, 0 when the dialog
// has no such control. The grid window is a child of the dialog.
int AttachGrid(CGridCtrl& grid, wxWindow* dialog, int id);
// Makes a grid window of its own in `parent`.
CGridWindow* CreateGrid(CGridCtrl& grid, wxWindow* parent, int id, const wxPoint& position,
                        const wxSize& size);
