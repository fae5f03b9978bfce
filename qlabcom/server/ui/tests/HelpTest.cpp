// Help on the server's dialogs and pages, their tool tips, and the printer
// choice that hosts the list window.

#include "printing/PrinterDiscovery.h"
#include "printing/Spooler.h"
#include "registry/WinApp.h"
#include "registry/testing/TempConfigHome.h"
#include "server/ui/AboutDlg.h"
#include "server/ui/HelpContext.h"
#include "server/ui/ListWindow.h"
#include "server/ui/PrinterChoiceDlg.h"
#include "server/ui/PropertyPageHelp.h"
#include "ui/PropertySheet.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/tooltip.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
// Collect what the help code opens and what it tells the user, so each test can check both.
CString g_topic;
CString g_told;
void RecordTopic(const CString& target)
{
    g_topic = target;
}
void RecordTold(const CString& message)
{
    g_told = message;
}

class Help : public ::testing::Test
{
protected:
    Help()
    {
        // The process id keeps test runs started at once apart; this is the only folder the help
        // searches, and the destructor removes it.
        m_folder = "/tmp/labelserver-help-" + std::to_string(::getpid());
        std::filesystem::create_directories(m_folder);
        CHelpContext::SetHelpFolders({m_folder.c_str()});
        CHelpContext::SetOpener(RecordTopic);
        CHelpContext::SetTeller(RecordTold);
        // The globals outlive a test, so each test starts with both empty.
        g_topic.Empty();
        g_told.Empty();
    }
    ~Help() override
    {
        CHelpContext::SetOpener(nullptr);
        CHelpContext::SetTeller(nullptr);
        std::filesystem::remove_all(m_folder);
    }
    std::string m_folder;
};
} // namespace

TEST_F(Help, AControlsTopicOpensOrTheUserHearsThereIsNone)
{
    // Pairs of control id and topic number; the {0, 0} pair ends the table, so control 5 after it
    // is never found.
    CHelpContext help({{2007, 0x207D7}, {2000, 0x207D0}, {0, 0}, {5, 5}});
    // No help file beside the program: said plainly, nothing opened.
    EXPECT_TRUE(help.ShowHelp(2007, false, false));
    EXPECT_STREQ(g_told.GetString(), CHelpContext::kNoHelp);
    EXPECT_TRUE(g_topic.IsEmpty());

    // With a help file present, the topic goes after "#" in decimal: 0x207D7 becomes "#133079".
    std::ofstream(m_folder + "/Qqlabcom.html") << "<html></html>";
    EXPECT_TRUE(help.ShowHelp(2007, false, false));
    EXPECT_EQ(std::string(g_topic.GetString()),
              "file://" + m_folder + "/Qqlabcom.html#" + std::to_string(0x207D7));
    // OK and Cancel always have help (the file itself); a control past the
    // table's end has none.
    EXPECT_TRUE(help.ShowHelp(1, false, false));
    EXPECT_EQ(std::string(g_topic.GetString()), "file://" + m_folder + "/Qqlabcom.html");
    EXPECT_FALSE(help.ShowHelp(5, false, false));
    // Shift on a property sheet's page asks for the sheet's context help.
    g_topic.Empty();
    EXPECT_TRUE(help.ShowHelp(2007, true, true));
    EXPECT_TRUE(help.AskedForContextHelp());
    EXPECT_TRUE(g_topic.IsEmpty());
}

TEST_F(Help, ToolTipsSplitAtTheFirstLineFeed)
{
    struct Case
    {
        const char* text;
        bool firstAsTip;
        const char* status;
        const char* tip;
    };
    // The status part loses its surrounding spaces; with no line feed the tip is empty unless the
    // first part is asked for, and with `firstAsTip` the tip is the first part even when text
    // follows the line feed.
    const Case cases[] = {
        {" Prints the label \nPrint", false, "Prints the label", "Print"},
        {"Status only", false, "Status only", ""},
        {"Status only", true, "Status only", "Status only"},
        {"Both\nTip", true, "Both", "Both"},
    };
    for (const Case& c : cases)
    {
        const auto [status, tip] = CHelpContext::SplitToolTip(c.text, c.firstAsTip);
        EXPECT_STREQ(status.GetString(), c.status) << c.text;
        EXPECT_STREQ(tip.GetString(), c.tip) << c.text;
    }
    // Two hundred characters before the line feed: the status is cut to 80, and the tip stays
    // empty.
    const auto [longStatus, longTip] = CHelpContext::SplitToolTip(CString('a', 200) + "\n", true);
    EXPECT_EQ(longStatus.GetLength(), 80);
    EXPECT_TRUE(longTip.IsEmpty()); // too long to stand as the tip
}

