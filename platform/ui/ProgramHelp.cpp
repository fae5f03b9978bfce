/*
 * Keeps one help-file path for the whole run in a function-local static, which SetHelpFile fills
 * and IsInstalled and ShowHelp read. ShowHelp first checks that the path names a regular file,
 * then hands it to the desktop launcher, and shows a message for either failure.
 */
#include "ui/ProgramHelp.h"

#include "base/File.h"
#include "base/MessageBox.h"
#include "ui/DesktopLauncher.h"

#include <filesystem>
#include <system_error>

namespace
{
CString& HelpFile()
{
    static CString path;
    return path;
}
} // namespace

void CProgramHelp::SetHelpFile(const CString& path)
{
    HelpFile() = path;
}

CString CProgramHelp::GetHelpFile()
{
    return HelpFile();
}

bool CProgramHelp::IsInstalled()
{
    if (HelpFile().IsEmpty())
        return false;
    std::error_code error;
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    return std::filesystem::is_regular_file(CFile::ToSystemPath(HelpFile()), error);
}

bool CProgramHelp::ShowHelp(DWORD)
{
    if (!IsInstalled())
    {
        AfxMessageBox(kNoHelpMessage, MB_ICONINFORMATION);
        return false;
    }
    if (!CDesktopLauncher::OpenFile(CFile::ToSystemPath(HelpFile())))
    {
        AfxMessageBox(kNoViewerMessage, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
