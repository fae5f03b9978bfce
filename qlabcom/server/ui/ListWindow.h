#pragma once
// The list window of the selection dialogs: entries drawn as a grid of
// equally sized cells (by the owner's drawing, or as their text), moved
// through with the arrow and page keys, the scroll bar and the wheel,
// selected by a click; a double click is reported to the parent as a list
// box double click. Its context menu copies the whole list as one picture
// to the clipboard, scaled by "Settings"/"CopyListZoom" per cent.

#include "base/Rect.h"
#include "base/String.h"
#include "gdi/GdiTypes.h"

#include <wx/image.h>
#include <wx/window.h>

#include <functional>
#include <vector>

class CDC;

class CListWindow : public wxWindow
{
public:
    // Entry state bits as the owner's drawing gets them.
    static constexpr UINT kSelected = 0x1;
    static constexpr UINT kFocused = 0x10;
    static constexpr int kDefaultCopyZoom = 150;

    using DrawEntry = std::function<void(CDC& dc, int index, const CRect& cell, UINT state)>;

    CListWindow(wxWindow* parent, int id, const wxSize& cellSize);

    void SetEntries(std::vector<CString> entries);
    const std::vector<CString>& GetEntries() const { return m_entries; }
    void SetDrawEntry(DrawEntry draw) { m_draw = std::move(draw); }
    int GetSelection() const { return m_nSelected; }
    void SetSelection(int index);

    int GetColumns() const;
    int GetVisibleRows() const;
    int GetTopRow() const { return m_nTopRow; }

    // The copy's zoom in per cent from the settings, within 10 ... 1000.
    static int ClampCopyZoom(int percent);
    // The picture Copy puts on the clipboard: every entry on white, the
    // cells scaled by the zoom, as many across as the window shows.
    wxImage RenderCopy(int zoomPercent) const;
    // Puts RenderCopy at the settings' zoom on the clipboard.
    bool CopyToClipboard();
    // The context menu's entry text.
    static CString CopyMenuText();

    // Moves the selection as a key would (wx key codes).
    void HandleKey(int keyCode);

private:
    void OnPaint(wxPaintEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDouble(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnSize(wxSizeEvent& event);
    void DrawCell(CDC& dc, int index, const CRect& cell, UINT state) const;
    int EntryAt(const wxPoint& point) const;
    int RowCount() const;
    void ScrollToRow(int row);
    void EnsureVisible(int index);
    void UpdateScrollBar();

    wxSize m_cellSize;
    std::vector<CString> m_entries;
    DrawEntry m_draw;
    int m_nSelected = -1;
    int m_nTopRow = 0;
};
