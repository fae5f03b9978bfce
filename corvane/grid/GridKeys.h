#pragma once
// Key codes and key flags the grid speaks in (the virtual-key numbers of the
// design, so that overrides written against them keep working).

enum : int
{
    GRID_VK_BACK = 8,
    GRID_VK_TAB = 9,
    GRID_VK_RETURN = 13,
    GRID_VK_SHIFT = 16,
    GRID_VK_CONTROL = 17,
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
    GRID_VK_DELETE = 46,
    GRID_VK_F2 = 113,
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
