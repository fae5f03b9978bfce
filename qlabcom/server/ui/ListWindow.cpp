/*
 * Lays out a list of strings as a grid of equal cells, row by row, with as many columns as whole
 * cells fit across the client width. Two values hold the state: the selected index and the top
 * visible row. Keys, clicks, the wheel and the scroll bar all end in SetSelection or ScrollToRow,
 * which clamp the value, update the scroll bar and repaint. Painting and the clipboard copy both
 * draw through DrawCell, which hands each cell to the owner's drawing when one is set. The copy
 * renders every entry into an off-screen Cairo image at a zoom and converts it to an RGB wxImage.
 */
#include "server/ui/ListWindow.h"

#include "gdi/Brush.h"
#include "gdi/CairoDC.h"
#include "gdi/DeviceCaps.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "gdi/SysColors.h"
#include "registry/WinApp.h"
#include "ui/CairoPaint.h"
#include "ui/WxText.h"

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/menu.h>

#include <cairo.h>

#include <algorithm>

// The cell size is raised to at least 1 by 1 because GetColumns, GetVisibleRows and EntryAt divide
// by it.
CListWindow::CListWindow(wxWindow* parent, int id, const wxSize& cellSize)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize,
               wxVSCROLL | wxWANTS_CHARS | wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE),
      m_cellSize(std::max(1, cellSize.x), std::max(1, cellSize.y))
{
    // OnPaint fills the whole client area itself, so wx is told not to erase the background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CListWindow::OnPaint, this);
    Bind(wxEVT_KEY_DOWN, &CListWindow::OnKeyDown, this);
    Bind(wxEVT_LEFT_DOWN, &CListWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CListWindow::OnLeftDouble, this);
    Bind(wxEVT_MOUSEWHEEL, &CListWindow::OnWheel, this);
    Bind(wxEVT_SCROLLWIN_TOP, &CListWindow::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &CListWindow::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CListWindow::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CListWindow::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CListWindow::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CListWindow::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CListWindow::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CListWindow::OnScroll, this);
    Bind(wxEVT_CONTEXT_MENU, &CListWindow::OnContextMenu, this);
    Bind(wxEVT_SIZE, &CListWindow::OnSize, this);
    // The Copy item of the context menu arrives here as wxID_COPY.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { CopyToClipboard(); }, wxID_COPY);
}

void CListWindow::SetEntries(std::vector<CString> entries)
{
    m_entries = std::move(entries);
    // The old selection is kept but clamped into the new list: selected 7 with 3 new entries gives
    // 2, and an earlier -1 with any entries gives 0. Only an empty list leaves -1.
    m_nSelected = m_entries.empty() ? -1 : std::clamp(m_nSelected, 0, int(m_entries.size()) - 1);
    // A new list always shows from its first row; the scroll bar range follows the new row count.
    m_nTopRow = 0;
    UpdateScrollBar();
    Refresh(false);
}

void CListWindow::SetSelection(int index)
{
    // With no entries the selection stays -1.
    if (m_entries.empty())
        return;
    // Any out-of-range index is pulled to the nearest end: -5 gives 0, so a PageUp near the start
    // lands on the first entry.
    m_nSelected = std::clamp(index, 0, static_cast<int>(m_entries.size()) - 1);
    EnsureVisible(m_nSelected);
    Refresh(false);
}

int CListWindow::GetColumns() const
{
    // There is always at least one column, even when the window is narrower than a cell; a width
    // of 500 with cells 220 wide gives 2.
    return std::max(1, GetClientSize().x / m_cellSize.x);
}

int CListWindow::GetVisibleRows() const
{
    return std::max(1, GetClientSize().y / m_cellSize.y);
}

int CListWindow::RowCount() const
{
    const int columns = GetColumns();
    // Rounds up, so a part-filled last row counts: 5 entries in 2 columns give 3 rows, and no
    // entries give 0.
    return (static_cast<int>(m_entries.size()) + columns - 1) / columns;
}

