// The Hydro page's judgement of the typed or measured expansions.

#include "forms/psi/HydroResult.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
struct Case
{
    const char* name;
    HydroResultInputs in;
    const char* percentText;
    const char* elasticText;
    const char* percentVerdict;
    const char* reeVerdict;
    const char* code;
    const char* codeText;
};

HydroResultInputs In(double total, double permanent, double ree, double limit, bool visual = false,
                     bool failure = false)
{
    HydroResultInputs in;
    in.m_dTotalExpansion = total;
    in.m_dPermanentExpansion = permanent;
    in.m_dREE = ree;
    in.m_dRejectPercentPermanent = limit;
    in.m_bVisualReject = visual;
    in.m_bEquipmentFailure = failure;
    return in;
}

TEST(HydroResultTest, JudgesTheExpansionsByTable)
{
    const Case cases[] = {
        {"pass", In(100, 5, 120, 10), "5.00", "95.00", "% Permanent: PASSED", "REE: PASSED", "A",
         "Test Result Code: A - Pass"},
        {"percent at the limit fails", In(100, 10, 0, 10), "10.00", "90.00", "% Permanent: FAILED",
         "REE: N/A", "B", "Test Result Code: B - Fail, Permanent Expansion Exceeds"},
        {"elastic equal to the REE fails", In(100, 5, 95, 10), "5.00", "95.00",
         "% Permanent: PASSED", "REE: FAILED", "C",
         "Test Result Code: C - Fail, Excessive Elastic Expansion"},
        {"B wins over C", In(100, 20, 50, 10), "20.00", "80.00", "% Permanent: FAILED",
         "REE: FAILED", "B", "Test Result Code: B - Fail, Permanent Expansion Exceeds"},
        {"visual rejection wins", In(100, 5, 120, 10, true), "5.00", "95.00", "% Permanent: PASSED",
         "REE: PASSED", "D", "Test Result Code: D - Fail, Visible Defects"},
        {"visual rejection and failure", In(100, 50, 10, 10, true, true), "50.00", "50.00",
         "% Permanent: FAILED", "REE: FAILED", "DE",
         "Test Result Code: E - Fail, Equipment Failure"},
        {"equipment failure alone", In(0, 0, 0, 10, false, true), "N/A", "0.00", "% Permanent: N/A",
         "REE: N/A", "E", "Test Result Code: E - Fail, Equipment Failure"},
        // No expansion measured is no pass.
        {"nothing entered", In(0, 0, 0, 10), "N/A", "0.00", "% Permanent: N/A", "REE: N/A", "",
         "Test Result Code: N/A - No Expansion Measured"},
        {"negative total", In(-3, 1, 0, 10), "N/A", "-4.00", "% Permanent: N/A", "REE: N/A", "",
         "Test Result Code: N/A - No Expansion Measured"},
        // An REE but no total: the REE check still runs on elastic 0.
        {"REE without a total", In(0, 0, 50, 10), "N/A", "0.00", "% Permanent: N/A", "REE: PASSED",
         "", "Test Result Code: N/A - No Expansion Measured"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const HydroResult result = ComputeHydroResult(c.in);
        EXPECT_EQ(result.m_strPercentPermanentText, c.percentText);
        EXPECT_EQ(result.m_strElasticText, c.elasticText);
        EXPECT_EQ(result.m_strPercentVerdict, c.percentVerdict);
        EXPECT_EQ(result.m_strREEVerdict, c.reeVerdict);
        EXPECT_EQ(result.m_strCode, c.code);
        EXPECT_EQ(result.m_strCodeText, c.codeText);
    }
}

TEST(HydroResultTest, KeepsTheComputedNumbers)
{
    const HydroResult result = ComputeHydroResult(In(80, 2, 0, 10));
    EXPECT_DOUBLE_EQ(result.m_dPercentPermanent, 2.5);
    EXPECT_DOUBLE_EQ(result.m_dElasticExpansion, 78.0);
    EXPECT_DOUBLE_EQ(ComputeHydroResult(In(0, 5, 0, 10)).m_dPercentPermanent, 0.0);
}

TEST(HydroResultTest, EquipmentFailureIsReadBackFromTheCode)
{
    for (const char* code : {"E", "DE"})
        EXPECT_TRUE(HoldsEquipmentFailure(code)) << code;
    for (const char* code : {"", "A", "B", "C", "D"})
        EXPECT_FALSE(HoldsEquipmentFailure(code)) << code;
}

TEST(HydroResultTest, VerdictColours)
{
    const HydroVerdictColour passed = HydroVerdictColourOf("REE: PASSED");
    const HydroVerdictColour failed = HydroVerdictColourOf("% Permanent: FAILED");
    const HydroVerdictColour other = HydroVerdictColourOf("REE: N/A");
    EXPECT_EQ((std::array{passed.red, passed.green, passed.blue}), (std::array{0, 200, 0}));
    EXPECT_EQ((std::array{failed.red, failed.green, failed.blue}), (std::array{255, 0, 0}));
    EXPECT_EQ((std::array{other.red, other.green, other.blue}), (std::array{200, 200, 0}));
}
} // namespace
