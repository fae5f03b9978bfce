/*
 * Tests how the picture panels keep their defaults in the profile and in label records. Each
 * profile test writes keys through the fixture's m_app and has a panel load its defaults, then
 * checks the fields. It then deletes the ini file, saves the defaults and searches the text Ini()
 * returns. The bitmap record test compares the panel's stored bytes with the base panel's record
 * followed by its own words. It also reads those bytes back and feeds in changed and shortened
 * copies.
 */
#include "objects/tests/LabelBytes.h"
#include "objects/tests/ProfileFixture.h"

#include "objects/BitmapPanel.h"
#include "objects/ClipartPanel.h"
#include "objects/ImagePanel.h"
#include "objects/MontagePanel.h"
#include "objects/MontageRegions.h"

#include <gtest/gtest.h>

namespace
{
// The fixture is given the prefix "labelrec-panels-"; m_app, m_base and Ini() come from
// ProfileFixture.
class PanelProfile : public ProfileFixture
{
protected:
    PanelProfile() : ProfileFixture("labelrec-panels-") {}
};
} // namespace

TEST_F(PanelProfile, BitmapPanelReadsItsKeysAfterTheBaseKeysAndWritesOnlyItsOwn)
{
    m_app->WriteProfileInt("Objects", "PenWidth", 9);
    m_app->WriteProfileInt("Objects\\Bitmap", "Effect", 36213);
    m_app->WriteProfileInt("Objects\\Bitmap", "MonoNichi", 200);
    m_app->WriteProfileInt("Objects\\Bitmap", "PhotoIndex", 12); // beyond the photo table
    CBitmapPanel panel;
    panel.LoadDefaults();
    EXPECT_EQ(panel.m_logpen.lopnWidth.x, 9);
    EXPECT_EQ(panel.m_nEffect, 36213);
    EXPECT_EQ(panel.m_nMonoThreshold, 200);
    // The stored 12 comes back as 4, the same value the record test gets after storing 99.
    EXPECT_EQ(panel.m_nPhotoIndex, 4);
    // Keys that were not written keep the panel's defaults.
    EXPECT_EQ(panel.m_crTransparent, 0xFFFFFFu);
    EXPECT_EQ(panel.m_nMonoMethod, 3);
    EXPECT_EQ(panel.m_nRatioGreen, 59);

    // The block a new picture takes: threshold at byte 12, weights at 24.
    const CImageObj::MonoSettings block = panel.GetMonoSettings();
    EXPECT_EQ(block[0], 3);
    EXPECT_EQ(block[12], 200);
    EXPECT_EQ(block[16], 100);
    EXPECT_EQ(block[24], 30);

    // With the file deleted first, Ini() shows only what SaveDefaults writes.
    std::filesystem::remove(m_base.string() + ".ini");
    panel.m_nContrast = 70;
    panel.SaveDefaults();
    const std::string ini = Ini();
    for (const char* key :
         {"ClipingFlag", "ClipingShape", "TransparentColor", "Effect", "Brightness", "Contrast=70",
          "PhotoIndex", "MonoExchangeMethod", "MonoDitherMethod", "MonoNichi=200", "MonoGamma",
          "Monokyoucyou", "MonoRatioRed", "MonoRatioGreen", "MonoRatioBlue"})
        EXPECT_NE(ini.find(key), std::string::npos) << key;
    // PenWidth was written above in the base section, but it is not saved again here.
    EXPECT_EQ(ini.find("PenWidth"), std::string::npos);
    // Keys are saved in a fixed order, so ClipingShape comes before TransparentColor.
    EXPECT_LT(ini.find("ClipingShape"), ini.find("TransparentColor"));
}

