// The label server's dialogs in the colours of "Qlab.ini": the printer
// choice as a person sees it, photographed on the test display.

#include "registry/testing/TempConfigHome.h"
#include "server/AppSettings.h"
#include "server/QlabApp.h"
#include "server/ui/ListWindow.h"
#include "server/ui/PrinterChoiceDlg.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/stattext.h>

#include <filesystem>

namespace
{
// Puts the dialog colours back to none for the next test.
struct ResetDialogColours
{
    ~ResetDialogColours() { GetDialogColours() = DialogColours(); }
};
} // namespace

TEST(DialogColours, TheServersDialogsShowInTheColoursOfQlabIni)
{
    TempConfigHome config;
    // 0x00FAE6C8 is a pale blue, 0x00000080 a dark red (COLORREF: blue
    // in the high byte).
    TempConfigHome::WriteFile(config.Folder() + "/Qlab.ini",
                              "[Settings]\nBaseColor=16443080\nTextColor=128\n");
    const ResetDialogColours reset;
    CQlabApp app;
    {
        // No "Qlab.ini" of the folder the tests run in comes first.
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(config.Root());
        app.LoadIniSettings();
        std::filesystem::current_path(previous);
    }
    const wxColour base(200, 230, 250);
    const wxColour text(128, 0, 0);

    CPrinterChoiceDlg dialog(nullptr, "");
    ShowAndSettle(&dialog);
    EXPECT_EQ(dialog.GetBackgroundColour().GetRGB(), base.GetRGB());
    wxStaticText* label = nullptr;
    for (wxWindow* child : dialog.GetChildren())
        if (auto* found = wxDynamicCast(child, wxStaticText))
            label = found;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetForegroundColour().GetRGB(), text.GetRGB());
    // The list, where the user chooses, keeps the desktop's colours.
    EXPECT_NE(dialog.GetList()->GetBackgroundColour().GetRGB(), base.GetRGB());

    // On the screen: the dialog's face in the base colour, the text in the
    // text colour.
    ASSERT_TRUE(RefreshAndWaitForPaint(&dialog));
    const char* shot = "qlabcom-dialog-colours.png";
    ASSERT_TRUE(SaveWindowScreenshot(&dialog, shot));
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG));
    const wxPoint corner = dialog.ClientToScreen(wxPoint(3, 3)) - dialog.GetScreenPosition();
    auto colourAt = [&](int x, int y)
    { return wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y)); };
    EXPECT_EQ(colourAt(corner.x, corner.y).GetRGB(), base.GetRGB());
    const wxRect area(label->GetScreenPosition() - dialog.GetScreenPosition(), label->GetSize());
    int inked = 0;
    for (int y = area.y; y < area.GetBottom() && y < picture.GetHeight(); ++y)
        for (int x = area.x; x < area.GetRight() && x < picture.GetWidth(); ++x)
            inked += colourAt(x, y) == text;
    EXPECT_GT(inked, 10);
    dialog.Hide();
}
