#pragma once
// What a key pressed in the in-cell edit does: end the edit with a move to
// a neighbouring cell, cancel it, swallow the key, or leave it to the edit.

struct GridEditKeyAction
{
    enum Kind
    {
        Pass,
        Finish,
        Cancel,
        Swallow
    };
    Kind kind = Pass;
    int columnStep = 0;
    int rowStep = 0;
};

struct GridEditKeyState
{
    bool shift = false;
    bool ctrl = false;
    int selStart = 0;
    int selEnd = 0;
    int textLength = 0;
    // The cell type style of the edited cell (bit 2: Ctrl+Enter types a line).
    int cellTypeEx = 0;
};

GridEditKeyAction DecideEditKey(int key, const GridEditKeyState& state);
