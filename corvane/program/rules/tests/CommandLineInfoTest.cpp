#include "program/rules/CommandLineInfo.h"

#include <gtest/gtest.h>

namespace
{
CCommandLineInfo Parse(std::vector<CString> arguments)
{
    CCommandLineInfo info;
    info.ParseCommandLine(arguments);
    return info;
}
} // namespace

TEST(CommandLineInfo, ReadsSwitchesAfterSlashOrDashInAnyCase)
{
    EXPECT_EQ(Parse({}).m_nShellCommand, CCommandLineInfo::FileNew);
    EXPECT_TRUE(Parse({"/Embedding"}).m_bRunEmbedded);
    EXPECT_TRUE(Parse({"-automation"}).m_bRunAutomated);
    EXPECT_EQ(Parse({"/RegServer"}).m_nShellCommand, CCommandLineInfo::AppRegister);
    EXPECT_EQ(Parse({"-register"}).m_nShellCommand, CCommandLineInfo::AppRegister);
    EXPECT_EQ(Parse({"/Unregserver"}).m_nShellCommand, CCommandLineInfo::AppUnregister);
    EXPECT_EQ(Parse({"-UNREGISTER"}).m_nShellCommand, CCommandLineInfo::AppUnregister);
    EXPECT_EQ(Parse({"-Whatever"}).m_nShellCommand, CCommandLineInfo::FileNew);
    // An absolute path is no switch, even when it looks like one.
    EXPECT_EQ(Parse({"/Whatever"}).m_strFileName, "/Whatever");
    EXPECT_EQ(Parse({"/Embedding/x.crv"}).m_strFileName, "/Embedding/x.crv");
}

TEST(CommandLineInfo, TakesTheFirstFileToOpen)
{
    const CCommandLineInfo info = Parse({"-Embedding", "/tmp/a.crv", "/tmp/b.crv"});
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_EQ(info.m_strFileName, "/tmp/a.crv");
    EXPECT_TRUE(info.m_bRunEmbedded);
    // A lone "-" or "/" is a file name, not a switch.
    EXPECT_EQ(Parse({"/"}).m_strFileName, "/");
}

// The framework's print switches: "/p" prints the file, "/pt" prints it to
// the printer named after it (then its driver and port).
TEST(CommandLineInfo, PrintSwitchesTakeTheFileAndThePrinter)
{
    const CCommandLineInfo print = Parse({"/p", "/tmp/a.crv"});
    EXPECT_EQ(print.m_nShellCommand, CCommandLineInfo::FilePrint);
    EXPECT_EQ(print.m_strFileName, "/tmp/a.crv");
    EXPECT_EQ(Parse({"/tmp/a.crv", "-P"}).m_nShellCommand, CCommandLineInfo::FilePrint);

    const CCommandLineInfo printTo =
        Parse({"/pt", "/tmp/a.crv", "Office", "driver", "port", "extra"});
    EXPECT_EQ(printTo.m_nShellCommand, CCommandLineInfo::FilePrintTo);
    EXPECT_EQ(printTo.m_strFileName, "/tmp/a.crv");
    EXPECT_EQ(printTo.m_strPrinterName, "Office");
    EXPECT_EQ(printTo.m_strDriverName, "driver");
    EXPECT_EQ(printTo.m_strPortName, "port");
    // Only printing to a printer names one.
    EXPECT_TRUE(Parse({"/tmp/a.crv", "Office"}).m_strPrinterName.IsEmpty());
    EXPECT_EQ(Parse({"/pt"}).m_strFileName, "");
}
