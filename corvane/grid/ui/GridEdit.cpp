#include "grid/ui/GridEdit.h"

#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "grid/GridCtrl.h"
#include "grid/GridEditKeys.h"
#include "grid/ui/GridArea.h"
#include "grid/ui/GridWindow.h"

#include <algorithm>

CGridEdit::CGridEdit(CGridWindow* owner, int id, long style)
    : wxTextCtrl(owner, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                 style | wxWANTS_CHARS | wxBORDER_SIMPLE),
      m_owner(owner)
{
    Hide();
    Bind(wxEVT_KEY_DOWN, &CGridEdit::OnKeyDown, this);
    // A dialog takes Escape from its char hook before the focused control
    // sees it: while a cell is edited, Escape cancels the edit instead.
    Bind(wxEVT_CHAR_HOOK,
         [this](wxKeyEvent& event)
         {
             if (event.GetKeyCode() == WXK_ESCAPE && IsShown() && m_owner->Grid().IsEditing())
                 Finish(true, false, 0, 0);
             else
                 event.Skip();
         });
    Bind(wxEVT_CHAR, &CGridEdit::OnChar, this);
    Bind(wxEVT_KILL_FOCUS, &CGridEdit::OnKillFocus, this);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Grow(); });
}

void CGridEdit::OpenEdit(int section, const CRect& rect, const CString& text, CFont* font,
                         int firstKey, const CString& mask)
{
    wxRect place = m_owner->SectionToClient(section, rect);
    SetSize(place);
    if (font)
        SetFont(CGridWindow::ToWxFont(*font));
    m_section = section;
    m_areaRect = rect;
    m_font = font;
    m_mask = mask;
    m_growAllowed = CanGrow() && m_owner->Grid().EditMayGrow();
    ChangeValue(wxString::FromUTF8(text.ToUtf8()));
    Grow();
    Show();
    SetFocus();
    TakeFocus();
    if (firstKey > 0)
    {
        // The key that opened the edit replaces the selected text.
        Remove(0, GetLastPosition());
        TypeChar(firstKey);
    }
}

void CGridEdit::TakeFocus()
{
    // The mask is set (and the text conformed to it) before the whole
    // text is selected; a read-only cell's text can be read, not changed.
    SetMaskText(m_mask);
    CGridCtrl& grid = m_owner->Grid();
    CGridCell cell;
    grid.GetCellIndirect(grid.GetEditColumn(), grid.GetEditRow(), &cell);
    SetEditable(cell.GetReadOnly() == 0);
    SelectAll();
}

void CGridEdit::HideEdit()
{
    m_finishing = true;
    Hide();
    m_finishing = false;
}

void CGridEdit::Grow()
{
    if (!m_growAllowed || m_finishing)
        return;
    // Measured as the grid draws text, with room for two more words.
    CString text = GetEditText() + " X X";
    CImageDC dc(1, 1);
    CFont* old = m_font ? dc.SelectObject(m_font) : nullptr;
    CRect needed(2, 0, std::max(3, static_cast<int>(m_areaRect.Width())), 0);
    dc.DrawText(text, &needed, DT_CALCRECT | DT_WORDBREAK | DT_LEFT | DT_NOPREFIX);
    if (old)
        dc.SelectObject(old);
    CRect grown = m_owner->Grid().GrowEditRect(m_areaRect, CSize(needed.right, needed.Height()));
    if (grown == m_areaRect)
        return;
    m_areaRect = grown;
    SetSize(m_owner->SectionToClient(m_section, grown));
}

CString CGridEdit::GetEditText() const
{
    return CString::FromUtf8(GetValue().utf8_str().data());
}

int CGridEdit::CodePageChar(wxChar ch)
{
    if (ch < 128)
        return static_cast<int>(ch);
    const CString text = CString::FromUtf8(wxString(ch).utf8_str().data());
    return text.GetLength() == 1 ? static_cast<unsigned char>(text[0]) : '?';
}

void CGridEdit::InsertChar(int ch)
{
    WriteText(wxString::FromUTF8(CString(static_cast<char>(ch)).ToUtf8()));
}

bool CGridEdit::TypeChar(int ch)
{
    CGridCtrl& grid = m_owner->Grid();
    int key = ch;
    if (!grid.FilterEditKey(this, &key) || key <= 0 || key > 255)
        return false;
    if (IsControlChar(key))
        return key == ch;
    InsertChar(key);
    return false;
}

bool CGridEdit::FilterKey(int* key)
{
    return m_owner->Grid().FilterEditKey(this, key);
}

void CGridEdit::Finish(bool cancelled, bool move, int columnStep, int rowStep, bool focusGone)
{
    CGridCtrl& grid = m_owner->Grid();
    if (m_finishing || !grid.IsEditing())
        return;
    m_finishing = true;
    CString text = GetEditText();
    int column = grid.GetEditColumn();
    long row = grid.GetEditRow();
    int result = grid.EditFinished(text, cancelled, move, column + columnStep, row + rowStep);
    m_finishing = false;
    if (result == 0)
    {
        // Refused: the edited cell is current again and the edit takes the
        // focus back.
        grid.GotoCell(column, row);
        SetFocus();
        TakeFocus();
        return;
    }
    // The hidden edit's focus goes back to the cells (GTK would give it to
    // the dialog's next control), unless the edit went on in the next cell.
    if (!focusGone && !grid.IsEditing())
        m_owner->FocusArea();
}

