#include "grid/ui/GridWindow.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "gdi/SysColors.h"
#include "grid/GridCtrl.h"
#include "grid/GridEllipsisType.h"
#include "grid/ui/GridArea.h"
#include "grid/ui/GridCornerButton.h"
#include "grid/ui/GridEdit.h"
#include "grid/ui/GridHint.h"
#include "grid/ui/GridListBox.h"
#include "grid/ui/GridScrollBar.h"
#include "grid/ui/GridSideHeading.h"
#include "grid/ui/GridToolTip.h"
#include "grid/ui/GridTopHeading.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/cshelp.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/helpbase.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace
{
// A grid as the program's dialogs make them: typing or a double click
// starts the edit, and it records its hooks.
class ShowcaseGrid : public CGridCtrl
{
public:
    void OnGridSetup() override
    {
        m_ellipsisIndex = AddCellType(&m_ellipsis);
        SetNumberCols(6);
        SetNumberRows(200);
        const char* headings[] = {"Text", "Number", "Check", "Drop list", "Ellipsis", "Masked"};
        QuickSetText(-1, -1, "#");
        for (int c = 0; c < 6; ++c)
            QuickSetText(c, -1, headings[c]);
        for (int r = 0; r < 200; ++r)
        {
            CString text;
            text.Format("Cylinder %d", r);
            QuickSetText(0, r, text);
            QuickSetNumber(1, r, 1234.5 * r);
            QuickSetCellType(2, r, 2);
            QuickSetNumber(2, r, r % 3);
            CGridCell styled;
            GetCell(2, r, &styled);
            styled.SetCellTypeEx(GCB_THREESTATE);
            SetCell(2, r, &styled);
            QuickSetCellType(3, r, 1);
            QuickSetLabelText(3, r, "No\nYes\nMaybe\n");
            QuickSetText(3, r, r % 2 ? "Yes" : "No");
            QuickSetCellType(4, r, m_ellipsisIndex);
            QuickSetText(4, r, "details");
            CGridCell cell;
            GetCell(5, r, &cell);
            cell.SetMask("(000) 000");
            SetCell(5, r, &cell);
        }
        QuickSetBackColor(0, 3, RGB(255, 220, 200));
        QuickSetCellType(-1, 0, 3);
        SetColWidth(3, 90);
        SetColWidth(5, 90);
    }
    void OnCellDoubleClick(int column, long row, RECT*, POINT*, int processed) override
    {
        if (!processed)
            StartEdit();
    }
    void OnGridChar(int* ch, int processed) override
    {
        if (!processed && *ch >= 32)
            StartEditWithKey(*ch);
    }
    int OnCellTypeNotify(int type, int column, long row, long message, long parameter) override
    {
        notes.push_back(message);
        if (onNote)
            onNote(message);
        return 1;
    }
    void OnGridKeyDown(int* key, int processed) override { keysDown.push_back(*key); }
    void OnGridKeyUp(int* key, int processed) override { keysUp.push_back(*key); }
    void OnColumnMoved(int from, int to) override { moved = {from, to}; }
    int CanShowPopupMenu(int column, long row, int section) override { return !refuseMenu; }
    void OnPopupCommand(int column, long row, int section, int command) override
    {
        popup = {column, static_cast<int>(row), section, command};
    }
    int GetHelpContext(int column, long row, int section) override
    {
        return noHelp ? 0 : section * 1000 + column * 100 + static_cast<int>(row);
    }
    int GetVScrollHint(long row, CString& text) override
    {
        text.Format("Row %ld", row);
        return 1;
    }
    void OnFocusLost(int section, void* newFocus) override
    {
        lostFocusTo.emplace_back(section, newFocus);
        CGridCtrl::OnFocusLost(section, newFocus);
    }

    CGridEllipsisType m_ellipsis;
    int m_ellipsisIndex = -1;
    std::vector<long> notes;
    std::function<void(long)> onNote;
    std::vector<int> keysDown;
    std::vector<int> keysUp;
    std::pair<int, int> moved{-9, -9};
    bool refuseMenu = false;
    bool noHelp = false;
    std::vector<int> popup;
    std::vector<std::pair<int, void*>> lostFocusTo;
};

class GridWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Grid", wxDefaultPosition, wxSize(640, 420));
        window = CreateGrid(grid, frame, 1000, wxPoint(0, 0), frame->GetClientSize());
        ShowAndSettle(frame);
        window->SetSize(frame->GetClientSize());
        FlushWxEvents();
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        FlushWxEvents();
    }
    wxWindow* Area() { return window->GetArea(); }
    void Mouse(wxWindow* target, wxEventType type, int x, int y, bool left = false)
    {
        wxMouseEvent event(type);
        event.SetEventObject(target);
        event.SetPosition(wxPoint(x, y));
        event.m_leftDown = left;
        target->GetEventHandler()->ProcessEvent(event);
        FlushWxEvents();
    }
    void Key(wxWindow* target, int code)
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = code;
        down.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(down);
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = code;
        up.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(up);
        FlushWxEvents();
    }
    void Char(wxWindow* target, int ch)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = ch;
        event.m_uniChar = ch;
        event.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(event);
        FlushWxEvents();
    }
    // The centre of a cell in the area's coordinates.
    wxPoint Centre(int column, long row)
    {
        CRect rect;
        grid.GetCellRect(column, row, &rect);
        return wxPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    CString Text(int column, long row)
    {
        CString text;
        grid.QuickGetText(column, row, &text);
        return text;
    }

    ShowcaseGrid grid;
    wxFrame* frame = nullptr;
    CGridWindow* window = nullptr;
};
} // namespace

TEST_F(GridWindowTest, EveryCellTypeIsDrawn)
{
    Area()->SetFocus();
    grid.GotoCell(1, 2);
    ShowAndSettle(frame);
    char path[512];
    std::snprintf(path, sizeof path, "%s/grid-cell-types.png", CORVANE_SCREENSHOT_DIR);
    EXPECT_TRUE(SaveWindowScreenshot(window, path));
    EXPECT_TRUE(window->GetVScroll()->IsShown());
}

// A dialog beside the grid learns where the focus went: a button that
// takes it from the cells is named (the pit-depth window keeps its Delete
// button usable only when the focus went to it).
TEST_F(GridWindowTest, TheCellsLosingTheFocusNameTheWindowThatTakesIt)
{
    auto* button = new wxButton(frame, wxID_ANY, "Delete", wxPoint(500, 350));
    Area()->SetFocus();
    FlushWxEvents();
    ASSERT_EQ(wxWindow::FindFocus(), Area());
    grid.lostFocusTo.clear();
    button->SetFocus();
    FlushWxEvents();
    ASSERT_EQ(grid.lostFocusTo.size(), 1u);
    EXPECT_EQ(grid.lostFocusTo[0].first, 1);
    EXPECT_EQ(grid.lostFocusTo[0].second, static_cast<void*>(static_cast<wxWindow*>(button)));
}

