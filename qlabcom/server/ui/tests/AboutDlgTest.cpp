// The About box as a person starting the server by hand sees it; a
// screenshot stays in the build folder.

#include "server/ui/AboutDlg.h"
#include "registry/WinApp.h"
#include "registry/testing/TempConfigHome.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/stattext.h>

namespace
{
// Holds the last target the dialog asked to open, so the test can check what opening the link
// handed on.
CString g_opened;
void RecordOpen(const CString& target)
{
    g_opened = target;
}
} // namespace

TEST(AboutDlg, ShowsTheVersionInformationAndOpensItsLink)
{
    TempConfigHome config;
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    // A user name goes into the settings so the checks below can show that the user field shows
    // the program's version information instead.
    app.WriteProfileString("Settings", "UserName", "Inspection Shop 4");
    // The dialog opens its link through this function from now on; it is set back to none at the
    // end so no later test records into this one's global.
    CAboutDlg::SetOpener(RecordOpen);
    CAboutDlg dialog(nullptr, "/home/shop/labels");
    dialog.InitDialog();
    ShowAndSettle(&dialog);
    auto text = [&](int id)
    {
        auto* control = dynamic_cast<wxStaticText*>(dialog.FindWindow(id));
        return control != nullptr ? control->GetLabel().ToStdString() : std::string("(none)");
    };
    // The program's version information, not the settings.
    EXPECT_EQ(text(CAboutDlg::IDC_COMPANY), "Halden");
    EXPECT_EQ(text(CAboutDlg::IDC_USER), CAboutDlg::GetVersionValue("UserName").GetString());
    EXPECT_NE(text(CAboutDlg::IDC_USER), "Inspection Shop 4");
    EXPECT_FALSE(CAboutDlg::GetVersionValue("ProductVersion").IsEmpty());
    EXPECT_EQ(text(CAboutDlg::IDC_VERSION),
              CAboutDlg::GetVersionValue("ProductVersion").GetString());
    // The window's title is the application's.
    EXPECT_EQ(dialog.GetTitle().ToStdString(), "Tagkit");
    EXPECT_EQ(text(CAboutDlg::IDC_LINK), "/home/shop/labels");
    EXPECT_EQ(dialog.GetLinkControl()->GetForegroundColour(), wxColour(0, 0, 255));
    EXPECT_TRUE(RefreshAndWaitForPaint(&dialog));
    EXPECT_TRUE(SaveWindowScreenshot(&dialog, "qlabcom-about.png"));

    // The visited state belongs to the class, not the dialog; opening the link sets it and turns
    // the link from blue to purple.
    EXPECT_FALSE(CAboutDlg::IsLinkVisited());
    dialog.OpenLink();
    EXPECT_EQ(g_opened, CString("/home/shop/labels"));
    EXPECT_TRUE(CAboutDlg::IsLinkVisited());
    EXPECT_EQ(dialog.GetLinkControl()->GetForegroundColour(), wxColour(128, 0, 128));
    CAboutDlg::SetOpener(nullptr);
    dialog.Hide();
}