TEST_F(PanelProfile, MontagePanelKeepsItsFaceInItsOwnSection)
{
    // Nothing stored: the default parts 0 to 9 show, with format 0's regions.
    CMontagePanel fresh;
    fresh.LoadDefaults();
    // With nothing stored, parts 0 to 9 have a positive number and every later part has 0.
    for (int part = 0; part < MontageSettings::kParts; ++part)
        EXPECT_EQ(fresh.m_settings.partNumbers[part] > 0, part <= 9) << part;
    EXPECT_EQ(fresh.m_settings.regions[3], MontageSettings().regions[3]);

    // Formats beyond the range are held to it; each format has its own
    // regions, and a stored region of one part replaces its default.
    const struct
    {
        int stored;
        int taken;
    } formats[] = {{7, 5}, {-3, 0}, {2, 2}};
    for (const auto& f : formats)
    {
        m_app->WriteProfileInt("Objects\\Montage", "Format", f.stored);
        CMontagePanel panel;
        panel.LoadDefaults();
        EXPECT_EQ(panel.m_settings.format, f.taken) << f.stored;
    }
    CRect narrow;
    CRect small;
    ASSERT_TRUE(montageregions::Default(1, 0, narrow));
    ASSERT_TRUE(montageregions::Default(5, 0, small));
    // Format 1's region for part 0 is narrower than format 0's, so switching format must change
    // the regions.
    EXPECT_LT(narrow.Width(), MontageSettings().regions[0].Width());
    EXPECT_NE(small, narrow);
    m_app->WriteProfileInt("Objects\\Montage", "Format", 5);
    m_app->WriteProfileString("Objects\\Montage", "PartNo", "1,,0,7");
    m_app->WriteProfileString("Objects\\Montage", "PartRgn4", "10,20,30,40");
    m_app->WriteProfileString("Objects\\Montage", "Effect", "1,2,3,4");
    CMontagePanel panel;
    panel.LoadDefaults();
    const MontageSettings& s = panel.m_settings;
    // Format 5 is stored, so region 0 is format 5's default and not format 0's.
    EXPECT_EQ(s.regions[0], small);
    EXPECT_EQ(s.regions[4], CRect(10, 20, 30, 40));
    // An empty field keeps the default number; the rest keep theirs too.
    EXPECT_EQ(s.partNumbers[0], 1);
    EXPECT_EQ(s.partNumbers[1], 79);
    EXPECT_EQ(s.partNumbers[2], 0);
    EXPECT_EQ(s.partNumbers[3], 7);
    // Part 8 is beyond the four stored fields and keeps its default 36.
    EXPECT_EQ(s.partNumbers[8], 36);
    EXPECT_EQ(s.effects[3], 4);

    // Saved: the montage's own keys alone, not the base panel's.
    std::filesystem::remove(m_base.string() + ".ini");
    panel.m_logpen.lopnWidth.x = 9;
    panel.SaveDefaults();
    const std::string ini = Ini();
    // The saved list merges the stored fields with the defaults: 1,79,0,7 and then 27,76,1,1,36,15
    // and zeros.
    EXPECT_NE(ini.find("PartNo=1,79,0,7,27,76,1,1,36,15,0,0,0,"), std::string::npos) << ini;
    EXPECT_NE(ini.find("PartRgn4=10,20,30,40"), std::string::npos);
    EXPECT_NE(ini.find("PartRgn12="), std::string::npos);
    EXPECT_NE(ini.find("Effect=1,2,3,4,"), std::string::npos);
    EXPECT_NE(ini.find("Format=5"), std::string::npos);
    EXPECT_EQ(ini.find("PenWidth"), std::string::npos);
}

TEST_F(PanelProfile, ImageAndClipArtPanelsKeepOnlyTheBaseSettings)
{
    m_app->WriteProfileString("Objects", "BrushColor", "10,20,30");
    CClipartPanel clipart;
    clipart.LoadDefaults();
    EXPECT_EQ(clipart.m_logbrush.lbColor, RGB(10, 20, 30));
    CImagePanel image;
    image.LoadDefaults();
    EXPECT_EQ(image.m_logbrush.lbColor, RGB(10, 20, 30));

    std::filesystem::remove(m_base.string() + ".ini");
    clipart.SaveDefaults();
    image.SaveDefaults();
    // Neither panel has keys of its own, so saving writes an empty file.
    EXPECT_EQ(Ini(), "");

    // The image panel takes only colours from another panel.
    CTlPanel other;
    other.m_logpen = {2, {40, 40}, RGB(1, 2, 3)};
    other.m_nROP = 7;
    image.CopyFromPanel(&other);
    EXPECT_EQ(image.m_logpen.lopnColor, RGB(1, 2, 3));
    // Width 5 and ROP 13 remain the image panel's own; only the pen colour is taken from other.
    EXPECT_EQ(image.m_logpen.lopnWidth.x, 5);
    EXPECT_EQ(image.m_nROP, 13);
    image.m_crBack = RGB(9, 9, 9);
    // Copying from itself leaves the background colour as it was.
    image.CopyFromPanel(&image);
    EXPECT_EQ(image.m_crBack, RGB(9, 9, 9));
    EXPECT_EQ(image.SupportsAttributes(0xFF), 8u);
}

TEST(PicturePanelRecords, BitmapPanelRecordIsTheBaseRecordThenItsWordsInOrder)
{
    CBitmapPanel panel;
    panel.m_crTransparent = RGB(1, 2, 3);
    panel.m_nEffect = 36217;
    panel.m_nRatioBlue = 12;
    CTlPanel base;
    // The expected record is the base record, then the transparent colour, then fourteen int
    // words.
    const Bytes expected = ByteBuilder()
                               .append(StoreLabel([&](CArchive& ar) { base.Serialize(ar); }))
                               .d(RGB(1, 2, 3))
                               .ints({0, 0, 36217, 50, 50, 4, 3, 1, 128, 100, 0, 30, 59, 12});
    const Bytes written = StoreLabel([&](CArchive& ar) { panel.Serialize(ar); });
    EXPECT_EQ(written, expected);

    CBitmapPanel back;
    LoadLabel(written, [&](CArchive& ar) { back.Serialize(ar); });
    // Storing again after loading must give the same bytes.
    EXPECT_EQ(StoreLabel([&](CArchive& ar) { back.Serialize(ar); }), written);

    Bytes badPhoto = written;
    // The photo index is the sixth of the fourteen words, so it starts 9 words of 4 bytes before
    // the end.
    badPhoto[written.size() - 9 * 4] = 99; // the photo index word
    LoadLabel(badPhoto, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.m_nPhotoIndex, 4);
    int cause = -1;
    // With one byte missing, reading must end in an end-of-file exception, which ArchiveCause
    // returns as its cause.
    LoadLabel(Bytes(written.begin(), written.end() - 1),
              [&](CArchive& ar) { cause = ArchiveCause([&] { back.Serialize(ar); }); });
    EXPECT_EQ(cause, CArchiveException::endOfFile);
}