TEST_F(GridWindowTest, KeysAndClicksMoveTheCurrentCell)
{
    wxPoint cell = Centre(1, 4);
    Mouse(Area(), wxEVT_LEFT_DOWN, cell.x, cell.y, true);
    Mouse(Area(), wxEVT_LEFT_UP, cell.x, cell.y);
    EXPECT_EQ(grid.GetCurrentCol(), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 4);
    Key(Area(), WXK_DOWN);
    Key(Area(), WXK_RIGHT);
    EXPECT_EQ(grid.GetCurrentRow(), 5);
    EXPECT_EQ(grid.GetCurrentCol(), 2);
    Key(Area(), WXK_PAGEDOWN);
    EXPECT_GT(grid.GetCurrentRow(), 10);
    Key(Area(), WXK_END);
    EXPECT_EQ(grid.GetCurrentCol(), 5);
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    long top = grid.GetTopRow();
    Area()->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(grid.GetTopRow(), top + 3);
}

// The cells want every key: each goes to the current cell's type and to
// the grid's key hooks by its virtual key, the keypad's arrows move as the
// arrows do, and Tab is not handed on (it would take the focus away).
TEST_F(GridWindowTest, EveryKeyReachesTheGridByItsVirtualKey)
{
    grid.GotoCell(2, 5);
    Area()->SetFocus();
    const struct
    {
        int wxKey;
        int virtualKey;
    } keys[] = {
        {WXK_TAB, GRID_VK_TAB},
        {WXK_F1, GRID_VK_F1},
        {WXK_F3, GRID_VK_F1 + 2},
        {WXK_F12, GRID_VK_F1 + 11},
        {WXK_INSERT, GRID_VK_INSERT},
        {WXK_NUMPAD_INSERT, GRID_VK_INSERT},
        {';', GRID_VK_OEM_1},
        {'-', GRID_VK_OEM_MINUS},
        {'/', GRID_VK_OEM_2},
        {'[', GRID_VK_OEM_4},
        {'\'', GRID_VK_OEM_7},
        {WXK_NUMPAD7, GRID_VK_NUMPAD0 + 7},
        {WXK_NUMPAD_ADD, GRID_VK_ADD},
        {WXK_NUMPAD_DECIMAL, GRID_VK_DECIMAL},
        {WXK_NUMPAD_ENTER, GRID_VK_RETURN},
        {WXK_ESCAPE, GRID_VK_ESCAPE},
        {'Q', 'Q'},
        {'7', '7'},
    };
    for (const auto& key : keys)
    {
        grid.keysDown.clear();
        grid.keysUp.clear();
        Key(Area(), key.wxKey);
        EXPECT_EQ(grid.keysDown, std::vector<int>{key.virtualKey}) << key.wxKey;
        EXPECT_EQ(grid.keysUp, std::vector<int>{key.virtualKey}) << key.wxKey;
    }
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetCurrentCol(), 2);
    EXPECT_EQ(grid.GetCurrentRow(), 5);
    // The keypad's arrows with Num Lock off.
    Key(Area(), WXK_NUMPAD_DOWN);
    Key(Area(), WXK_NUMPAD_LEFT);
    EXPECT_EQ(grid.GetCurrentRow(), 6);
    EXPECT_EQ(grid.GetCurrentCol(), 1);
    // A key GTK names by a letter of another alphabet is told by its place.
    wxKeyEvent umlaut(wxEVT_KEY_DOWN);
    umlaut.m_keyCode = WXK_NONE;
    umlaut.m_uniChar = 0xE4;
    umlaut.m_rawFlags = 48;
    EXPECT_EQ(CGridArea::VirtualKey(umlaut), GRID_VK_OEM_7);

    wxKeyEvent tab(wxEVT_CHAR);
    tab.m_keyCode = WXK_TAB;
    tab.m_uniChar = WXK_TAB;
    tab.SetEventObject(Area());
    Area()->GetEventHandler()->ProcessEvent(tab);
    EXPECT_FALSE(tab.GetSkipped());

    // A key with Alt held is the dialog's (a mnemonic): the cells leave it.
    grid.keysDown.clear();
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_CHAR, wxEVT_KEY_UP})
    {
        wxKeyEvent alt(type);
        alt.m_keyCode = 'O';
        alt.m_uniChar = type == wxEVT_CHAR ? 'o' : 'O';
        alt.m_altDown = true;
        alt.SetEventObject(Area());
        Area()->GetEventHandler()->ProcessEvent(alt);
        EXPECT_TRUE(alt.GetSkipped());
    }
    EXPECT_TRUE(grid.keysDown.empty());
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(GridWindowTest, TypingEditsAndEnterMovesDown)
{
    grid.GotoCell(0, 1);
    Area()->SetFocus();
    Char(Area(), 'N');
    ASSERT_TRUE(grid.IsEditing());
    CGridEdit* edit = window->GetEdit();
    EXPECT_TRUE(edit->IsShown());
    for (char ch : std::string("ew"))
        Char(edit, ch);
    Key(edit, WXK_RETURN);
    EXPECT_EQ(Text(0, 1), "New");
    // Enter went on to the next row's editor; Escape leaves it as it was.
    EXPECT_EQ(grid.GetCurrentRow(), 2);
    ASSERT_TRUE(grid.IsEditing());
    Char(edit, 'x');
    Key(edit, WXK_ESCAPE);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(Text(0, 2), "Cylinder 2");

    // Ctrl+Enter types a line break into a word-wrapped cell; elsewhere it
    // ends the edit as Enter does.
    const auto ctrlEnter = [&]
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = WXK_RETURN;
        down.m_controlDown = true;
        down.SetEventObject(edit);
        if (!edit->GetEventHandler()->ProcessEvent(down) || down.GetSkipped())
        {
            wxKeyEvent ch(wxEVT_CHAR);
            ch.m_keyCode = WXK_RETURN;
            ch.m_uniChar = WXK_RETURN;
            ch.m_controlDown = true;
            ch.SetEventObject(edit);
            edit->GetEventHandler()->ProcessEvent(ch);
        }
        FlushWxEvents();
    };
    CGridCell wrapped;
    grid.GetCell(0, 3, &wrapped);
    wrapped.SetCellTypeEx(GCT_WORDWRAP);
    grid.SetCell(0, 3, &wrapped);
    grid.GotoCell(0, 3);
    Area()->SetFocus();
    Char(Area(), 'A');
    ASSERT_TRUE(grid.IsEditing());
    ctrlEnter();
    Char(edit, 'B');
    ASSERT_TRUE(grid.IsEditing());
    Key(edit, WXK_TAB);
    EXPECT_EQ(Text(0, 3), "A\nB");
    Key(edit, WXK_ESCAPE); // the edit went on in the next column
    grid.GotoCell(0, 4);
    Area()->SetFocus();
    Char(Area(), 'C');
    ctrlEnter();
    EXPECT_EQ(Text(0, 4), "C");
    EXPECT_EQ(grid.GetCurrentRow(), 5);
    Key(edit, WXK_ESCAPE);
}

// GTK hands the Delete key on as a character (0x7F) besides its key press:
// it is a key, never text, whether the cell or its edit has the focus.
TEST_F(GridWindowTest, DeleteIsNeverTypedIntoACell)
{
    grid.GotoCell(0, 1);
    Area()->SetFocus();
    Char(Area(), WXK_DELETE);
    EXPECT_FALSE(grid.IsEditing());
    Char(Area(), 'N');
    ASSERT_TRUE(grid.IsEditing());
    CGridEdit* edit = window->GetEdit();
    Char(edit, 'o');
    Char(edit, WXK_DELETE);
    Key(edit, WXK_RETURN);
    EXPECT_EQ(Text(0, 1), "No");
}

