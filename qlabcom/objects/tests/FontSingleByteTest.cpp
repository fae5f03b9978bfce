#include "objects/FontObj.h"
#include "objects/FontPanel.h"
#include "objects/FontRecordFaces.h"
#include "registry/WinApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fontsinglebyte
{
// Without any multi-byte face the system is single-byte.
TEST(SingleByteFaces, TheMultiByteDefaultIsTheSingleByteOne)
{
    EXPECT_EQ(facelists::MultiByteMode(), 0);
    EXPECT_FALSE(CFontObj::IsMultiByteSystem());
    CFontObj object;
    EXPECT_TRUE(object.m_multiByteDefault == object.m_singleByteDefault);
    EXPECT_TRUE(object.m_font == CFontObj::GetSingleByteDefault());
    // With no multi-byte face to give way to, a face nobody has keeps its
    // name for the font layer to substitute, and takes the wanted style.
    FontRecord font;
    std::strcpy(font.lf.lfFaceName, "No Such Face 7f3a");
    font.SelectStyle(font.lf.lfFaceName, 3, 0);
    EXPECT_STREQ(font.lf.lfFaceName, "No Such Face 7f3a");
    EXPECT_TRUE(font.IsBold());
    EXPECT_TRUE(font.IsItalic());
    EXPECT_EQ(font.flags & 0x03, 3u);
    // DejaVu Sans stands in for the Unicode face.
    font.SelectUnicodeFontFallback();
    EXPECT_STREQ(font.lf.lfFaceName, "Arial Unicode MS");
    EXPECT_EQ(font.lf.lfCharSet, 1);
}

TEST(SingleByteFaces, ThePanelUsesTheFontSectionAlone)
{
    CTlPanel::ResetPanels();
    const auto base =
        std::filesystem::temp_directory_path() / ("font-panel-latin-" + std::to_string(::getpid()));
    std::filesystem::remove(base.string() + ".ini");
    {
        CWinApp app(base.string().c_str());
        app.WriteProfileInt("Font", "IsSBFont", 0);
        app.WriteProfileString("Font", "FontName", "Liberation Serif");
        app.WriteProfileInt("Font", "Effect", 14616);
        app.WriteProfileString("Font\\SingleByte", "FontName", "DejaVu Sans");
        CFontPanel panel;
        panel.LoadDefaults();
        EXPECT_EQ(panel.IsSBFont, 1);
        EXPECT_STREQ(panel.m_singleByteFont.lf.lfFaceName, "Liberation Serif");
        EXPECT_EQ(panel.m_singleByteFont.Effect, 14616);
        panel.m_singleByteFont.Effect = 14615;
        panel.SaveDefaults();
        // The code itself, not its index, and no multi-byte sections.
        EXPECT_EQ(app.GetProfileInt("Font", "Effect", -1), 14615u);
        EXPECT_EQ(app.GetProfileString("Font\\MultiByte", "FontName", "none"), "none");
        EXPECT_EQ(app.GetProfileString("Font\\Import", "FontName", "none"), "none");
    }
    std::filesystem::remove(base.string() + ".ini");
    CTlPanel::ResetPanels();
}
} // namespace fontsinglebyte
