/*
 * Maps a key pressed in the in-cell edit, with modifiers and caret state, to an action and a cell
 * step; Swallow is never returned here.
 */
#include "grid/GridEditKeys.h"

#include "grid/GridKeys.h"

GridEditKeyAction DecideEditKey(int key, const GridEditKeyState& state)
{
    using Kind = GridEditKeyAction::Kind;
    bool noSelection = state.selStart == state.selEnd;
    bool allSelected =
        state.selStart == 0 && state.selEnd == state.textLength && state.textLength > 0;
    switch (key)
    {
    case GRID_VK_TAB:
        return {Kind::Finish, state.shift ? -1 : 1, 0};
    case GRID_VK_RETURN:
        // Ctrl+Enter stays with the edit when bit value 2 of the cell's type style is set.
        if (state.ctrl && (state.cellTypeEx & 2))
            return {Kind::Pass, 0, 0};
        return {Kind::Finish, 0, 1};
    case GRID_VK_DOWN:
        return {Kind::Finish, 0, 1};
    case GRID_VK_UP:
        return {Kind::Finish, 0, -1};
    case GRID_VK_ESCAPE:
        return {Kind::Cancel, 0, 0};
    case GRID_VK_LEFT:
        // Left leaves only from the very start with nothing selected; Right leaves at the end, or
        // when the whole non-empty text is selected.
        if (state.selStart == 0 && noSelection)
            return {Kind::Finish, -1, 0};
        return {Kind::Pass, 0, 0};
    case GRID_VK_RIGHT:
        if ((noSelection && state.selStart >= state.textLength) || allSelected)
            return {Kind::Finish, 1, 0};
        return {Kind::Pass, 0, 0};
    default:
        return {Kind::Pass, 0, 0};
    }
}