TEST_F(GridWindowTest, MaskedEditTypesLiteralsAndRefusesLetters)
{
    grid.GotoCell(5, 0);
    Area()->SetFocus();
    Char(Area(), '5');
    ASSERT_TRUE(grid.IsEditing());
    CGridMaskedEdit* edit = window->GetMaskedEdit();
    ASSERT_TRUE(edit->IsShown());
    Char(edit, 'a');
    Char(edit, '5');
    Char(edit, '5');
    Key(edit, WXK_TAB);
    EXPECT_EQ(Text(5, 0), "(555");
}

// A full masked field refuses the next key and keeps its text; the text
// is conformed to the mask as the edit opens. A character the code page
// lacks is no letter of the mask; one it has is typed as it has it.
TEST_F(GridWindowTest, AFullMaskedFieldKeepsItsValue)
{
    grid.QuickSetText(5, 2, "(555)1234");
    grid.GotoCell(5, 2);
    Area()->SetFocus();
    ASSERT_EQ(grid.StartEdit(), 0);
    CGridMaskedEdit* edit = window->GetMaskedEdit();
    ASSERT_TRUE(edit->IsShown());
    EXPECT_EQ(edit->GetEditText(), "(555) 123");
    edit->SetInsertionPoint(2);
    Char(edit, '7');
    EXPECT_EQ(edit->GetEditText(), "(555) 123");
    Key(edit, WXK_TAB);
    EXPECT_EQ(Text(5, 2), "(555) 123");
    if (grid.IsEditing())
        Key(window->GetEdit(), WXK_ESCAPE);

    CGridCell cell;
    grid.GetCell(5, 3, &cell);
    cell.SetMask("L&");
    cell.SetText("");
    grid.SetCell(5, 3, &cell);
    grid.GotoCell(5, 3);
    Area()->SetFocus();
    ASSERT_EQ(grid.StartEdit(), 0);
    Char(edit, 0x3A9); // a Greek capital omega
    EXPECT_EQ(edit->GetEditText(), "");
    Char(edit, 'Q');
    Char(edit, 0x20AC); // the euro sign
    EXPECT_EQ(edit->GetEditText(), "Q\x80");
    Key(edit, WXK_TAB);
    EXPECT_EQ(Text(5, 3), "Q\x80");
    if (grid.IsEditing())
        Key(window->GetEdit(), WXK_ESCAPE);
}

// The list's lines are as high as the cell's font (the grid's when the
// cell has none); it holds the mouse once the opening click is released;
// the choice is told and written while the list still shows and before the
// cells take the focus back.
TEST_F(GridWindowTest, DropListWritesTheChoice)
{
    grid.GotoCell(3, 2);
    Area()->SetFocus();
    CRect rect;
    grid.GetCellRect(3, 2, &rect);
    struct Seen
    {
        long note;
        bool listShown;
        bool cellsFocused;
    };
    std::vector<Seen> seen;
    grid.onNote = [&](long note)
    {
        CGridListBox* open = window->GetListBox();
        seen.push_back({note, open != nullptr && open->IsShown(), wxWindow::FindFocus() == Area()});
    };
    Mouse(Area(), wxEVT_LEFT_DOWN, rect.right - 4, rect.top + 5, true);
    Mouse(Area(), wxEVT_LEFT_UP, rect.right - 4, rect.top + 5);
    CGridListBox* list = window->GetListBox();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 3u);
    EXPECT_TRUE(list->HasCapture());
    LOGFONT font{};
    ASSERT_NE(grid.GetDefFont(), nullptr);
    grid.GetDefFont()->GetLogFont(&font);
    EXPECT_EQ(list->GetLineHeight(), std::abs(static_cast<int>(font.lfHeight)));
    EXPECT_EQ(list->GetSize().y, 3 * list->GetLineHeight() + 6);
    list->SetSelection(2);
    list->Take();
    FlushWxEvents();
    EXPECT_EQ(Text(3, 2), "Maybe");
    EXPECT_EQ(grid.notes, (std::vector<long>{100, 102, 101, 103}));
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 1; i < seen.size(); ++i)
    {
        EXPECT_TRUE(seen[i].listShown) << seen[i].note;
        EXPECT_FALSE(seen[i].cellsFocused) << seen[i].note;
    }
    EXPECT_EQ(window->GetListBox(), nullptr);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    EXPECT_EQ(wxWindow::FindFocus(), Area());

    // A cell of its own font has lines of that font's height; Enter opens
    // the list, which holds the mouse at once.
    const int big = grid.AddFont("Liberation Sans", -21, 400);
    CGridCell cell;
    grid.GetCell(3, 4, &cell);
    cell.SetFont(grid.GetFont(big));
    grid.SetCell(3, 4, &cell);
    grid.GotoCell(3, 4);
    Area()->SetFocus();
    Key(Area(), WXK_RETURN);
    list = window->GetListBox();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetLineHeight(), 21);
    EXPECT_TRUE(list->HasCapture());
    Key(list, WXK_ESCAPE);
    EXPECT_EQ(window->GetListBox(), nullptr);
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}

// A list closed by Escape gives the focus back to the cells; one the user
// left for another control closes and leaves the focus on that control.
TEST_F(GridWindowTest, AClosedDropListLeavesTheFocusWhereTheUserPutIt)
{
    auto* button = new wxButton(frame, wxID_ANY, "Other", wxPoint(500, 350));
    CRect rect;
    grid.GetCellRect(3, 2, &rect);
    const auto open = [&]
    {
        grid.GotoCell(3, 2);
        Area()->SetFocus();
        Mouse(Area(), wxEVT_LEFT_DOWN, rect.right - 4, rect.top + 5, true);
        Mouse(Area(), wxEVT_LEFT_UP, rect.right - 4, rect.top + 5);
        FlushWxEvents();
        return window->GetListBox();
    };
    CGridListBox* list = open();
    ASSERT_NE(list, nullptr);
    list->SetFocus();
    FlushWxEvents();
    Key(list, WXK_ESCAPE);
    FlushWxEvents();
    EXPECT_EQ(window->GetListBox(), nullptr);
    EXPECT_EQ(wxWindow::FindFocus(), Area());

    list = open();
    ASSERT_NE(list, nullptr);
    list->SetFocus();
    FlushWxEvents();
    button->SetFocus();
    FlushWxEvents();
    EXPECT_EQ(window->GetListBox(), nullptr);
    EXPECT_EQ(wxWindow::FindFocus(), button);
    EXPECT_EQ(Text(3, 2), "No");
}

TEST_F(GridWindowTest, ColumnBorderDragResizesAndHeadingDragSwaps)
{
    wxWindow* top = window->GetTopHeading();
    int border = grid.GetColWidth(0);
    Mouse(top, wxEVT_MOTION, border, 8);
    Mouse(top, wxEVT_LEFT_DOWN, border, 8, true);
    Mouse(top, wxEVT_MOTION, border + 40, 8, true);
    Mouse(top, wxEVT_LEFT_UP, border + 40, 8);
    EXPECT_EQ(grid.GetColWidth(0), border + 40);

    grid.EnableColSwap(1);
    CString first = Text(0, 0);
    Mouse(top, wxEVT_MOTION, 20, 8);
    Mouse(top, wxEVT_LEFT_DOWN, 20, 8, true);
    CRect target;
    grid.GetCellRect(2, 0, &target);
    Mouse(top, wxEVT_MOTION, target.left + 5, 8, true);
    Mouse(top, wxEVT_LEFT_UP, target.left + 5, 8);
    EXPECT_EQ(grid.moved, (std::pair<int, int>{0, 1}));
    EXPECT_EQ(Text(1, 0), first);
}

