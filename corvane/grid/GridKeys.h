#pragma once
// Key codes and key flags the grid speaks in (the virtual-key numbers of the
// design, so that overrides written against them keep working).

enum : int
{
    GRID_VK_BACK = 8,
    GRID_VK_TAB = 9,
    GRID_VK_CLEAR = 12,
    GRID_VK_RETURN = 13,
    GRID_VK_SHIFT = 16,
    GRID_VK_CONTROL = 17,
    GRID_VK_PAUSE = 19,
    GRID_VK_CAPITAL = 20,
    GRID_VK_ESCAPE = 27,
    GRID_VK_SPACE = 32,
    GRID_VK_PRIOR = 33,
    GRID_VK_NEXT = 34,
    GRID_VK_END = 35,
    GRID_VK_HOME = 36,
    GRID_VK_LEFT = 37,
    GRID_VK_UP = 38,
    GRID_VK_RIGHT = 39,
    GRID_VK_DOWN = 40,
    GRID_VK_SELECT = 41,
    GRID_VK_PRINT = 42,
    GRID_VK_EXECUTE = 43,
    GRID_VK_SNAPSHOT = 44,
    GRID_VK_INSERT = 45,
    GRID_VK_DELETE = 46,
    GRID_VK_HELP = 47,
    // '0' to '9' and 'A' to 'Z' are their own codes.
    GRID_VK_LWIN = 91,
    GRID_VK_RWIN = 92,
    GRID_VK_APPS = 93,
    GRID_VK_NUMPAD0 = 96, // to GRID_VK_NUMPAD0 + 9
    GRID_VK_MULTIPLY = 106,
    GRID_VK_ADD = 107,
    GRID_VK_SEPARATOR = 108,
    GRID_VK_SUBTRACT = 109,
    GRID_VK_DECIMAL = 110,
    GRID_VK_DIVIDE = 111,
    GRID_VK_F1 = 112, // to GRID_VK_F1 + 23 (F24)
    GRID_VK_F2 = 113,
    GRID_VK_NUMLOCK = 144,
    GRID_VK_SCROLL = 145,
    // The punctuation keys, by their place on a US keyboard.
    GRID_VK_OEM_1 = 186,      // ; :
    GRID_VK_OEM_PLUS = 187,   // = +
    GRID_VK_OEM_COMMA = 188,  // , <
    GRID_VK_OEM_MINUS = 189,  // - _
    GRID_VK_OEM_PERIOD = 190, // . >
    GRID_VK_OEM_2 = 191,      // / ?
    GRID_VK_OEM_3 = 192,      // ` ~
    GRID_VK_OEM_4 = 219,      // [ {
    GRID_VK_OEM_5 = 220,      // \ |
    GRID_VK_OEM_6 = 221,      // ] }
    GRID_VK_OEM_7 = 222,      // ' "
    GRID_VK_OEM_102 = 226,    // the extra key beside the left Shift
};

// Mouse key flags.
enum : int
{
    GRID_MK_LBUTTON = 1,
    GRID_MK_RBUTTON = 2,
    GRID_MK_SHIFT = 4,
    GRID_MK_CONTROL = 8,
};

// Sections of the grid.
enum : int
{
    GRID_SECTION_AREA = 1,
    GRID_SECTION_TOPHEADING = 2,
    GRID_SECTION_SIDEHEADING = 3,
    GRID_SECTION_CORNER = 4,
    GRID_SECTION_HSCROLL = 5,
    GRID_SECTION_VSCROLL = 6,
};
