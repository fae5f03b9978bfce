/*
 * Checks how panel defaults pass through the application profile's "Objects" section: LoadDefaults
 * reads pen, colours, table sizes and the shared draw adjustment, and SaveDefaults writes them
 * back. The fixture gives each test a profile of its own. Its TearDown puts the two static panel
 * settings back to 0, because they outlive any panel and would otherwise carry into the next test.
 */
#include "objects/tests/ProfileFixture.h"

#include "objects/TablePanel.h"

#include <gtest/gtest.h>

namespace
{
class PanelDefaults : public ProfileFixture
{
protected:
    PanelDefaults() : ProfileFixture("panel-defaults-") {}
    void TearDown() override
    {
        CTlPanel::s_nApplicationMode = 0;
        CTlPanel::s_nAdjustDraw = 0;
        ProfileFixture::TearDown();
    }
};
} // namespace

TEST_F(PanelDefaults, PenAdjustmentDefaultsToTwoOnlyInApplicationModeTwo)
{
    const struct
    {
        int mode;
        int stored; // -1: nothing in the profile
        int expected;
    } cases[] = {{0, -1, 0}, {1, -1, 0}, {2, -1, 2}, {2, 0, 0}, {0, 3, 3}};
    for (const auto& c : cases)
    {
        // Each case runs between its own SetUp and TearDown, so a value written for one case never
        // shows up in the next.
        SetUp();
        if (c.stored >= 0)
            m_app->WriteProfileInt("Objects", "AdjustDraw", c.stored);
        CTlPanel::s_nApplicationMode = c.mode;
        // -7 is a marker: the expectation passes only if LoadDefaults assigns the setting in every
        // case, including the cases that leave it 0.
        CTlPanel::s_nAdjustDraw = -7;
        CTlPanel panel;
        panel.LoadDefaults();
        EXPECT_EQ(CTlPanel::s_nAdjustDraw, c.expected) << c.mode << " " << c.stored;
        TearDown();
    }
}

TEST_F(PanelDefaults, BaseAndTablePanelsWriteTheirDefaultsBackAndReadThemAgain)
{
    CTablePanel panel;
    panel.LoadDefaults();
    panel.m_logpen.lopnWidth = {12, 40}; // only the x width is kept
    panel.m_logpen.lopnColor = RGB(10, 20, 30);
    panel.m_nArrowEnd = 18;
    panel.m_nNumClm = 5;
    panel.m_nKeepSize = 0;
    CTlPanel::s_nAdjustDraw = 2;
    panel.SaveDefaults();
    const std::string ini = Ini();
    EXPECT_NE(ini.find("PenWidth=12"), std::string::npos) << ini;
    EXPECT_NE(ini.find("PenColor=10,20,30"), std::string::npos) << ini;
    EXPECT_NE(ini.find("AdjustDraw=2"), std::string::npos) << ini;
    EXPECT_NE(ini.find("NumClm=5"), std::string::npos) << ini;

    // ResetPanels runs between the save and the load, so the values checked below have to come
    // back through the profile.
    CTlPanel::ResetPanels();
    CTablePanel again;
    again.LoadDefaults();
    EXPECT_EQ(again.m_logpen.lopnWidth.x, 12);
    EXPECT_EQ(again.m_logpen.lopnWidth.y, 12);
    EXPECT_EQ(again.m_logpen.lopnColor, RGB(10, 20, 30));
    EXPECT_EQ(again.m_nArrowEnd, 18);
    EXPECT_EQ(again.m_nNumClm, 5);
    EXPECT_EQ(again.m_nNumRow, 2);
    EXPECT_EQ(again.m_nKeepSize, 0);
}

TEST_F(PanelDefaults, AColourWithFewerThanThreeNumbersKeepsTheDefaultsRemainingParts)
{
    // The pen colour gets one number and the back colour two. The expectations show the defaults
    // are a black pen and a white back, so the missing parts stay 0 and 255.
    m_app->WriteProfileString("Objects", "PenColor", "10");
    m_app->WriteProfileString("Objects", "BkColor", "10,20");
    m_app->WriteProfileString("Objects", "BrushColor", "");
    m_app->WriteProfileInt("Objects", "PenWidth", 7);
    CTlPanel panel;
    panel.LoadDefaults();
    EXPECT_EQ(panel.m_logpen.lopnColor, RGB(10, 0, 0));
    EXPECT_EQ(panel.m_crBack, RGB(10, 20, 255));
    EXPECT_EQ(panel.m_logbrush.lbColor, RGB(0, 0, 0));
    // One width in the profile stands for both.
    EXPECT_EQ(panel.m_logpen.lopnWidth.x, 7);
    EXPECT_EQ(panel.m_logpen.lopnWidth.y, 7);
}
