#include "hydro/sequence/HydroJacketSample.h"

#include <gtest/gtest.h>

TEST(HydroJacketSampleTest, JacketIndexesOutsideTheSampleAreIgnored)
{
    CHydroJacketSample sample(2, 1.5, 3000.0);
    for (int jacket : {-1, 2})
    {
        sample.SetExpansion(jacket, 9.0);
        sample.SetStability(jacket, 1);
        EXPECT_EQ(sample.GetExpansion(jacket), 0.0);
        EXPECT_EQ(sample.GetStability(jacket), 0);
    }
    sample.SetExpansion(1, 12.5);
    sample.SetStability(1, 1);
    EXPECT_EQ(sample.GetExpansion(1), 12.5);
    EXPECT_EQ(sample.GetStability(1), 1);
    EXPECT_EQ(sample.GetExpansion(0), 0.0);

    CHydroJacketSample none(0, 0.0, 0.0);
    none.SetExpansion(0, 1.0);
    EXPECT_EQ(none.GetExpansion(0), 0.0);
    EXPECT_EQ(none.GetJacketCount(), 0);
}
