// The working pressure's number and unit and the pages' enable rules.

#include "forms/psi/FormEnableRules.h"
#include "forms/psi/WorkingPressure.h"

#include <gtest/gtest.h>

namespace
{
TEST(WorkingPressureTest, SplitsNumberAndUnit)
{
    struct Case
    {
        const char* text;
        int defaultUnit;
        const char* number;
        int unit;
    };
    const Case cases[] = {
        {"3000 BAR", 0, "3000", 1},
        {"2200 kpa", 0, "2200", 2},
        {"  3000psi ", 1, "3000", 0},
        {"3000", 2, "3000", 2},
        {"", 1, "", 1},
        {"abc", 0, "ABC", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const WorkingPressureParts parts = SplitWorkingPressure(c.text, c.defaultUnit);
        EXPECT_EQ(parts.m_strNumber, c.number);
        EXPECT_EQ(parts.m_nUnitIndex, c.unit);
    }
}

TEST(WorkingPressureTest, ComposesTheStoredTextAndRefusesNonNumbers)
{
    CString stored;
    EXPECT_TRUE(ComposeWorkingPressure(" 2200 ", 0, stored));
    EXPECT_EQ(stored, "2200 PSI");
    EXPECT_TRUE(ComposeWorkingPressure("300", 1, stored));
    EXPECT_EQ(stored, "300 BAR");
    EXPECT_TRUE(ComposeWorkingPressure("about 3000", -1, stored));
    EXPECT_EQ(stored, "about 3000");

    EXPECT_TRUE(ComposeWorkingPressure("  ", 0, stored));
    EXPECT_EQ(stored, "");

    stored = "kept";
    for (const char* bad : {"abc", "3000x", "99999999999"})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ComposeWorkingPressure(bad, 2, stored));
        EXPECT_EQ(stored, "kept");
    }
    EXPECT_EQ(PressureUnitIndex(" bar "), 1);
    EXPECT_EQ(PressureUnitIndex("atm"), -1);
    EXPECT_EQ(PressureUnitWord(2), "KPA");
    EXPECT_EQ(PressureUnitWord(3), "");
}

TEST(FormEnableRulesTest, VIPConditionRows)
{
    struct Case
    {
        int condition;
        int action;
        VIPConditionEnableState want;
    };
    const Case cases[] = {
        {2, 1, {false, false, false, true}}, {1, 1, {false, false, true, false}},
        {0, 1, {true, false, false, false}}, {0, 4, {true, true, false, false}},
        {1, 4, {false, false, true, false}}, {3, 1, {false, false, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.condition << "/" << c.action);
        const VIPConditionEnableState state = VIPConditionEnableStateOf(c.condition, c.action);
        EXPECT_EQ(state.m_bActions, c.want.m_bActions);
        EXPECT_EQ(state.m_bOtherText, c.want.m_bOtherText);
        EXPECT_EQ(state.m_bMarginalRow, c.want.m_bMarginalRow);
        EXPECT_EQ(state.m_bAcceptableRow, c.want.m_bAcceptableRow);
    }
}

TEST(FormEnableRulesTest, OtherChoiceInAnyCase)
{
    EXPECT_TRUE(IsOtherChoice("other"));
    EXPECT_TRUE(IsOtherChoice("OTHER"));
    EXPECT_FALSE(IsOtherChoice("Other stuff"));
    EXPECT_FALSE(IsOtherChoice("Recreational"));
}

TEST(FormEnableRulesTest, HydroPage)
{
    // Not Tested disables everything but the choice itself.
    HydroEnableState state = HydroEnableStateOf(false, 0, true, false);
    EXPECT_TRUE(state.m_bTestedBy);
    EXPECT_FALSE(state.m_bFields);
    EXPECT_FALSE(state.m_bMeasure);
    EXPECT_FALSE(state.m_bREE);

    state = HydroEnableStateOf(false, 7, true, false);
    EXPECT_TRUE(state.m_bFields);
    EXPECT_TRUE(state.m_bMeasure);
    EXPECT_TRUE(state.m_bREE);

    EXPECT_FALSE(HydroEnableStateOf(false, 7, false, false).m_bMeasure);
    EXPECT_FALSE(HydroEnableStateOf(false, 7, true, true).m_bREE);

    state = HydroEnableStateOf(true, 7, true, false);
    EXPECT_FALSE(state.m_bTestedBy || state.m_bFields || state.m_bMeasure || state.m_bREE);
}
} // namespace
