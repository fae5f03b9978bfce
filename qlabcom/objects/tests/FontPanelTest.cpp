/*
 * Tests CFontPanel's defaults. LoadDefaults reads the Font profile section and its SingleByte,
 * MultiByte and Import subsections, and SaveDefaults writes them back with the effect as an index.
 * Serialize stores both fonts and the IsSBFont word in an archive. Each profile test runs in a
 * ProfileFixture with a "font-panel-" prefix and writes the keys it needs through m_app before
 * building a panel. The last test creates CFontStatus and CFontPanel by runtime class name.
 */
#include "objects/tests/LabelBytes.h"
#include "objects/tests/ProfileFixture.h"

#include "objects/FontObj.h"
#include "objects/FontPanel.h"

#include <gtest/gtest.h>

namespace fontpanel
{
namespace
{
class FontPanelProfile : public ProfileFixture
{
protected:
    FontPanelProfile() : ProfileFixture("font-panel-") {}
};
} // namespace

TEST_F(FontPanelProfile, DefaultsComeFromTheResourceFacesInTheirSections)
{
    CFontPanel panel;
    panel.LoadDefaults();
    // With no keys written, mode 2 and IsSBFont 0 make the multi-byte font the active one.
    EXPECT_EQ(CFontPanel::GetMultiByteMode(), 2);
    EXPECT_EQ(panel.IsSBFont, 0);
    EXPECT_STREQ(panel.m_singleByteFont.lf.lfFaceName, "Arial");
    EXPECT_STREQ(panel.m_singleByteFont.style, "Regular");
    // Size 110 and effect code 14610 are the built-in single-byte values, used when no key
    // overrides them.
    EXPECT_EQ(panel.m_singleByteFont.Size, 110);
    EXPECT_EQ(panel.m_singleByteFont.Effect, 14610);
    EXPECT_STREQ(panel.m_multiByteFont.lf.lfFaceName, "MS Gothic");
    EXPECT_EQ(panel.m_multiByteFont.lf.lfCharSet, 128);
    EXPECT_STREQ(panel.m_importFont.lf.lfFaceName, "MS Gothic");
    EXPECT_EQ(panel.AutoMode, 1);
    EXPECT_EQ(panel.MinimumPoint, 50);
    // The active face is the multi-byte one: its variants are listed.
    ASSERT_EQ(panel.m_styleList.GetSize(), 4);
    EXPECT_STREQ(panel.m_styleList[0].lf.lfFaceName, "MS Gothic");
}

TEST_F(FontPanelProfile, ReadsEachFontsKeys)
{
    const char* single = "Font\\SingleByte";
    // Only two colour parts are given. The missing blue reads as 0, giving RGB(10, 20, 0), and the
    // colour is also copied into the single-byte font's textColor.
    m_app->WriteProfileString("Font", "TextColor", "10,20");
    m_app->WriteProfileInt("Font", "IsSBFont", 1);
    m_app->WriteProfileString(single, "FontName", "Times New Roman");
    // The Bold and Italic keys hold LOGFONT values. 700 with 255 gives the style "Bold Italic" and
    // style bits 3.
    m_app->WriteProfileInt(single, "Bold", 700);
    m_app->WriteProfileInt(single, "Italic", 255);
    // This key is read as an index and the MultiByte key below as a code. Both arrive as 14613.
    m_app->WriteProfileInt(single, "Effect", 3);
    m_app->WriteProfileInt(single, "Underline", -1);
    m_app->WriteProfileInt(single, "Strikeout", 2);
    m_app->WriteProfileInt(single, "Point", 240);
    m_app->WriteProfileInt("Font\\MultiByte", "Effect", 14613);
    m_app->WriteProfileInt("Font\\Import", "MinimumPoint", 80);
    m_app->WriteProfileInt("Font\\Import", "AutoFont", 0);
    CFontPanel panel;
    panel.LoadDefaults();
    EXPECT_EQ(panel.IsSBFont, 1);
    EXPECT_EQ(panel.TextColor, RGB(10, 20, 0));
    const FontRecord& f = panel.m_singleByteFont;
    EXPECT_STREQ(f.lf.lfFaceName, "Times New Roman");
    EXPECT_STREQ(f.style, "Bold Italic");
    EXPECT_EQ(f.flags & 0x03, 3u);
    EXPECT_EQ(f.Effect, 14613); // an index below 9
    EXPECT_EQ(f.Underline, 0);  // -1 reads as none
    EXPECT_EQ(f.Strikeout, 2);
    EXPECT_EQ(f.Size, 240);
    EXPECT_EQ(f.lf.lfOutPrecision, 7);
    EXPECT_EQ(f.textColor, RGB(10, 20, 0));
    EXPECT_EQ(panel.m_multiByteFont.Effect, 14613); // a code stays
    EXPECT_EQ(panel.MinimumPoint, 80);
    EXPECT_EQ(panel.AutoFont, 0);
    // IsSBFont 1 makes the single-byte face active, so its variants fill the style list.
    EXPECT_STREQ(panel.m_styleList[0].lf.lfFaceName, "Times New Roman");
}

TEST_F(FontPanelProfile, ASingleByteFaceReadAsTheMultiByteFontGivesWayToAMultiByteFace)
{
    // A character set 0 face in the MultiByte section is replaced by a multi-byte face. The width
    // is reset to 0 and the point size 150 is kept.
    m_app->WriteProfileString("Font\\MultiByte", "FontName", "Arial");
    m_app->WriteProfileInt("Font\\MultiByte", "CharSet", 0);
    m_app->WriteProfileInt("Font\\MultiByte", "Point", 150);
    CFontPanel panel;
    panel.LoadDefaults();
    EXPECT_TRUE(panel.m_multiByteFont.IsMultiByte());
    EXPECT_EQ(panel.m_multiByteFont.lf.lfWidth, 0);
    EXPECT_EQ(panel.m_multiByteFont.Size, 150);
}

TEST_F(FontPanelProfile, SavesTheThreeFontSectionsWithTheEffectAsItsIndex)
{
    CFontPanel panel;
    panel.LoadDefaults();
    // Code 14616 is written as index 5, as the Effect check below shows.
    panel.m_singleByteFont.Effect = 14616;
    panel.m_singleByteFont.Underline = 1;
    panel.TextColor = RGB(1, 2, 3);
    panel.MinimumPoint = 70;
    panel.SaveDefaults();
    EXPECT_EQ(m_app->GetProfileString("Font", "TextColor"), "1,2,3");
    EXPECT_EQ(m_app->GetProfileInt("Font", "IsSBFont", -1), 0u);
    EXPECT_EQ(m_app->GetProfileInt("Font\\SingleByte", "Effect", -1), 5u);
    EXPECT_EQ(m_app->GetProfileInt("Font\\SingleByte", "Underline", -1), 1u);
    EXPECT_EQ(m_app->GetProfileString("Font\\SingleByte", "FontName"), "Arial");
    EXPECT_EQ(m_app->GetProfileInt("Font\\MultiByte", "CharSet", -1), 128u);
    EXPECT_EQ(m_app->GetProfileInt("Font\\Import", "MinimumPoint", -1), 70u);
    // The import font's point size, 110 here, is saved even though it was never changed.
    EXPECT_EQ(m_app->GetProfileInt("Font\\Import", "Point", -1), 110u);
    // The import font has no effect keys; single-byte mode's section has
    // no font keys.
    EXPECT_EQ(m_app->GetProfileInt("Font\\Import", "Effect", -1), static_cast<UINT>(-1));
    EXPECT_EQ(m_app->GetProfileString("Font", "FontName", "none"), "none");

    // What was saved loads again.
    CTlPanel::ResetPanels();
    CFontPanel again;
    again.LoadDefaults();
    EXPECT_EQ(again.m_singleByteFont.Effect, 14616);
    EXPECT_EQ(again.TextColor, RGB(1, 2, 3));
    EXPECT_EQ(again.MinimumPoint, 70);
}

TEST_F(FontPanelProfile, TheLabelFileHoldsBothFontsAndWhichIsActive)
{
    CFontPanel panel;
    panel.LoadDefaults();
    panel.m_singleByteFont.lf.lfItalic = 255;
    panel.m_singleByteFont.flags = 0;
    panel.IsSBFont = 1;
    const Bytes bytes = StoreLabel([&](CArchive& ar) { panel.Serialize(ar); });
    // Base panel record (38 bytes), two file forms, one word.
    ASSERT_EQ(bytes.size(), 38u + 2 * FontRecord::kFileSize + 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 38 + 28)), "Arial");
    EXPECT_EQ(bytes[38 + FontRecord::kFileSize + 175], 0); // no version byte
    // The closing word holds IsSBFont, 1 here, in its low byte.
    EXPECT_EQ(bytes[bytes.size() - 4], 1);
    CFontPanel back;
    LoadLabel(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.IsSBFont, 1);
    EXPECT_STREQ(back.m_multiByteFont.lf.lfFaceName, "MS Gothic");
    // The style bits follow the italic and bold the font says.
    EXPECT_EQ(back.m_singleByteFont.flags & 0x03, 1u);
}

TEST(FontStatus, IsCreatedByNameAndStoresNothing)
{
    // Runs before CreateObject, so both class names below can be created by name.
    EnsureLabelObjectClasses();
    CObject* made = CRuntimeClass::CreateObject("CFontStatus");
    ASSERT_NE(made, nullptr);
    // Owned from here on, so the object is deleted whatever the checks below do.
    std::unique_ptr<CObject> owned(made);
    auto* status = dynamic_cast<CFontStatus*>(made);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->m_strName.IsEmpty());
    const Bytes bytes = StoreLabel([&](CArchive& ar) { status->Serialize(ar); });
    // Serializing a status object writes no bytes at all.
    EXPECT_TRUE(bytes.empty());
    std::unique_ptr<CObject> panel(CRuntimeClass::CreateObject("CFontPanel"));
    EXPECT_NE(dynamic_cast<CFontPanel*>(panel.get()), nullptr);
}
} // namespace fontpanel
