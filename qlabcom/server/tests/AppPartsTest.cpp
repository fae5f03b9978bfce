/*
 * Checks two parts of the label application against the shared server fixture: font files named by
 * number beside the program, which fontconfig must register only up to the first gap, and panels
 * the application owns until ExitInstance, with the active document pointer.
 */
#include "server/testing/ServerTestSupport.h"

#include "objects/RectObj.h"
#include "objects/TlPanel.h"
#include "server/FaceFonts.h"
#include "server/QlabApp.h"
#include "text/FontLibrary.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

using namespace servertest;

namespace
{
class AppParts : public ServerTest
{
};

bool KnowsFile(const std::string& path)
{
    // Reads the application font set of the current fontconfig configuration; a missing set means
    // no file is known.
    FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
    for (int i = 0; set != nullptr && i < set->nfont; ++i)
    {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
            path == reinterpret_cast<const char*>(file))
            return true;
    }
    return false;
}
} // namespace

TEST_F(AppParts, SymbolFontsBesideTheProgramAreInstalledUntilOneIsMissing)
{
    const std::string folder = Path("program");
    std::filesystem::create_directories(folder);
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(std::filesystem::exists(font));
    std::filesystem::copy_file(font, folder + "/hnfacej1.ttf");
    std::filesystem::copy_file(font, folder + "/hnfacej2.ttf");
    // The third is missing: the fourth is not installed either.
    std::filesystem::copy_file(font, folder + "/hnfacej4.ttf");
    // Two is the count registered: hnfacej1 and hnfacej2.
    EXPECT_EQ(FaceFonts::RegisterFaceFonts({"", folder.c_str()}), 2);
    EXPECT_TRUE(KnowsFile(folder + "/hnfacej1.ttf"));
    EXPECT_TRUE(KnowsFile(folder + "/hnfacej2.ttf"));
    EXPECT_FALSE(KnowsFile(folder + "/hnfacej4.ttf"));
    EXPECT_FALSE(FaceFonts::InstallFontFile({folder.c_str()}, "hnfacej3"));
}

TEST_F(AppParts, PanelsBelongToTheApplicationUntilItEnds)
{
    // Starts from no panels, so FindPanel can only find the one added here.
    CTlPanel::ResetPanels();
    CTlPanel* panel = CQlabApp::AddObject(std::make_unique<CTlPanel>());
    EXPECT_EQ(CQlabApp::FindPanel(RUNTIME_CLASS(CTlPanel)), panel);
    CQlabApp app;
    // ExitInstance hands back the exit code it is given and drops the panels.
    EXPECT_EQ(app.ExitInstance(3), 3);
    EXPECT_EQ(CQlabApp::FindPanel(RUNTIME_CLASS(CTlPanel)), nullptr);
    // The active document is the one a window or client works on.
    EXPECT_EQ(GetActiveQlabDoc(), nullptr);
    CTlDoc doc;
    SetActiveQlabDoc(&doc);
    EXPECT_EQ(GetActiveQlabDoc(), &doc);
    // Cleared before doc goes out of scope.
    SetActiveQlabDoc(nullptr);
}