// A column dragged out past the heading's end scrolls the view a column at
// a time while nothing else comes, without a mouse move for each column,
// to the last column (or back to the first the other way).
TEST_F(GridWindowTest, AColumnDraggedPastTheHeadingScrollsUntilTheMouseMoves)
{
    grid.SetNumberCols(30);
    grid.EnableColSwap(1);
    FlushWxEvents();
    const int highest = grid.GetSheet()->m_maxLeftCol;
    ASSERT_GT(highest, 5);
    wxWindow* top = window->GetTopHeading();
    const int width = top->GetClientSize().x;
    Mouse(top, wxEVT_LEFT_DOWN, 20, 8, true);
    Mouse(top, wxEVT_MOTION, width + 30, 8, true);
    EXPECT_TRUE(WaitUntil([&] { return grid.GetLeftCol() == highest; }, 3000));
    Mouse(top, wxEVT_MOTION, -30, 8, true);
    EXPECT_TRUE(WaitUntil([&] { return grid.GetLeftCol() == 0; }, 3000));
    // Back over the heading the view stays.
    Mouse(top, wxEVT_MOTION, width + 30, 8, true);
    Mouse(top, wxEVT_MOTION, width / 2, 8, true);
    const int left = grid.GetLeftCol();
    EXPECT_FALSE(WaitUntil([&] { return grid.GetLeftCol() != left; }, 300));
    Mouse(top, wxEVT_LEFT_UP, width / 2, 8);
    EXPECT_EQ(grid.moved.first, 0);
}

TEST_F(GridWindowTest, DragSelectionScrollsPastTheArea)
{
    grid.SetMultiSelectMode(1);
    wxPoint start = Centre(0, 0);
    Mouse(Area(), wxEVT_LEFT_DOWN, start.x, start.y, true);
    int below = Area()->GetClientSize().y + 30;
    Mouse(Area(), wxEVT_MOTION, start.x, below, true);
    long reached = grid.GetCurrentRow();
    // The auto-scroll keeps going while the button is held outside.
    for (int i = 0; i < 3; ++i)
        grid.AreaAutoScroll(CPoint(start.x, below));
    EXPECT_GT(grid.GetCurrentRow(), reached);
    EXPECT_GT(grid.GetTopRow(), 0);
    Mouse(Area(), wxEVT_LEFT_UP, start.x, below);
    int order;
    EXPECT_TRUE(grid.GetSelection()->IsSelected(0, 1, &order));
}

TEST_F(GridWindowTest, ScrollBarThumbMovesTheViewAndShowsAHint)
{
    grid.EnableScrollHints(1, 0);
    CGridScrollBar* bar = window->GetVScroll();
    wxScrollEvent track(wxEVT_SCROLL_THUMBTRACK, bar->GetId(), 50, wxVERTICAL);
    track.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(track);
    FlushWxEvents();
    EXPECT_EQ(grid.GetTopRow(), 50);
    CGridHint* hint = window->GetHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->IsShown(), true);
    // The hint says what the grid's hint gives, one line as high as an "X".
    EXPECT_EQ(hint->GetText(), "Row 50");
    EXPECT_EQ(hint->GetSize().y, hint->GetTextExtent("X").y);
    wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, bar->GetId(), 60, wxVERTICAL);
    release.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(release);
    FlushWxEvents();
    EXPECT_EQ(grid.GetTopRow(), 60);
    EXPECT_FALSE(window->GetHint()->IsShown());
}

