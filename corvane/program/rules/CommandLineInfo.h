#pragma once
// The program's command line: a file to open and the switches, each given
// after "/" or "-" and matched without regard to case: "Embedding" or
// "Automation" (started as an automation server), "Regserver" or
// "Register", "Unregserver" or "Unregister", "p" (print the file) and "pt"
// (print the file to the printer named after it, followed by the printer's
// driver and port). Anything else that starts with "-" is ignored (but
// "-AutomationSocket=<path>", the socket a starting automation client
// names), as is a further name; "/" followed by anything but a switch name
// is an absolute path.

#include "base/String.h"

#include <vector>

class CCommandLineInfo
{
public:
    enum ShellCommand
    {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        AppRegister,
        AppUnregister,
    };

    void ParseCommandLine(const std::vector<CString>& arguments);

    ShellCommand m_nShellCommand = FileNew;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    // The file to open or print, as given.
    CString m_strFileName;
    // FilePrintTo: the printer, its driver and its port, as given.
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
    // The socket an automation client asks the server to listen on
    // ("-AutomationSocket=<path>"); empty when not given.
    CString m_strAutomationSocket;

private:
    void TakeName(const CString& name);
};
