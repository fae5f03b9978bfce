/*
 * Checks CHydroJacketJudge's verdict rules with a table of readings. Each row sets total and
 * permanent expansion, stability, an REE text and an earlier remark. Each row is judged as jacket
 * 3 at 5000 against a 10 % reject limit, and the row's code, remark, percent text and repeat flag
 * are compared. Separate tests cover verdicts for stopped tests, the percent of target that
 * decides whether a repeat is allowed, and number parsing while a comma-decimal locale is active.
 */
#include "hydro/station/HydroJacketJudge.h"

#include <gtest/gtest.h>

#include <clocale>

namespace
{
// One table row: the inputs passed to Judge and the verdict expected back. name becomes the gtest
// case name through the lambda given to INSTANTIATE_TEST_SUITE_P, so it must be unique and made of
// letters, digits and underscores.
struct JudgeCase
{
    const char* name;
    double total;
    double permanent;
    bool notStable;
    // REE as the text the station holds. Leading and trailing blanks are allowed (" 9.0 " reads as
    // 9.0). "0", blank or unparsable text such as "n/a" turns the REE check off.
    const char* ree;
    // Earlier remark, appended to the new remark after " - " when it is not empty.
    const char* earlier;
    const char* code;
    const char* remark;
    // Expected percent-permanent text with two decimals. It is empty for a not-stable reading and
    // "Div by Zero" when total is 0.
    const char* percent;
    // Only the equipment-failure rows, with negative permanent or total expansion, allow a repeat.
    bool repeat;
};

class HydroJacketJudgeTable : public ::testing::TestWithParam<JudgeCase>
{
};

TEST_P(HydroJacketJudgeTable, CodesAndRemarks)
{
    const JudgeCase& c = GetParam();
    CHydroJacketJudge::Reading reading;
    reading.m_dTestPressure = 5000;
    reading.m_dTotalExpansion = c.total;
    reading.m_dPermanentExpansion = c.permanent;
    reading.m_bNotStable = c.notStable;
    const CHydroJacketJudge::Verdict v =
        CHydroJacketJudge::Judge(3, reading, 10.0, c.ree, c.earlier);
    EXPECT_EQ(v.m_strCode, c.code);
    EXPECT_EQ(v.m_strRemark, c.remark);
    EXPECT_EQ(v.m_strPercentPermanent, c.percent);
    EXPECT_EQ(v.m_bRepeatAllowed, c.repeat);
    // Only code A counts as green; B, C and E all count as red.
    EXPECT_EQ(v.IsRed(), std::string(c.code) != "A");
    EXPECT_EQ(v.IsGreen(), std::string(c.code) == "A");
    // Elastic expansion is checked only for stable readings, where it is total minus permanent,
    // e.g. 9.5 - 0.5 = 9.0.
    if (!c.notStable)
    {
        EXPECT_DOUBLE_EQ(v.m_dElasticExpansion, c.total - c.permanent);
    }
}

// Row ElasticEqualsREE works like this: elastic 9.5 - 0.5 = 9.0 against an REE of 9.0 gives C,
// while permanent 0.5 / 9.5 = 5.26 % stays under the limit. With an REE of 9.01 the same reading
// passes. NegativeTotal prints its percent as 0.5 / -10 = -5.00.
INSTANTIATE_TEST_SUITE_P(
    Rules, HydroJacketJudgeTable,
    ::testing::Values(
        JudgeCase{"Pass", 100.0, 2.0, false, "", "", "A", "J3", "2.00", false},
        JudgeCase{"PassKeepsRemark", 100.0, 2.0, false, "", "dented", "A", "J3 - dented", "2.00",
                  false},
        // The reject limit is reached at exactly 10.00 %.
        JudgeCase{"PermanentAtLimit", 10.0, 1.0, false, "", "", "B", "J3", "10.00", false},
        JudgeCase{"PermanentJustBelow", 10.0, 0.999, false, "", "", "A", "J3", "9.99", false},
        // Elastic 9.0 against an REE of 9.0 fails; REE 0 or blank never does.
        JudgeCase{"ElasticAtREE", 10.0, 0.0, false, "10", "", "C", "J3", "0.00", false},
        JudgeCase{"ElasticEqualsREE", 9.5, 0.5, false, " 9.0 ", "", "C", "J3", "5.26", false},
        JudgeCase{"ElasticBelowREE", 9.5, 0.5, false, "9.01", "", "A", "J3", "5.26", false},
        JudgeCase{"REEZero", 9.5, 0.5, false, "0", "", "A", "J3", "5.26", false},
        JudgeCase{"REEGarbage", 9.5, 0.5, false, "n/a", "", "A", "J3", "5.26", false},
        JudgeCase{"NotStable", 9.5, 0.5, true, "", "x", "E", "J3 - Not Stable - x", "", false},
        JudgeCase{"TotalZero", 0.0, 0.0, false, "", "", "E", "J3 - % Permanent Is Zero",
                  "Div by Zero", false},
        JudgeCase{"NegativePermanent", 10.0, -0.5, false, "", "r", "E",
                  "J3 - Equipment Failure - r", "-5.00", true},
        JudgeCase{"NegativeTotal", -10.0, 0.5, false, "", "", "E", "J3 - Equipment Failure",
                  "-5.00", true}),
    [](const ::testing::TestParamInfo<JudgeCase>& info) { return std::string(info.param.name); });

TEST(HydroJacketJudge, StoppedTestsCodeEWithTheReason)
{
    // A stopped test's remark is "J<jacket> - <reason>", with " - <earlier remark>" added only
    // when that remark is not empty.
    EXPECT_EQ(CHydroJacketJudge::Stopped(2, "Test Aborted", "").m_strRemark, "J2 - Test Aborted");
    const CHydroJacketJudge::Verdict v =
        CHydroJacketJudge::Stopped(1, "Scale 1 read error.", "old");
    EXPECT_EQ(v.m_strRemark, "J1 - Scale 1 read error. - old");
    EXPECT_EQ(v.m_strCode, "E");
    EXPECT_TRUE(v.IsRed());
    // 80 % of the target allows a repeat; 95 % does not.
    EXPECT_LT(CHydroJacketJudge::PercentOfTarget(4000, 5000),
              CHydroJacketJudge::kRepeatBelowPercent);
    EXPECT_GE(CHydroJacketJudge::PercentOfTarget(4750, 5000),
              CHydroJacketJudge::kRepeatBelowPercent);
    // A zero target answers 0 instead of dividing by zero.
    EXPECT_EQ(CHydroJacketJudge::PercentOfTarget(4750, 0), 0.0);
}

TEST(HydroJacketJudge, NumbersReadTheSameInACommaLocale)
{
    // Switches LC_NUMERIC to a locale whose decimal mark is a comma, to show that ParseNumber
    // ignores the locale. setlocale answers null when that locale is not installed, and the checks
    // then run under the current one.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    bool ok = false;
    EXPECT_DOUBLE_EQ(CHydroJacketJudge::ParseNumber(" 12.34 ", &ok), 12.34);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(CHydroJacketJudge::ParseNumber("+5", &ok), 5.0);
    // A failed parse answers 0.0 and clears ok. "12,3" is not read as 12 followed by ignored text.
    EXPECT_EQ(CHydroJacketJudge::ParseNumber("12,3", &ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CHydroJacketJudge::ParseNumber("", &ok), 0.0);
    EXPECT_FALSE(ok);
    // Resets LC_NUMERIC to "C", and only when the switch above took effect.
    if (previous != nullptr)
        std::setlocale(LC_NUMERIC, "C");
}
} // namespace