void CListWindow::ScrollToRow(int row)
{
    // The highest top row that still fills the window: 10 rows with 4 visible give 6. With fewer
    // rows than fit, it is 0.
    const int last = std::max(0, RowCount() - GetVisibleRows());
    const int top = std::clamp(row, 0, last);
    // An unchanged top row skips the scroll bar update and the repaint.
    if (top == m_nTopRow)
        return;
    m_nTopRow = top;
    UpdateScrollBar();
    Refresh(false);
}

void CListWindow::EnsureVisible(int index)
{
    const int row = index / GetColumns();
    // A row above the window becomes the top row, and a row below it becomes the bottom row. With
    // 4 visible rows, top 0 and the index on row 6, the top moves to 3.
    if (row < m_nTopRow)
        ScrollToRow(row);
    else if (row >= m_nTopRow + GetVisibleRows())
        ScrollToRow(row - GetVisibleRows() + 1);
}

void CListWindow::UpdateScrollBar()
{
    // The position, thumb and range are all counted in rows, which is why OnScroll can take a
    // thumb position as a row.
    SetScrollbar(wxVERTICAL, m_nTopRow, GetVisibleRows(), RowCount());
}

void CListWindow::OnSize(wxSizeEvent& event)
{
    // A new size changes the column and row counts, so the top row is clamped again. ScrollToRow
    // updates the scroll bar only when the top row moves, which is why it is also updated
    // directly.
    ScrollToRow(m_nTopRow);
    UpdateScrollBar();
    // Passed on so wx's own size handling still runs.
    event.Skip();
}

int CListWindow::ClampCopyZoom(int percent)
{
    return std::clamp(percent, 10, 1000);
}

CString CListWindow::CopyMenuText()
{
    return "&Copy the List Data";
}

