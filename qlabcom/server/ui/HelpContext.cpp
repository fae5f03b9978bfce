/*
 * Maps control ids to help ids and opens the help file at that topic through a replaceable opener.
 * When no file is found, it tells the user through a replaceable teller instead. The folder list,
 * opener and teller are process-wide, shared by every CHelpContext, and tests set them through the
 * static setters.
 */
#include "server/ui/HelpContext.h"

#include "base/MessageBox.h"
#include "image/FileHelpers.h"
#include "server/QlabApp.h"
#include "ui/DesktopLauncher.h"


#include <string>

namespace
{
constexpr const char* kHelpFileName = "qlabcom.html";

void OpenHelpTopic(const CString& target)
{
    // A file URL with its topic: it goes to the viewer as it is.
    CDesktopLauncher::Run({CDesktopLauncher::kOpenProgram, target.ToUtf8()});
}

void TellUser(const CString& message)
{
    AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
}

void (*g_helpOpener)(const CString&) = OpenHelpTopic;
void (*g_helpTeller)(const CString&) = TellUser;
std::vector<CString> g_helpFolders;
bool g_helpFoldersSet = false;
} // namespace

CHelpContext::CHelpContext(std::vector<std::pair<int, DWORD>> table)
{
    for (const auto& pair : table)
    {
        // Entries after a zero control id are dropped, even non-zero ones.
        if (pair.first == 0)
            break;
        m_table.push_back(pair);
    }
}

bool CHelpContext::FindHelpId(int controlId, DWORD& helpId) const
{
    helpId = 0;
    for (const auto& [control, help] : m_table)
        if (control == controlId)
        {
            helpId = help;
            return true;
        }
    // OK and Cancel count as found with help id 0, so help on them opens the file without a topic.
    return controlId == 1 || controlId == 2;
}

bool CHelpContext::ShowHelp(int controlId, bool shiftDown, bool onPropertySheet)
{
    // The flag is cleared on every call, so AskedForContextHelp speaks of the last call only.
    m_bContextHelpAsked = false;
    if (shiftDown && onPropertySheet)
    {
        m_bContextHelpAsked = true;
        return true;
    }
    DWORD helpId = 0;
    if (!FindHelpId(controlId, helpId))
        return false;
    const CString file = FindHelpFile();
    if (file.IsEmpty())
    {
        g_helpTeller(kNoHelp);
        // The result is still true, because the request was answered by telling the user.
        return true;
    }
    CString target = "file://" + file;
    if (helpId != 0)
    {
        CString topic;
        // The topic is written in decimal: help id 133079 makes the target end in "#133079".
        topic.Format("#%lu", static_cast<unsigned long>(helpId));
        target += topic;
    }
    g_helpOpener(target);
    return true;
}

CString CHelpContext::FindHelpFile()
{
    // Once SetHelpFolders has run, its list replaces the defaults, even when empty; empty entries
    // are skipped and the first existing file wins.
    const std::vector<CString> folders =
        g_helpFoldersSet
            ? g_helpFolders
            : std::vector<CString>{CQlabApp::GetProgramFolder(), CQlabApp::GetShareFolder()};
    const CString name = CString("Q") + kHelpFileName;
    for (const CString& folder : folders)
    {
        if (folder.IsEmpty())
            continue;
        const CString path = filehelpers::JoinPath(folder, name, "");
        if (filehelpers::FileExists(path))
            return path;
    }
    return CString();
}

void CHelpContext::SetHelpFolders(std::vector<CString> folders)
{
    g_helpFolders = std::move(folders);
    g_helpFoldersSet = true;
}

void CHelpContext::SetOpener(void (*opener)(const CString&))
{
    g_helpOpener = opener != nullptr ? opener : OpenHelpTopic;
}

void CHelpContext::SetTeller(void (*teller)(const CString&))
{
    g_helpTeller = teller != nullptr ? teller : TellUser;
}

std::pair<CString, CString> CHelpContext::SplitToolTip(const CString& text, bool firstAsTip)
{
    const int feed = text.Find('\n');
    CString first = feed < 0 ? text : text.Left(feed);
    first.Trim();
    CString tip = feed < 0 ? CString() : text.Mid(feed + 1);
    // Without firstAsTip, "The label server's version\nVersion" gives ("The label server's
    // version", "Version"); with it, the first part would also become the tip.
    if (firstAsTip && first.GetLength() >= 1 && first.GetLength() <= kMaxTip)
        tip = first;
    return {first.Left(kMaxTip), tip.Left(kMaxTip)};
}
