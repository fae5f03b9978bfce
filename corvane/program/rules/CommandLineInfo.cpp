/*
 * Turns the argument list into a shell command, automation flags, a file name and printer details,
 * in one pass. IsSwitch sorts each argument into switch or name. Switches set a flag or the
 * command, and names go to TakeName, which fills the file and then the print-to printer fields in
 * order. A command still FileNew at the end, with a file named, becomes FileOpen.
 */
#include "program/rules/CommandLineInfo.h"

#include "com/AutomationServerHost.h"

namespace
{
constexpr const char* kSwitchNames[] = {"Embedding",   "Automation", "Regserver", "Register",
                                        "Unregserver", "Unregister", "p",         "pt"};

bool IsSwitchName(const CString& name)
{
    for (const char* known : kSwitchNames)
        if (name.CompareNoCase(known) == 0)
            return true;
    return false;
}

// "-" always starts a switch. "/" starts one only for a switch name: on
// this system "/" also starts every absolute path.
bool IsSwitch(const CString& argument)
{
    // A lone "-" or "/" is too short to be a switch, so it falls to the name branch.
    if (argument.GetLength() < 2)
        return false;
    if (argument[0] == '-')
        return true;
    // "/Embedding/x.crv" gives "Embedding/x.crv", which matches no switch name, so it stays a
    // path.
    return argument[0] == '/' && IsSwitchName(argument.Mid(1));
}
} // namespace

void CCommandLineInfo::ParseCommandLine(const std::vector<CString>& arguments)
{
    for (const CString& argument : arguments)
    {
        if (!IsSwitch(argument))
        {
            if (!argument.IsEmpty())
                TakeName(argument);
            continue;
        }
        const CString socketSwitch = CAutomationServerHost::kSocketSwitch;
        // The socket switch carries its value after its own text, so it is matched by prefix
        // before the name comparisons below, which need the whole name.
        if (argument.Left(socketSwitch.GetLength()) == socketSwitch)
        {
            m_strAutomationSocket = argument.Mid(socketSwitch.GetLength());
            continue;
        }
        // A "-" argument with an unknown name matches no branch and changes nothing.
        const CString name = argument.Mid(1);
        if (name.CompareNoCase("Embedding") == 0)
            m_bRunEmbedded = true;
        else if (name.CompareNoCase("Automation") == 0)
            m_bRunAutomated = true;
        else if (name.CompareNoCase("Regserver") == 0 || name.CompareNoCase("Register") == 0)
            m_nShellCommand = AppRegister;
        else if (name.CompareNoCase("Unregserver") == 0 || name.CompareNoCase("Unregister") == 0)
            m_nShellCommand = AppUnregister;
        else if (name.CompareNoCase("pt") == 0)
            m_nShellCommand = FilePrintTo;
        else if (name.CompareNoCase("p") == 0)
            m_nShellCommand = FilePrint;
    }
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}

// The first name is the file; printing to a printer takes the next three as
// the printer, its driver and its port.
void CCommandLineInfo::TakeName(const CString& name)
{
    // Names go to the printer fields only once "/pt" has been seen. In "/pt a.crv Office drv port"
    // the last three fill the printer, driver and port. In "a.crv Office /pt", Office comes while
    // the command is FileNew and is dropped. A fifth name is dropped either way.
    if (m_strFileName.IsEmpty())
        m_strFileName = name;
    else if (m_nShellCommand != FilePrintTo)
        return;
    else if (m_strPrinterName.IsEmpty())
        m_strPrinterName = name;
    else if (m_strDriverName.IsEmpty())
        m_strDriverName = name;
    else if (m_strPortName.IsEmpty())
        m_strPortName = name;
}
