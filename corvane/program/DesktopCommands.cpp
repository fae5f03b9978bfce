// The main frame's commands that hand work to the desktop: "Sen&d..." mails
// the open inspection file through the user's mail program, the help
// commands open the installed help in the desktop's viewer, and the web
// commands open the maker's pages there.

#include "program/MainFrame.h"

#include "base/File.h"
#include "base/MessageBox.h"
#include "document/CorvaneDoc.h"
#include "ui/DesktopLauncher.h"
#include "ui/ProgramHelp.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{
// A folder of its own (only its user may enter it) in the temporary folder,
// for the copy a mail program attaches; empty when it cannot be made.
std::string MakeMailFolder()
{
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        return std::string();
    std::string pattern = (temporary / "corvane-mail-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
        return std::string();
    return std::string(name.data());
}
} // namespace

bool CMainFrame::CanSendMail() const
{
    return CDesktopLauncher::IsProgramAvailable(CDesktopLauncher::kMailProgram);
}

CString CMainFrame::MailAttachment()
{
    // The file as it stands on the disk, when it holds what the window
    // shows.
    const CString path = m_document.GetPathName();
    std::error_code error;
    if (!path.IsEmpty() && !m_document.IsModified() &&
        std::filesystem::is_regular_file(CFile::ToSystemPath(path), error))
        return path;
    // Otherwise a copy under the inspection's name, written as a save
    // would write it; the document keeps its own file, state and database
    // rows.
    const std::string folder = MakeMailFolder();
    if (folder.empty())
    {
        AfxMessageBox(kMailCopyFailedMessage, MB_ICONEXCLAMATION);
        return CString();
    }
    // An inspection opened from the database is titled "Database": the copy
    // still carries the extension a receiver's program opens it by.
    CString name = m_document.GetTitle();
    if (name.Right(4).CompareNoCase(".crv") != 0)
        name += ".crv";
    const CString copy = CString::FromUtf8(folder) + "/" + name;
    if (!m_document.WriteCopy(copy))
        return CString();
    return copy;
}

void CMainFrame::OnFileSendMail()
{
    const CString attachment = MailAttachment();
    if (attachment.IsEmpty())
        return;
    CString hint;
    hint.Format(kMailFileHint, attachment.GetString());
    // The mail program may fail after it started (nothing behind it): that
    // is heard when it ends, and said then.
    const auto failed = [hint](int status)
    {
        CString message;
        message.Format(kMailFailedMessage, CDesktopLauncher::DescribeStatus(status).c_str());
        AfxMessageBox(message + "\n\n" + hint, MB_ICONEXCLAMATION);
    };
    if (!CDesktopLauncher::MailFile(CFile::ToSystemPath(attachment), failed))
        AfxMessageBox(CString(kMailNotStartedMessage) + "\n\n" + hint, MB_ICONEXCLAMATION);
}

void CMainFrame::OpenWebPage(const char* url)
{
    CString hint;
    hint.Format(kWebAddressHint, url);
    const auto failed = [hint](int status)
    {
        CString message;
        message.Format(kWebFailedMessage, CDesktopLauncher::DescribeStatus(status).c_str());
        AfxMessageBox(message + "\n\n" + hint, MB_ICONEXCLAMATION);
    };
    if (!CDesktopLauncher::OpenUrl(url, failed))
        AfxMessageBox(CString(kWebNotStartedMessage) + "\n\n" + hint, MB_ICONEXCLAMATION);
}

void CMainFrame::OnHelpTopics()
{
    CProgramHelp::ShowHelp();
}
