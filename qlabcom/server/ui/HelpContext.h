#pragma once
// Help for the label server's dialogs and property pages: each keeps a
// table of (control id, help id) pairs; help on a control shows the help
// file's topic for it. The help file is the program's own help file with
// a "Q" before its name ("Qqlabcom.html" beside the program or in its
// share folder), opened with the desktop's viewer; without one the user is
// told plainly that no help is installed. Tool tips come from a control's
// text: the part before the first line feed goes to the status line, the
// part after it is the tip.

#include "base/String.h"
#include "base/WinTypes.h"

#include <utility>
#include <vector>

class CHelpContext
{
public:
    static constexpr int kContextHelpCommand = 57669;
    static constexpr int kMaxTip = 80;
    static constexpr const char* kNoHelp = "No help is installed for the label server.";

    // (control id, help id) pairs; a pair with control id 0 ends it.
    explicit CHelpContext(std::vector<std::pair<int, DWORD>> table);

    // The help id of a control: its pair's, 0 for OK (1) and Cancel (2),
    // which always count as found; false when the control has none.
    bool FindHelpId(int controlId, DWORD& helpId) const;
    // Help on a control: with Shift down on a property sheet's page the
    // context-help command is asked for instead (answered true without a
    // topic). Otherwise the control's topic is shown; false when it has
    // none.
    bool ShowHelp(int controlId, bool shiftDown, bool onPropertySheet);
    bool AskedForContextHelp() const { return m_bContextHelpAsked; }

    // The help file (empty when none is installed).
    static CString FindHelpFile();
    // The folders looked in (the program's and its share folder).
    static void SetHelpFolders(std::vector<CString> folders);
    // How the topic is opened and how the user is told there is none;
    // tests replace them.
    static void SetOpener(void (*opener)(const CString& target));
    static void SetTeller(void (*teller)(const CString& message));

    // Splits a control's text at its first line feed into the status line
    // (trimmed) and the tip (the part after it; the first part when
    // `firstAsTip` and it has 1 to 80 characters), each at most 80
    // characters.
    static std::pair<CString, CString> SplitToolTip(const CString& text, bool firstAsTip);

private:
    std::vector<std::pair<int, DWORD>> m_table;
    bool m_bContextHelpAsked = false;
};