// The cells have tool tips when the grid's windows are made with the
// option set (turned on later, it changes nothing).
TEST_F(GridWindowTest, ToolTipComesAfterItsDelayAndGoesWithItsCell)
{
    CGridToolTip* tip = window->GetCellToolTip();
    wxPoint cell = Centre(3, 7);
    // Off by default, and the option set now is too late.
    Mouse(Area(), wxEVT_MOTION, cell.x, cell.y);
    EXPECT_FALSE(WaitUntil([&] { return tip->IsShown(); }, 600));
    grid.EnableToolTips(1);
    Mouse(Area(), wxEVT_MOTION, cell.x + 1, cell.y);
    EXPECT_FALSE(WaitUntil([&] { return tip->IsShown(); }, 600));

    // A grid made with its tool tips on, in the place of the first.
    ShowcaseGrid tipped;
    tipped.EnableToolTips(1);
    auto* tippedFrame = new wxFrame(nullptr, wxID_ANY, "Grid", wxDefaultPosition, wxSize(640, 420));
    CGridWindow* tippedWindow =
        CreateGrid(tipped, tippedFrame, 1000, wxPoint(0, 0), tippedFrame->GetClientSize());
    ShowAndSettle(tippedFrame);
    frame->Destroy();
    FlushWxEvents();
    frame = tippedFrame;
    window = tippedWindow;
    tip = window->GetCellToolTip();
    const auto centre = [&](int column, long row)
    {
        CRect rect;
        tipped.GetCellRect(column, row, &rect);
        return wxPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    };
    cell = centre(3, 7);
    auto start = std::chrono::steady_clock::now();
    Mouse(Area(), wxEVT_MOTION, cell.x + 1, cell.y);
    EXPECT_FALSE(tip->IsShown());
    EXPECT_TRUE(WaitUntil([&] { return tip->IsShown(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(CGridToolTip::kInitialDelayMs));
    EXPECT_EQ(tip->GetText(), "Col:3 Row:7");
    // Within the cell it stays; on another cell it goes at once and comes
    // back with that cell's text.
    Mouse(Area(), wxEVT_MOTION, cell.x + 3, cell.y);
    EXPECT_TRUE(tip->IsShown());
    wxPoint other = centre(1, 2);
    Mouse(Area(), wxEVT_MOTION, other.x, other.y);
    EXPECT_FALSE(tip->IsShown());
    EXPECT_TRUE(WaitUntil([&] { return tip->IsShown(); }));
    EXPECT_EQ(tip->GetText(), "Col:1 Row:2");
    // The corner and the headings name their cells; leaving ends it.
    struct
    {
        wxWindow* pane;
        wxPoint at;
        const char* text;
    } places[] = {
        {window->GetCorner(), wxPoint(5, 5), "Col:-1 Row:-1"},
        {window->GetTopHeading(), wxPoint(centre(2, 0).x, 5), "Col:2 Row:-1"},
        {window->GetSideHeading(), wxPoint(5, centre(0, 4).y), "Col:-1 Row:4"},
    };
    for (const auto& place : places)
    {
        Mouse(place.pane, wxEVT_MOTION, place.at.x, place.at.y);
        EXPECT_TRUE(WaitUntil([&] { return tip->IsShown() && tip->GetText() == place.text; }))
            << place.text;
    }
    Mouse(window->GetSideHeading(), wxEVT_LEAVE_WINDOW, 5, 5);
    EXPECT_FALSE(tip->IsShown());
    // The window goes before its grid.
    frame->Destroy();
    FlushWxEvents();
    frame = nullptr;
}

namespace
{
class RecordingHelp : public wxHelpControllerBase
{
public:
    bool LoadFile(const wxString&) override { return true; }
    bool DisplayContents() override { return true; }
    bool DisplaySection(int section) override
    {
        shown.push_back(section);
        return true;
    }
    bool DisplayBlock(long) override { return true; }
    bool KeywordSearch(const wxString&, wxHelpSearchMode) override { return true; }
    bool Quit() override { return true; }
    std::vector<int> shown;
};
} // namespace

TEST_F(GridWindowTest, ContextHelpOpensAtTheContextOfTheCellAsked)
{
    RecordingHelp help;
    auto* provider = new wxHelpControllerHelpProvider(&help);
    wxHelpProvider* previous = wxHelpProvider::Set(provider);
    auto ask = [&](wxWindow* pane, wxPoint at)
    {
        wxHelpEvent event(wxEVT_HELP, pane->GetId(), pane->ClientToScreen(at),
                          wxHelpEvent::Origin_HelpButton);
        event.SetEventObject(pane);
        pane->GetEventHandler()->ProcessEvent(event);
    };
    grid.GotoCell(2, 5);
    // F1 in the area asks about the current cell; a request at a point
    // about the cell there, in each section.
    Area()->SetFocus();
    Key(Area(), WXK_F1);
    ask(Area(), Centre(4, 3));
    ask(window->GetTopHeading(), wxPoint(Centre(1, 0).x, 5));
    ask(window->GetSideHeading(), wxPoint(5, Centre(0, 6).y));
    ask(window->GetCorner(), wxPoint(5, 5));
    ask(window->GetVScroll(), wxPoint(2, 2));
    EXPECT_EQ(help.shown,
              (std::vector<int>{1205, 1403, 2099, 3000 - 100 + 6, 4000 - 100 - 1, 6000 + 200 + 5}));
    // Without a context the cells open no help; a scroll bar opens it at 0.
    help.shown.clear();
    grid.noHelp = true;
    ask(Area(), Centre(4, 3));
    ask(window->GetHScroll(), wxPoint(2, 2));
    EXPECT_EQ(help.shown, std::vector<int>{0});
    delete wxHelpProvider::Set(previous);
}

// A scroll bar has tool tips when its option is set as the grid's windows
// are made; set later, the option gives thumb hints only.
TEST_F(GridWindowTest, AScrollBarsToolTipsAreOnOnlyWhenMadeWithTheirOption)
{
    CGridToolTip* tip = window->GetCellToolTip();
    grid.EnableScrollHints(1, 1);
    CGridScrollBar* bar = window->GetVScroll();
    ASSERT_TRUE(bar->IsShown());
    Mouse(bar, wxEVT_MOTION, 3, 30);
    EXPECT_FALSE(WaitUntil([&] { return tip->IsShown(); }, 600));

    ShowcaseGrid other;
    other.EnableScrollHints(1, 0);
    auto* otherFrame = new wxFrame(nullptr, wxID_ANY, "Grid", wxDefaultPosition, wxSize(640, 420));
    CGridWindow* otherWindow =
        CreateGrid(other, otherFrame, 1000, wxPoint(0, 0), otherFrame->GetClientSize());
    ShowAndSettle(otherFrame);
    CGridScrollBar* otherBar = otherWindow->GetVScroll();
    ASSERT_TRUE(otherBar->IsShown());
    Mouse(otherBar, wxEVT_MOTION, 3, 30);
    EXPECT_TRUE(WaitUntil([&] { return otherWindow->GetCellToolTip()->IsShown(); }));
    otherFrame->Destroy();
    FlushWxEvents();
}

TEST_F(GridWindowTest, AHeldDropListButtonShowsPressed)
{
    // A read-only list does not open, so the button is seen held.
    CGridCell cell;
    grid.GetCell(3, 6, &cell);
    cell.SetReadOnly(1);
    grid.SetCell(3, 6, &cell);
    CRect rect;
    grid.GetCellRect(3, 6, &rect);
    auto* area = window->GetArea();
    auto topEdge = [&] { return area->GetPicture()->GetDevicePixel(rect.right - 8, rect.top); };
    auto pressAndPaint = [&](wxEventType type, int x, bool left)
    {
        long paints = area->GetPaintCount();
        Mouse(Area(), type, x, rect.top + 8, left);
        EXPECT_TRUE(WaitUntil([&] { return area->GetPaintCount() > paints; }));
    };
    COLORREF raised = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF pressed = GetSysColor(COLOR_BTNSHADOW);
    pressAndPaint(wxEVT_LEFT_DOWN, rect.right - 6, true);
    EXPECT_EQ(topEdge(), pressed);
    char path[512];
    std::snprintf(path, sizeof path, "%s/grid-droplist-held.png", CORVANE_SCREENSHOT_DIR);
    EXPECT_TRUE(SaveWindowScreenshot(window, path));
    pressAndPaint(wxEVT_MOTION, rect.left + 4, true);
    EXPECT_EQ(topEdge(), raised);
    pressAndPaint(wxEVT_MOTION, rect.right - 6, true);
    EXPECT_EQ(topEdge(), pressed);
    pressAndPaint(wxEVT_LEFT_UP, rect.right - 6, false);
    EXPECT_EQ(topEdge(), raised);
    EXPECT_EQ(window->GetListBox(), nullptr);
}

TEST_F(GridWindowTest, TheEditGrowsOverTheCellsItsTextNeeds)
{
    // A short text fits the cell.
    grid.QuickSetText(0, 1, "B");
    grid.GotoCell(0, 1);
    Area()->SetFocus();
    Char(Area(), 'A');
    ASSERT_TRUE(grid.IsEditing());
    CGridEdit* edit = window->GetEdit();
    CRect cell;
    grid.GetCellRect(0, 1, &cell);
    CRect next;
    grid.GetCellRect(1, 2, &next);
    EXPECT_EQ(edit->GetAreaRect().right, cell.right - 1);
    for (char ch : std::string(" cylinder that needs far more room"))
        Char(edit, ch);
    // Wider past the next column and taller by rows, never past the area.
    CRect grown = edit->GetAreaRect();
    EXPECT_GE(grown.right, next.right);
    EXPECT_GE(grown.bottom, next.bottom);
    EXPECT_LT(grown.right, Area()->GetClientSize().x);
    EXPECT_EQ(edit->GetSize().x, grown.Width());
    char path[512];
    RefreshAndWaitForPaint(Area());
    FlushWxEvents();
    std::snprintf(path, sizeof path, "%s/grid-edit-grown.png", CORVANE_SCREENSHOT_DIR);
    EXPECT_TRUE(SaveWindowScreenshot(window, path));
    Key(edit, WXK_RETURN);
    EXPECT_EQ(Text(0, 1), "A cylinder that needs far more room");
    Key(edit, WXK_ESCAPE);
    // The masked edit stays the cell's size.
    grid.GotoCell(5, 3);
    Area()->SetFocus();
    Char(Area(), '1');
    ASSERT_TRUE(grid.IsEditing());
    CRect masked;
    grid.GetCellRect(5, 3, &masked);
    for (char ch : std::string("23456789"))
        Char(window->GetMaskedEdit(), ch);
    EXPECT_EQ(window->GetMaskedEdit()->GetAreaRect().right, masked.right - 1);
    Key(window->GetMaskedEdit(), WXK_ESCAPE);
}

TEST_F(GridWindowTest, RightToLeftMirrorsTheLayoutThePaintingAndTheMouse)
{
    ASSERT_EQ(grid.SetRightToLeft(1), 0);
    EXPECT_EQ(grid.SetRightToLeft(1), 1);
    FlushWxEvents();
    // The row heading stands at the right, the vertical bar at the left.
    EXPECT_EQ(window->GetSideHeading()->GetRect().GetRight(), window->GetClientSize().x - 1);
    EXPECT_EQ(window->GetVScroll()->GetPosition().x, 0);
    EXPECT_GT(window->GetSideHeading()->GetPosition().x, Area()->GetPosition().x);
    EXPECT_GT(Area()->GetPosition().x, window->GetVScroll()->GetPosition().x);

    // The first column stands at the area's right edge, its text readable:
    // the coloured cell of row 3 is seen there and not at the left.
    RefreshAndWaitForPaint(Area());
    RefreshAndWaitForPaint(window->GetTopHeading());
    FlushWxEvents();
    char path[512];
    std::snprintf(path, sizeof path, "%s/grid-right-to-left.png", CORVANE_SCREENSHOT_DIR);
    ASSERT_TRUE(SaveWindowScreenshot(window, path));
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage shot(path, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(shot.IsOk());
    CRect coloured;
    grid.GetCellRect(0, 3, &coloured);
    wxPoint origin = Area()->GetPosition();
    int areaWidth = Area()->GetClientSize().x;
    int y = origin.y + coloured.top + 2;
    auto colour = [&](int x)
    { return RGB(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)); };
    EXPECT_EQ(colour(origin.x + areaWidth - 6), RGB(255, 220, 200));
    EXPECT_NE(colour(origin.x + 6), RGB(255, 220, 200));

    // The mouse follows: near the right edge is the first column, and the
    // drop-list button is at the right of its cell.
    Mouse(Area(), wxEVT_LEFT_DOWN, areaWidth - 10, Centre(0, 4).y, true);
    Mouse(Area(), wxEVT_LEFT_UP, areaWidth - 10, Centre(0, 4).y);
    EXPECT_EQ(grid.GetCurrentCol(), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 4);
    CRect list;
    grid.GetCellRect(3, 2, &list);
    int button = grid.WindowX(list.right - 4, areaWidth);
    Mouse(Area(), wxEVT_LEFT_DOWN, button, list.top + 5, true);
    Mouse(Area(), wxEVT_LEFT_UP, button, list.top + 5);
    ASSERT_NE(window->GetListBox(), nullptr);
    // The list hangs under its cell, where the cell stands.
    EXPECT_GE(window->GetListBox()->GetPosition().x, grid.WindowX(list.left, areaWidth));
    window->GetListBox()->CloseWithout();
    FlushWxEvents();
    // A column heading click names the mirrored column too.
    ASSERT_EQ(grid.SetRightToLeft(0), 0);
    FlushWxEvents();
    EXPECT_EQ(window->GetSideHeading()->GetPosition().x, 0);
}

TEST_F(GridWindowTest, PopupMenuOffersItsItemsForTheCellClicked)
{
    grid.EnablePopupMenu(1);
    grid.m_popupItems = {{1000, "First"}, {1001, "Second"}};
    frame->Raise();
    wxUIActionSimulator mouse;
    mouse.MouseMove(Area()->ClientToScreen(Centre(2, 4)));
    FlushWxEvents();
    // Picks the second item from the keyboard once the menu is up.
    CallAfterModal(
        []
        {
            wxUIActionSimulator keys;
            keys.Char(WXK_DOWN);
            keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
        },
        300);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return !grid.popup.empty(); }));
    EXPECT_EQ(grid.popup, (std::vector<int>{2, 4, 1, 1001}));
    EXPECT_EQ(grid.GetCurrentCol(), 2);
    EXPECT_EQ(grid.GetCurrentRow(), 4);
    // Refused: no menu, nothing chosen.
    grid.popup.clear();
    grid.refuseMenu = true;
    EXPECT_EQ(grid.ShowPopupMenu(1, 1, CPoint(100, 100), 1), 2);
    EXPECT_TRUE(grid.popup.empty());
    grid.EnablePopupMenu(0);
    EXPECT_EQ(grid.ShowPopupMenu(1, 1, CPoint(100, 100), 1), 1);
}

