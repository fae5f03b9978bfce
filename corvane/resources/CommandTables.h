#pragma once
// The main program's menu bar, accelerator table and toolbar as data. The
// frame builds its windows from them, and tests read them to check what a
// user sees. Menu texts keep the program's own wording, with "&" before the
// mnemonic letter and the key after a tab.

#include <span>

namespace CommandTables
{
struct MenuEntry
{
    enum class Kind
    {
        Item,        // a command
        Separator,   // a line between groups
        Popup,       // opens a submenu; the entries up to the matching End belong to it
        End,         // closes the innermost popup
        RecentFiles, // where the recent-file list goes
    };
    Kind kind;
    int id;
    const char* text;
};

// wx key modifiers are not needed here: the flags are the program's own.
constexpr int kCtrl = 1;
constexpr int kAlt = 2;
constexpr int kShift = 4;

// Key codes beyond plain characters.
enum Key : int
{
    kKeyF1 = 0x1001,
    kKeyF2,
    kKeyF3,
    kKeyF4,
    kKeyF5,
    kKeyF6,
    kKeyF7,
    kKeyF8,
    kKeyF9,
    kKeyF10,
    kKeyF11,
    kKeyPageUp = 0x1100,
    kKeyPageDown,
    kKeyInsert,
    kKeyDelete,
    kKeyHome,
    kKeyEnd,
};

struct Accelerator
{
    int modifiers; // kCtrl | kAlt | kShift
    int key;       // an upper-case letter or digit, or a Key
    int id;
};

struct ToolbarButton
{
    int id;          // 0: a separator
    int image;       // index into the toolbar pictures (-1 for a separator)
    const char* tip; // the tool tip
};

// The top-level popups of the menu bar, in order, with their entries.
std::span<const MenuEntry> MainMenu();
// The Hydro, Advanced and Service popups, each one Popup entry up to its End.
std::span<const MenuEntry> HydroMenu();
std::span<const MenuEntry> AdvancedMenu();
std::span<const MenuEntry> ServiceMenu();
std::span<const Accelerator> MainAccelerators();
std::span<const ToolbarButton> MainToolbar();

// The text a menu entry shows for the command, or null when it is in no menu.
const char* MenuTextOf(int id);
} // namespace CommandTables