void CListWindow::DrawCell(CDC& dc, int index, const CRect& cell, UINT state) const
{
    // The owner's drawing replaces the whole default look, including how selection and focus are
    // shown.
    if (m_draw)
    {
        m_draw(dc, index, cell, state);
        return;
    }
    const bool selected = (state & kSelected) != 0;
    dc.FillSolidRect(&cell, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc.SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc.SetBkMode(TRANSPARENT);
    CRect text = cell;
    // The text is kept 2 pixels inside the cell so it does not touch the frame.
    text.DeflateRect(2, 2);
    dc.DrawText(m_entries[static_cast<size_t>(index)], &text,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    // Every cell gets a grey frame, in the window and in the copy alike.
    CBrush frameBrush(RGB(192, 192, 192));
    dc.FrameRect(&cell, &frameBrush);
    if (state & kFocused)
    {
        CRect focus = cell;
        focus.DeflateRect(1, 1);
        dc.DrawFocusRect(&focus);
    }
}

void CListWindow::OnPaint(wxPaintEvent&)
{
    PaintWithCDC(*this,
                 [&](CDC& dc, const CSize& size)
                 {
                     // Clears everything first, so the space after the last entry shows the window
                     // colour.
                     dc.FillSolidRect(0, 0, size.cx, size.cy, GetSysColor(COLOR_WINDOW));
                     const int columns = GetColumns();
                     const int first = m_nTopRow * columns;
                     // One extra row is drawn so that a part-visible row at the bottom appears.
                     // With 3 columns, top row 2 and 4 visible rows, first is 6 and last is the
                     // lesser of the entry count and 21.
                     const int last = std::min<int>(static_cast<int>(m_entries.size()),
                                                    first + (GetVisibleRows() + 1) * columns);
                     for (int index = first; index < last; ++index)
                     {
                         const int column = index % columns;
                         // The row is counted from the top visible row, so cells are placed in
                         // window pixels.
                         const int row = index / columns - m_nTopRow;
                         const CRect cell(column * m_cellSize.x, row * m_cellSize.y,
                                          (column + 1) * m_cellSize.x, (row + 1) * m_cellSize.y);
                         UINT state = 0;
                         // Only the selected cell is marked, and it gets the focus mark only while
                         // the window has the focus.
                         if (index == m_nSelected)
                             state |= kSelected | (HasFocus() ? kFocused : 0);
                         DrawCell(dc, index, cell, state);
                     }
                 });
}

void CListWindow::HandleKey(int keyCode)
{
    if (m_entries.empty())
        return;
    const int columns = GetColumns();
    // One page is a whole window of entries: visible rows times columns.
    const int page = GetVisibleRows() * columns;
    // A selection of -1 counts as the first entry.
    const int current = std::max(0, m_nSelected);
    int next = current;
    switch (keyCode)
    {
    case WXK_LEFT:
        // Left and right step through the flat index, so they wrap from one row's end to the next
        // row's start.
        next = current - 1;
        break;
    case WXK_RIGHT:
        next = current + 1;
        break;
    case WXK_UP:
        // Moving up from the first row gives a negative index, which SetSelection clamps to 0.
        // With 3 columns, index 1 gives -2 and then 0.
        next = current - columns;
        break;
    case WXK_DOWN:
        next = current + columns;
        break;
    case WXK_PAGEUP:
        next = current - page;
        break;
    case WXK_PAGEDOWN:
        next = current + page;
        break;
    case WXK_HOME:
        next = 0;
        break;
    case WXK_END:
        next = static_cast<int>(m_entries.size()) - 1;
        break;
    default:
        // Any other key leaves the selection alone; OnKeyDown then passes the event on.
        return;
    }
    // SetSelection clamps the index, scrolls it into view and repaints.
    SetSelection(next);
}

void CListWindow::OnKeyDown(wxKeyEvent& event)
{
    const int before = m_nSelected;
    HandleKey(event.GetKeyCode());
    // Arrow keys are always kept here, even at an edge, so they never leave the list. Other keys
    // are passed on when they changed nothing, such as Home on the first entry.
    if (before == m_nSelected && event.GetKeyCode() != WXK_LEFT &&
        event.GetKeyCode() != WXK_RIGHT && event.GetKeyCode() != WXK_UP &&
        event.GetKeyCode() != WXK_DOWN)
        event.Skip();
}

int CListWindow::EntryAt(const wxPoint& point) const
{
    // Points left of or above the window, or right of the last whole column, hit no entry.
    if (point.x < 0 || point.y < 0 || point.x >= GetColumns() * m_cellSize.x)
        return -1;
    // With cells 220 by 22, top row 3 and 2 columns, the point (250, 50) is on row 2 + 3 = 5 and
    // column 1, which is index 11.
    const int index = (point.y / m_cellSize.y + m_nTopRow) * GetColumns() + point.x / m_cellSize.x;
    // Empty cells at the end of a part-filled last row give -1.
    return index < static_cast<int>(m_entries.size()) ? index : -1;
}

void CListWindow::OnLeftDown(wxMouseEvent& event)
{
    // Takes the focus first, so the selected cell is drawn with its focus rectangle.
    SetFocus();
    const int index = EntryAt(event.GetPosition());
    // A click on empty space keeps the current selection.
    if (index >= 0)
        SetSelection(index);
}

void CListWindow::OnLeftDouble(wxMouseEvent& event)
{
    const int index = EntryAt(event.GetPosition());
    if (index < 0)
        return;
    SetSelection(index);
    // Reported as a list box double click carrying the index, so a parent can bind
    // wxEVT_LISTBOX_DCLICK as it would for a list box.
    wxCommandEvent report(wxEVT_LISTBOX_DCLICK, GetId());
    report.SetEventObject(this);
    report.SetInt(index);
    // Handed straight to the parent's handler, not passed up from this window.
    if (GetParent() != nullptr)
        GetParent()->GetEventHandler()->ProcessEvent(report);
}

void CListWindow::OnWheel(wxMouseEvent& event)
{
    // Counts whole notches. Turning the wheel away gives a positive rotation and scrolls up: 240
    // over a delta of 120 moves 2 rows, and part of a notch moves none.
    const int delta =
        event.GetWheelDelta() > 0 ? event.GetWheelRotation() / event.GetWheelDelta() : 0;
    ScrollToRow(m_nTopRow - delta);
}

void CListWindow::OnScroll(wxScrollWinEvent& event)
{
    const wxEventType type = event.GetEventType();
    int row = m_nTopRow;
    // Bottom asks for a row past the end; ScrollToRow clamps it to the last top row.
    if (type == wxEVT_SCROLLWIN_TOP)
        row = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        row = RowCount();
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        row -= 1;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        row += 1;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        row -= GetVisibleRows();
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        row += GetVisibleRows();
    else
        row = event.GetPosition();
    // Every case goes through ScrollToRow's clamp, so line-up at row 0 stays at 0.
    ScrollToRow(row);
}

void CListWindow::OnContextMenu(wxContextMenuEvent&)
{
    wxMenu menu;
    menu.Append(wxID_COPY, ToWx(CopyMenuText()));
    // Disabled for an empty list, where RenderCopy would give an empty image and the copy would
    // fail.
    menu.Enable(wxID_COPY, !m_entries.empty());
    // Choosing Copy sends wxID_COPY, which the constructor binds to CopyToClipboard.
    PopupMenu(&menu);
}

wxImage CListWindow::RenderCopy(int zoomPercent) const
{
    const int zoom = ClampCopyZoom(zoomPercent);
    // The zoom is in per cent: cells of 220 by 22 at 150 become 330 by 33.
    const int cellX = std::max(1, m_cellSize.x * zoom / 100);
    const int cellY = std::max(1, m_cellSize.y * zoom / 100);
    // Uses the window's current column count, so the copy is laid out as the window shows it.
    const int columns = GetColumns();
    const int count = static_cast<int>(m_entries.size());
    // At least one row, so the image is never given zero height.
    const int rows = std::max(1, (count + columns - 1) / columns);
    CImageDC memory(columns * cellX, rows * cellY, RGB(255, 255, 255));
    // An empty list gives an invalid wxImage, which CopyToClipboard treats as failure.
    if (!memory.IsValid() || count == 0)
        return wxImage();
    // The owner draws at its own cell size; the copy scales the picture.
    memory.SetMapMode(MM_ANISOTROPIC);
    // Every 100 logical units become zoom pixels, so the cells below, sized for the window, come
    // out at the zoomed size.
    memory.SetWindowExt(100, 100);
    memory.SetViewportExt(zoom, zoom);
    for (int index = 0; index < count; ++index)
    {
        const int column = index % columns;
        const int row = index / columns;
        const CRect cell(column * m_cellSize.x, row * m_cellSize.y, (column + 1) * m_cellSize.x,
                         (row + 1) * m_cellSize.y);
        // State 0 means the copy shows no selection or focus.
        DrawCell(memory, index, cell, 0);
    }
    cairo_surface_t* surface = memory.GetSurface();
    // Pending drawing is flushed before the pixels are read straight from memory.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // Rows may be padded, so each row is found through the stride and not width times 4.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The image is not cleared, because the loop below writes every byte.
    wxImage image(width, height, false);
    unsigned char* out = image.GetData();
    for (int y = 0; y < height; ++y)
    {
        // Each pixel is read as a Cairo 32-bit word, with red in bits 16 to 23, green in bits 8 to
        // 15 and blue in bits 0 to 7; the top byte is dropped.
        const auto* line = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x, out += 3)
        {
            out[0] = static_cast<unsigned char>(line[x] >> 16);
            out[1] = static_cast<unsigned char>(line[x] >> 8);
            out[2] = static_cast<unsigned char>(line[x]);
        }
    }
    return image;
}

bool CListWindow::CopyToClipboard()
{
    // The default applies when there is no application object to read settings from.
    int zoom = kDefaultCopyZoom;
    if (CWinApp* app = AfxGetApp())
        zoom = static_cast<int>(app->GetProfileInt("Settings", "CopyListZoom", kDefaultCopyZoom));
    const wxImage image = RenderCopy(zoom);
    if (!image.IsOk())
        return false;
    // The clipboard must be open to set data; the locker closes it when it goes out of scope.
    wxClipboardLocker locker;
    if (!locker)
        return false;
    // The clipboard takes ownership of the new data object.
    return wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(image)));
}