// The desktop's colour scheme changing reaches the grid: the headings take
// the button face again.
TEST_F(GridWindowTest, AColourSchemeChangeGivesTheHeadingsTheButtonFace)
{
    CGridCell heading;
    grid.GetHeadingDefault(&heading);
    heading.SetBackColor(RGB(255, 0, 0));
    grid.SetHeadingDefault(&heading);
    wxSysColourChangedEvent event;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
    FlushWxEvents();
    grid.GetHeadingDefault(&heading);
    EXPECT_EQ(heading.GetBackColor(), GetSysColor(COLOR_BTNFACE));
}

// A dialog ends on Escape, and Tab takes the focus to its next control,
// before its controls see the keys: a grid wants every key, in its cell edit
// and in its cells. Escape cancels an edit; in the cells Escape and Tab are
// the grid's keys, and the dialog and the focus stay. Tab in the edit ends
// it with a move to the next column.
TEST(GridInDialogTest, EscapeAndTabAreTheGridsNotTheDialogs)
{
    ShowcaseGrid grid;
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "Grid", wxDefaultPosition, wxSize(640, 420));
    int cancelled = 0;
    auto* cancel = new wxButton(dialog, wxID_CANCEL, "Close", wxPoint(500, 360));
    cancel->Bind(wxEVT_BUTTON, [&cancelled](wxCommandEvent&) { ++cancelled; });
    CGridWindow* window = CreateGrid(grid, dialog, 1000, wxPoint(0, 0), wxSize(620, 340));
    ShowAndSettle(dialog);
    dialog->Raise();
    grid.GotoCell(0, 1);
    window->GetArea()->SetFocus();
    FlushWxEvents();
    wxUIActionSimulator keys;
    keys.Char('N');
    ASSERT_TRUE(WaitUntil([&] { return grid.IsEditing(); }));
    keys.Char(WXK_ESCAPE);
    FlushWxEvents();
    EXPECT_TRUE(WaitUntil([&] { return !grid.IsEditing(); }));
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(dialog->IsShown());
    CString text;
    grid.QuickGetText(0, 1, &text);
    EXPECT_EQ(text, "Cylinder 1");
    // With no edit open, the cells take Escape and Tab.
    grid.keysDown.clear();
    keys.Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return grid.keysDown.size() == 1; }));
    keys.Char(WXK_TAB);
    EXPECT_TRUE(WaitUntil([&] { return grid.keysDown.size() == 2; }));
    EXPECT_EQ(grid.keysDown, (std::vector<int>{GRID_VK_ESCAPE, GRID_VK_TAB}));
    FlushWxEvents();
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(wxWindow::FindFocus(), window->GetArea());
    // In an edit, Tab writes the cell and goes on to the next column.
    keys.Char('x');
    ASSERT_TRUE(WaitUntil([&] { return grid.IsEditing(); }));
    keys.Char(WXK_TAB);
    EXPECT_TRUE(WaitUntil([&] { return grid.GetCurrentCol() == 1; }));
    grid.QuickGetText(0, 1, &text);
    EXPECT_EQ(text, "x");
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    dialog->Destroy();
    FlushWxEvents();
}