void CGridEdit::OnKeyDown(wxKeyEvent& event)
{
    int key = CGridArea::VirtualKey(event);
    GridEditKeyState state;
    state.shift = event.ShiftDown();
    state.ctrl = event.ControlDown();
    long from = 0, to = 0;
    GetSelection(&from, &to);
    state.selStart = static_cast<int>(from);
    state.selEnd = static_cast<int>(to);
    state.textLength = static_cast<int>(GetLastPosition());
    CGridCell cell;
    CGridCtrl& grid = m_owner->Grid();
    grid.GetCellIndirect(grid.GetEditColumn(), grid.GetEditRow(), &cell);
    state.cellTypeEx = cell.GetCellTypeEx();
    if (key == GRID_VK_DELETE)
    {
        int code = 127;
        if (!FilterKey(&code))
            return;
    }
    GridEditKeyAction action = DecideEditKey(key, state);
    switch (action.kind)
    {
    case GridEditKeyAction::Finish:
        Finish(false, true, action.columnStep, action.rowStep);
        return;
    case GridEditKeyAction::Cancel:
        Finish(true, false, 0, 0);
        return;
    case GridEditKeyAction::Swallow:
        return;
    default:
        event.Skip();
    }
}

bool CGridEdit::WrapsLines() const
{
    CGridCtrl& grid = m_owner->Grid();
    CGridCell cell;
    grid.GetCellIndirect(grid.GetEditColumn(), grid.GetEditRow(), &cell);
    return (cell.GetCellTypeEx() & GCT_WORDWRAP) != 0;
}

void CGridEdit::OnChar(wxKeyEvent& event)
{
    int ch = event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey())
                                               : event.GetKeyCode();
    // Ctrl+Enter in a word-wrapped cell (its key passed) types a line
    // break, as the key that ends the edit elsewhere.
    if ((ch == WXK_RETURN || ch == '\n') && event.ControlDown() && WrapsLines())
    {
        if (TypeChar('\n'))
            InsertChar('\n');
        return;
    }
    if (ch == WXK_TAB || ch == WXK_RETURN || ch == WXK_ESCAPE)
        return;
    // GTK sends Delete on as the character 0x7F too: its key press went
    // through the key hooks already.
    if (ch == WXK_DELETE)
    {
        event.Skip();
        return;
    }
    // Every other character goes through the key hooks as the code page
    // has it; a control character they let through is the control's own.
    if (TypeChar(ch < 0 || ch > 0xFFFF ? '?' : CodePageChar(static_cast<wxChar>(ch))))
        event.Skip();
}

void CGridEdit::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    if (m_finishing || !IsShown())
        return;
    SetEditable(true);
    OnFocusGone();
    CGridCtrl& grid = m_owner->Grid();
    wxWindow* next = event.GetWindow();
    bool cancelled = false;
    if (grid.GetSheet()->m_cancelEditOnFocusChange &&
        (!next || (next != m_owner && next->GetParent() != m_owner)))
        cancelled = true;
    if (next != m_owner)
        grid.OnFocusLost(1, next);
    // Ending the edit from inside the focus change would fight wx over the
    // focus: end it right after.
    CallAfter([this, cancelled] { Finish(cancelled, false, 0, 0, true); });
}

CGridMaskedEdit::CGridMaskedEdit(CGridWindow* owner) : CGridEdit(owner, 124, 0) {}

void CGridMaskedEdit::SetMaskText(const CString& mask)
{
    m_mask.SetMask(mask);
    SetMaxLength(m_mask.IsOn() ? static_cast<unsigned long>(m_mask.GetLimit()) : 0);
    if (!m_mask.IsOn())
        return;
    // The text there is conformed to the mask, its selection kept.
    long from = 0, to = 0;
    GetSelection(&from, &to);
    ChangeValue(wxString::FromUTF8(m_mask.Conform(GetEditText()).ToUtf8()));
    const long last = GetLastPosition();
    SetSelection(std::min(from, last), std::min(to, last));
    ShowPosition(GetInsertionPoint());
}

void CGridMaskedEdit::OnFocusGone()
{
    SetMaxLength(0);
}

bool CGridMaskedEdit::FilterKey(int* key)
{
    CGridCtrl& grid = m_owner->Grid();
    return grid.CanAcceptEditKey(grid.GetEditColumn(), grid.GetEditRow(), this, key) != 0;
}

bool CGridMaskedEdit::TypeChar(int ch)
{
    CGridCtrl& grid = m_owner->Grid();
    const auto accept = [&](int* key)
    {
        return grid.CanAcceptEditKey(grid.GetEditColumn(), grid.GetEditRow(), this, key) != 0 &&
               *key > 0 && *key <= 255;
    };
    if (!m_mask.IsOn())
    {
        int key = ch;
        if (!accept(&key))
            return false;
        if (IsControlChar(key))
            return key == ch;
        InsertChar(key);
        return false;
    }
    if (IsControlChar(ch))
        return true;
    CString text = GetEditText();
    long from = 0, to = 0;
    GetSelection(&from, &to);
    int start = static_cast<int>(from);
    int end = static_cast<int>(to);
    m_mask.Type(text, start, end, static_cast<char>(ch),
                [&](char& typed)
                {
                    int key = static_cast<unsigned char>(typed);
                    if (!accept(&key) || IsControlChar(key))
                        return false;
                    typed = static_cast<char>(key);
                    return true;
                });
    ChangeValue(wxString::FromUTF8(text.ToUtf8()));
    SetInsertionPoint(start);
    return false;
}
