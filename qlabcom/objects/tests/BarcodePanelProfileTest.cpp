// The barcode panel's defaults survive "Save as default" whole: the bar
// height and the two-dimensional codes' settings, in the profile and in
// the panel's own record.
#include "objects/tests/ProfileFixture.h"

#include "base/Archive.h"
#include "base/MemFile.h"
#include "objects/BcdPanel.h"

#include <gtest/gtest.h>

namespace
{
class BarcodePanelProfile : public ProfileFixture
{
protected:
    BarcodePanelProfile() : ProfileFixture("barcode-panel-") {}

    // A panel whose defaults differ from the built-in ones everywhere.
    static void Change(CBcdPanel& panel)
    {
        panel.m_settings.Protocol = 783;
        panel.m_settings.Height = 400;
        panel.m_pdf417.rows = 30;
        panel.m_pdf417.aspect = 5;
        panel.m_pdf417.jointVertical = 1;
        panel.m_qrCode.cellSize = 6;
        panel.m_qrCode.level = 3;
        panel.m_qrCode.versionAuto = 0;
        panel.m_qrCode.version = 7;
        panel.m_qrCode.separateKind = 0x20;
        panel.m_qrCode.separateChar = "#";
        panel.m_dataMatrix.cellSize = 5;
        panel.m_dataMatrix.fnc = 1;
        panel.m_dataMatrix.separateChar = ";";
    }

    static void ExpectChanged(const CBcdPanel& panel)
    {
        EXPECT_EQ(panel.m_settings.Protocol, 783);
        EXPECT_EQ(panel.m_settings.Height, 400);
        EXPECT_EQ(panel.m_pdf417.rows, 30);
        EXPECT_EQ(panel.m_pdf417.aspect, 5);
        EXPECT_EQ(panel.m_pdf417.jointVertical, 1);
        EXPECT_EQ(panel.m_qrCode.cellSize, 6);
        EXPECT_EQ(panel.m_qrCode.level, 3);
        EXPECT_EQ(panel.m_qrCode.versionAuto, 0);
        EXPECT_EQ(panel.m_qrCode.version, 7);
        EXPECT_EQ(panel.m_qrCode.separateKind, 0x20);
        EXPECT_STREQ(panel.m_qrCode.separateChar, "#");
    }
};
} // namespace

TEST_F(BarcodePanelProfile, SavedDefaultsComeBackWhole)
{
    CBcdPanel saved;
    Change(saved);
    saved.m_pdf417.work = {1, 2, 3, 4, 5};
    saved.m_qrCode.work1 = 9;
    saved.SaveDefaults();
    const std::string ini = Ini();
    EXPECT_NE(ini.find("[Objects\\Barcode\\QRCODE]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Height=400"), std::string::npos) << ini;

    CBcdPanel loaded;
    loaded.LoadDefaults();
    ExpectChanged(loaded);
    EXPECT_EQ(loaded.m_dataMatrix.cellSize, 5);
    EXPECT_EQ(loaded.m_dataMatrix.fnc, 1);
    EXPECT_STREQ(loaded.m_dataMatrix.separateChar, ";");
    // Work values are the program's own, never the profile's.
    EXPECT_EQ(loaded.m_pdf417.work[0], 0);
    EXPECT_EQ(loaded.m_qrCode.work1, 4);
    EXPECT_EQ(loaded.m_qrCode.work2, -1);
}

// Without the two-dimensional codes their sections are neither read nor
// written; an empty profile gives the built-in values.
TEST_F(BarcodePanelProfile, SectionsFollowTheCodesThisSystemMakes)
{
    CBcdPanel saved;
    Change(saved);
    saved.m_bQrEnabled = saved.m_bPdf417Enabled = 0;
    saved.SaveDefaults();
    EXPECT_EQ(Ini().find("QRCODE"), std::string::npos);
    EXPECT_EQ(Ini().find("PDF417"), std::string::npos);

    CBcdPanel loaded;
    loaded.LoadDefaults();
    EXPECT_EQ(loaded.m_settings.Height, 400);
    EXPECT_EQ(loaded.m_qrCode.cellSize, 4);
    EXPECT_EQ(loaded.m_pdf417.rows, 90);
    EXPECT_EQ(loaded.m_dataMatrix.cellSize, 4);
}

TEST_F(BarcodePanelProfile, ThePanelsRecordCarriesTheTwoDimensionalCodes)
{
    CBcdPanel stored;
    Change(stored);
    stored.m_settings.Width = 3;
    stored.m_settings.StartStop = 2;
    stored.m_settings.ExtBarcode = 0;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        stored.Serialize(ar);
    }
    file.SeekToBegin();
    CBcdPanel read;
    {
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
    }
    // The bar height is no part of the record.
    read.m_settings.Height = 400;
    ExpectChanged(read);
    EXPECT_EQ(read.m_settings.Width, 3);
    EXPECT_EQ(read.m_settings.StartStop, 2);
    EXPECT_EQ(read.m_settings.ExtBarcode, 0);
    // The DataMatrix record is not part of it.
    EXPECT_EQ(read.m_dataMatrix.cellSize, 4);
    EXPECT_EQ(file.GetPosition(), file.GetLength());
}