TEST(GridAttachTest, AttachTakesTheControlsPlaceAndRunsSetUpOnce)
{
    class SmallGrid : public CGridCtrl
    {
    public:
        void OnGridSetup() override
        {
            ++setups;
            SetNumberCols(2);
            SetNumberRows(3);
            QuickSetText(0, 0, "only");
        }
        int setups = 0;
    } grid;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Attach", wxDefaultPosition, wxSize(400, 300));
    // The dialog: a panel with an ordinary control where the grid goes.
    auto* dialog = new wxPanel(frame);
    auto* placeholder = new wxWindow(dialog, 1001, wxPoint(10, 10), wxSize(300, 200));
    (void)placeholder;
    EXPECT_EQ(AttachGrid(grid, dialog, 4242), 0);
    EXPECT_EQ(AttachGrid(grid, dialog, 1001), 1);
    ShowAndSettle(frame);
    EXPECT_EQ(grid.setups, 1);
    auto* window = dynamic_cast<CGridWindow*>(dialog->FindWindow(1001));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetRect(), wxRect(10, 10, 300, 200));
    // Three rows fit: no vertical bar, and the layout settles.
    EXPECT_FALSE(window->GetVScroll()->IsShown());
    EXPECT_EQ(grid.GetSheet()->m_maxTopRow, 0);
    frame->Destroy();
    FlushWxEvents();
}

namespace
{
// A grid whose cells are drawn by a type that counts them, with rows of
// two colours and tall and short rows, so that a picture scrolled to the
// wrong place or a strip left undrawn shows.
class CountingType : public CGridCellType
{
public:
    void OnDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell, int selected,
                int current) override
    {
        if (column < 0)
            ++rowHeadings;
        else
            ++draws;
        CGridCellType::OnDraw(dc, rect, column, row, cell, selected, current);
    }
    int draws = 0;
    int rowHeadings = 0;
};

class CountingGrid : public CGridCtrl
{
public:
    void OnGridSetup() override
    {
        int index = AddCellType(&counting);
        m_countingIndex = index;
        SetNumberCols(12);
        SetNumberRows(KnownRowsAtFirst());
        SetLockCols(1);
        CGridCell cell;
        cell.SetCellType(index);
        for (int c = 0; c < 12; ++c)
            SetColDefault(c, &cell);
        FillRows(0, GetNumberRows());
    }
    CountingType counting;
    int GetColDefaultType() const { return m_countingIndex; }

protected:
    virtual long KnownRowsAtFirst() const { return 400; }
    int m_countingIndex = -1;
    void FillRows(long first, long end)
    {
        for (long r = first; r < end; ++r)
        {
            if (r % 7 == 3)
                SetRowHeight(r, 31);
            for (int c = 0; c < 12; ++c)
            {
                CString text;
                text.Format("r%ld c%d", r, c);
                QuickSetText(c, r, text);
            }
            QuickSetBackColor(2, r, r % 2 ? RGB(250, 230, 200) : RGB(200, 230, 250));
        }
    }
};

// Rows are found as the view reaches them, as the inspection list's query
// reads them: the grid knows a few at first, and a scroll that shows the
// end of the known rows finds more while it draws its strip. The new rows
// (and the row headings) are drawn again, not the whole area.
class PagingCountingGrid : public CountingGrid
{
public:
    int OnRowsPastEnd(long rowCount, long wanted, long) override
    {
        const long found = std::min(wanted, 400 - rowCount);
        if (found <= 0)
            return 0;
        SetNumberRows(rowCount + found, 0);
        FillRows(rowCount, rowCount + found);
        RedrawRange(0, rowCount, GetNumberCols() - 1, rowCount + found - 1);
        if (CGridWindows* windows = GetWindows())
            windows->Invalidate(GRID_SECTION_SIDEHEADING);
        ++pages;
        return 0;
    }
    int pages = 0;

protected:
    long KnownRowsAtFirst() const override { return 6; }
};

template <class Grid> class ScrollingGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Scroll", wxDefaultPosition, wxSize(560, 400));
        window = CreateGrid(grid, frame, 1000, wxPoint(0, 0), frame->GetClientSize());
        ShowAndSettle(frame);
        window->SetSize(frame->GetClientSize());
        window->GetArea()->SetFocus();
        grid.GotoCell(3, 5);
        Settle();
    }
    void TearDown() override
    {
        frame->Destroy();
        FlushWxEvents();
    }
    // Runs a change and waits for the area's paint that follows; answers
    // the cells drawn meanwhile.
    template <class Change> int DrawsOf(Change change)
    {
        CGridArea* area = window->GetArea();
        long paints = area->GetPaintCount();
        grid.counting.draws = 0;
        change();
        EXPECT_TRUE(WaitUntil([&] { return area->GetPaintCount() > paints; }));
        FlushWxEvents();
        return grid.counting.draws;
    }
    void Settle()
    {
        window->GetArea()->Refresh(false);
        DrawsOf([] {});
    }
    // Pixels where the picture on screen differs from the whole area drawn
    // afresh.
    int PixelsDifferingFromFullRepaint()
    {
        CImageDC* shown = window->GetArea()->GetPicture();
        EXPECT_NE(shown, nullptr);
        if (!shown)
            return -1;
        CImageDC fresh(shown->GetWidth(), shown->GetHeight());
        grid.PaintArea(&fresh, CRect());
        int differing = 0;
        for (int y = 0; y < shown->GetHeight(); ++y)
            for (int x = 0; x < shown->GetWidth(); ++x)
                differing += shown->GetDevicePixel(x, y) != fresh.GetDevicePixel(x, y);
        return differing;
    }

    Grid grid;
    wxFrame* frame = nullptr;
    CGridWindow* window = nullptr;
};
using GridScrollTest = ScrollingGridTest<CountingGrid>;
using GridPagingScrollTest = ScrollingGridTest<PagingCountingGrid>;
} // namespace

TEST_F(GridScrollTest, ScrollingMovesPixelsAndDrawsOnlyTheUncoveredStrip)
{
    int full = DrawsOf([&] { window->Invalidate(GRID_SECTION_AREA); });
    ASSERT_GT(full, 40);
    // Each move draws a strip (and the old and new current cell), and the
    // picture is the one a full repaint gives. A strip uncovered on the
    // left draws each cell right of its texts again, as their text may run
    // on: at most the view.
    struct Move
    {
        const char* what;
        std::function<void()> change;
        bool stripOnTheLeft;
    };
    Move moves[] = {
        {"three rows down", [&] { grid.SetTopRow(3); }, false},
        {"one row up", [&] { grid.SetTopRow(2); }, false},
        {"two columns right", [&] { grid.SetLeftCol(3); }, false},
        {"one column left", [&] { grid.SetLeftCol(2); }, true},
        {"a key past the bottom", [&] { grid.GotoRow(grid.GetRowPastView()); }, false},
    };
    for (const Move& move : moves)
    {
        int draws = DrawsOf(move.change);
        EXPECT_GT(draws, 0) << move.what;
        EXPECT_LE(draws, move.stripOnTheLeft ? full : full / 2 - 1) << move.what;
        EXPECT_EQ(PixelsDifferingFromFullRepaint(), 0) << move.what;
    }
    char path[512];
    std::snprintf(path, sizeof path, "%s/grid-scrolled.png", CORVANE_SCREENSHOT_DIR);
    EXPECT_TRUE(SaveWindowScreenshot(window, path));
}