TEST_F(Help, TheAboutBoxHasHelpAndTipsOnItsControls)
{
    TempConfigHome config;
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    CAboutDlg dialog(nullptr, "/home/shop/labels");
    dialog.InitDialog();
    ShowAndSettle(&dialog);
    wxWindow* link = dialog.FindWindow(CAboutDlg::IDC_LINK);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->GetToolTip(), nullptr);
    EXPECT_EQ(link->GetToolTip()->GetTip().ToStdString(), "Open the folder");
    ASSERT_NE(dialog.FindWindow(CAboutDlg::IDC_VERSION)->GetToolTip(), nullptr);
    EXPECT_TRUE(dialog.HelpOnControl(CAboutDlg::IDC_LINK));
    // No help file was written in this test, so help on the link only tells the user there is
    // none.
    EXPECT_STREQ(g_told.GetString(), CHelpContext::kNoHelp);
    dialog.Hide();
}

TEST_F(Help, PropertyPagesHaveHelpToo)
{
    std::ofstream(m_folder + "/Qqlabcom.html") << "<html></html>";
    // One control, 3001, with topic 77; 3002 is not in the table, so its help fails.
    auto page = std::make_unique<CPropertyPageHelp>("Settings",
                                                    std::vector<std::pair<int, DWORD>>{{3001, 77}});
    EXPECT_TRUE(page->HelpOnControl(3001));
    EXPECT_EQ(std::string(g_topic.GetString()), "file://" + m_folder + "/Qqlabcom.html#77");
    EXPECT_FALSE(page->HelpOnControl(3002));
}

namespace
{
// A spooler that reports a label printer and an office printer and accepts every job.
class TwoPrinters : public ISpooler
{
public:
    std::vector<CPrinterInfo> GetPrinters() override
    {
        CPrinterInfo label;
        label.m_strName = "ShopLabels";
        label.m_strMakeAndModel = "Tapeline R-300";
        CPrinterInfo office;
        office.m_strName = "Office";
        office.m_strMakeAndModel = "Generic PostScript Printer";
        return {label, office};
    }
    bool Submit(const CString&, const CString&, const CString&, const CDevMode&, CString&) override
    {
        return true;
    }
};
} // namespace

TEST_F(Help, ThePrinterChoiceListsThePrintersInAListWindow)
{
    TwoPrinters spooler;
    SetSpooler(&spooler);
    PrinterDiscovery::SetLibraryFolder(TLDEVCAP_FOLDER);
    CPrinterChoiceDlg dialog(nullptr, "Office");
    dialog.InitDialog();
    ShowAndSettle(&dialog);
    const std::vector<CString>& names = dialog.GetList()->GetEntries();
    // Both printers in the spooler's order, then "Save as PDF"; entry 1 is selected because
    // "Office" was passed to the dialog.
    EXPECT_EQ(names, (std::vector<CString>{"ShopLabels", "Office", "Save as PDF"}));
    EXPECT_EQ(dialog.GetList()->GetSelection(), 1);
    EXPECT_TRUE(RefreshAndWaitForPaint(&dialog));
    EXPECT_TRUE(SaveWindowScreenshot(&dialog, "qlabcom-printer-choice.png"));
    // Up moves the selection from "Office" to "ShopLabels", which OK then takes as the choice.
    dialog.GetList()->HandleKey(WXK_UP);
    dialog.OnOK();
    EXPECT_STREQ(dialog.GetChoice().GetString(), "ShopLabels");
    dialog.Hide();
    // The spooler is a local of this test, so it is taken away again before it goes out of scope.
    SetSpooler(nullptr);
}