// A vertical scroll moves the row heading's pixels too: only the rows
// they uncover, the row left and the row reached are drawn, and the
// heading looks as one drawn whole.
TEST_F(GridScrollTest, TheRowHeadingMovesItsPixelsWithTheRows)
{
    CGridCell heading;
    grid.GetHeadingDefault(&heading);
    heading.SetCellType(grid.GetColDefaultType());
    grid.SetHeadingDefault(&heading);
    for (long r = 0; r < 400; ++r)
    {
        CString text;
        text.Format("%ld", r + 1);
        grid.QuickSetText(-1, r, text);
    }
    window->Invalidate(0);
    Settle();
    CGridSideHeading* side = window->GetSideHeading();
    ASSERT_TRUE(WaitUntil([&] { return side->GetPicture() != nullptr; }));
    const auto pixelsDiffering = [&]
    {
        CImageDC* shown = side->GetPicture();
        CImageDC fresh(shown->GetWidth(), shown->GetHeight());
        grid.PaintSideHeading(&fresh);
        int differing = 0;
        for (int y = 0; y < shown->GetHeight(); ++y)
            for (int x = 0; x < shown->GetWidth(); ++x)
                differing += shown->GetDevicePixel(x, y) != fresh.GetDevicePixel(x, y);
        return differing;
    };
    for (long top : {3L, 2L, 6L})
    {
        grid.counting.rowHeadings = 0;
        grid.SetTopRow(top);
        FlushWxEvents();
        EXPECT_GT(grid.counting.rowHeadings, 0) << top;
        EXPECT_LE(grid.counting.rowHeadings, 4 + 2) << top;
        EXPECT_EQ(pixelsDiffering(), 0) << top;
    }
}

TEST_F(GridScrollTest, AMovePastAScreenRepaintsWhole)
{
    int full = DrawsOf([&] { window->Invalidate(GRID_SECTION_AREA); });
    int draws = DrawsOf([&] { grid.SetTopRow(200); });
    EXPECT_GE(draws, full - 12);
    EXPECT_EQ(PixelsDifferingFromFullRepaint(), 0);
}

// A column border dragged with the tracking line leaves the cells as they
// are: a line, the pixels under it inverted, shows where the border goes,
// and the release draws the area again at the new width.
TEST_F(GridScrollTest, ADraggedBorderMovesATrackingLineOverTheCellsUntilReleased)
{
    wxWindow* top = window->GetTopHeading();
    const auto mouse = [&](wxEventType type, int x, bool left)
    {
        wxMouseEvent event(type);
        event.SetEventObject(top);
        event.SetPosition(wxPoint(x, 8));
        event.m_leftDown = left;
        top->GetEventHandler()->ProcessEvent(event);
    };
    CRect column;
    grid.GetCellRect(2, 0, &column);
    const int border = column.right;
    const int line = border + 30;
    mouse(wxEVT_MOTION, border, false);
    mouse(wxEVT_LEFT_DOWN, border, true);
    EXPECT_EQ(DrawsOf([&] { mouse(wxEVT_MOTION, line, true); }), 0);
    EXPECT_EQ(grid.GetColWidth(2), column.Width() + 30);

    const auto screenMatchesPicture = [&](int x, int y, bool inverted)
    {
        char path[512];
        std::snprintf(path, sizeof path, "%s/grid-tracking-line.png", CORVANE_SCREENSHOT_DIR);
        if (!SaveWindowScreenshot(window, path))
            return false;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxImage shot(path, wxBITMAP_TYPE_PNG);
        const wxPoint at = window->GetArea()->GetPosition() + wxPoint(x, y);
        COLORREF shown =
            RGB(shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y));
        COLORREF drawn = window->GetArea()->GetPicture()->GetDevicePixel(x, y);
        if (inverted)
            drawn = RGB(255 - GetRValue(drawn), 255 - GetGValue(drawn), 255 - GetBValue(drawn));
        return shown == drawn;
    };
    EXPECT_TRUE(screenMatchesPicture(line - 1, 3, true));
    EXPECT_TRUE(screenMatchesPicture(line, 3, true));
    EXPECT_TRUE(screenMatchesPicture(line + 2, 3, false));

    EXPECT_GT(DrawsOf([&] { mouse(wxEVT_LEFT_UP, line, false); }), 40);
    EXPECT_EQ(grid.m_sizeLineX, -1);
    EXPECT_EQ(grid.GetColWidth(2), column.Width() + 30);
    EXPECT_TRUE(screenMatchesPicture(line - 1, 3, false));
    EXPECT_EQ(PixelsDifferingFromFullRepaint(), 0);
}

// Without double buffering the area draws every cell straight onto the
// window at each paint and keeps no picture; turned on again it draws into
// a picture of its size.
TEST_F(GridScrollTest, TheCellAreaModeTurnsTheAreasPictureOffAndOn)
{
    CGridArea* area = window->GetArea();
    ASSERT_NE(area->GetPicture(), nullptr);
    EXPECT_EQ(grid.SetCellAreaMode(0), 0);
    EXPECT_EQ(area->GetBufferMode(), 0);
    EXPECT_EQ(area->GetPicture(), nullptr);
    EXPECT_GT(DrawsOf([&] { window->Invalidate(GRID_SECTION_AREA); }), 40);
    EXPECT_EQ(area->GetPicture(), nullptr);
    // A scroll repaints instead of moving pixels it does not have.
    EXPECT_GT(DrawsOf([&] { grid.SetTopRow(grid.GetTopRow() + 1); }), 40);

    EXPECT_EQ(grid.SetCellAreaMode(1), 0);
    EXPECT_EQ(area->GetBufferMode(), 1);
    DrawsOf([] {});
    ASSERT_NE(area->GetPicture(), nullptr);
    EXPECT_EQ(area->GetPicture()->GetWidth(), area->GetClientSize().x);
    EXPECT_EQ(PixelsDifferingFromFullRepaint(), 0);
}

TEST_F(GridPagingScrollTest, ALineOrAWheelStepPastTheKnownRowsDrawsOnlyTheStripAndTheNewRows)
{
    int full = DrawsOf([&] { window->Invalidate(GRID_SECTION_AREA); });
    ASSERT_GT(full, 40);
    const auto wheel = [&](int rotation)
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(window->GetArea());
        event.SetPosition(wxPoint(40, 40));
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        window->GetArea()->GetEventHandler()->ProcessEvent(event);
    };
    struct Move
    {
        const char* what;
        std::function<void()> change;
    };
    Move moves[] = {
        {"one line down", [&] { grid.SetTopRow(grid.GetTopRow() + 1); }},
        {"a wheel step down", [&] { wheel(-120); }},
        {"another wheel step down", [&] { wheel(-120); }},
        {"one line up", [&] { grid.SetTopRow(grid.GetTopRow() - 1); }},
        {"a wheel step up", [&] { wheel(120); }},
    };
    for (const Move& move : moves)
    {
        const long top = grid.GetTopRow();
        int draws = DrawsOf(move.change);
        EXPECT_NE(grid.GetTopRow(), top) << move.what;
        EXPECT_GT(draws, 0) << move.what;
        EXPECT_LT(draws, full / 2) << move.what;
        EXPECT_EQ(PixelsDifferingFromFullRepaint(), 0) << move.what;
    }
    // The steps down reached past the rows known: rows were found on the way.
    EXPECT_GE(grid.pages, 3);
}
