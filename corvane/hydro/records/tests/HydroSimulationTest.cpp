#include "hydro/records/HydroSimulation.h"

#include "hydro/records/HydroAcqSingleData.h"

#include "base/ScriptedMessageBoxes.h"
#include "signal/testing/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// Two jackets: the second one's columns stand two places to the right of the
// first one's, whatever their names.
const char* const kTwoJackets = "time,PRESSURE,Expansion,Stability,Exp 2,Stab 2\n"
                                "0.0,10,0.0,0,0.5,1\n"
                                "1.5,2000.5,50.25,1,51,0\n"
                                "3.0,3000,100,2,abc,0\n";
} // namespace

TEST(HydroSimulationTest, ReadsEachTickByColumnName)
{
    TempFolder folder;
    ScriptedMessageBoxes boxes;
    CHydroSimulation simulation;
    EXPECT_FALSE(simulation.IsOn());
    EXPECT_FALSE(simulation.IsChecked());
    ASSERT_TRUE(simulation.LoadFile(folder.Write("two.hydrosim", kTwoJackets).c_str()));
    EXPECT_TRUE(simulation.IsOn());
    EXPECT_TRUE(simulation.IsChecked());
    EXPECT_EQ(simulation.GetRowCount(), 3);
    EXPECT_EQ(boxes.Count(), 0u);

    double value = 0.0;
    ASSERT_TRUE(simulation.ReadTime(1, value));
    EXPECT_EQ(value, 1.5);
    ASSERT_TRUE(simulation.ReadPressure(1, value));
    EXPECT_EQ(value, 2000.5);

    struct Case
    {
        int row;
        int jacket;
        bool readable;
        double expansion;
        int stable;
    };
    const Case cases[] = {
        {0, 1, true, 0.0, 1},  {0, 2, true, 0.5, 0},         {1, 1, true, 50.25, 0},
        {1, 2, true, 51.0, 1}, {2, 1, true, 100.0, 0},       {2, 2, false, 0, 0},
        {0, 3, false, 0, 0},   {0, 0, false, 0, 0},          {3, 1, false, 0, 0},
        {-1, 1, false, 0, 0},  {0, 1000000000, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        double expansion = -1.0;
        int stable = -1;
        EXPECT_EQ(simulation.ReadJacket(c.row, c.jacket, expansion, stable), c.readable)
            << c.row << " " << c.jacket;
        if (c.readable)
        {
            EXPECT_EQ(expansion, c.expansion) << c.row << " " << c.jacket;
            EXPECT_EQ(stable, c.stable) << c.row << " " << c.jacket;
        }
    }
    // Once the rows run out the pressure can no longer be read.
    EXPECT_FALSE(simulation.ReadPressure(3, value));

    simulation.SwitchOff();
    EXPECT_FALSE(simulation.IsOn());
    EXPECT_FALSE(simulation.IsChecked());
}

TEST(HydroSimulationTest, MissingColumnsAndUnreadableCellsAreNotErrorsOfTheFile)
{
    TempFolder folder;
    ScriptedMessageBoxes boxes;
    CHydroSimulation simulation;
    ASSERT_TRUE(simulation.LoadFile(
        folder.Write("notime.hydrosim", "Pressure,Expansion,Stability\n+12.5,1e1,0.9\nx,,-3\n")
            .c_str()));
    double value = 0.0;
    EXPECT_FALSE(simulation.ReadTime(0, value));
    ASSERT_TRUE(simulation.ReadPressure(0, value));
    EXPECT_EQ(value, 12.5);
    double expansion = 0.0;
    int stable = 0;
    ASSERT_TRUE(simulation.ReadJacket(0, 1, expansion, stable));
    EXPECT_EQ(expansion, 10.0);
    EXPECT_EQ(stable, 1); // 0.9 is taken as the integer 0
    EXPECT_FALSE(simulation.ReadPressure(1, value));
    EXPECT_FALSE(simulation.ReadJacket(1, 1, expansion, stable));

    // A file without the pressure, expansion or stability column loads; the
    // reading it would give fails on every row.
    struct Case
    {
        const char* contents;
        bool pressure;
        bool jacket;
    };
    const Case cases[] = {
        {"Time,Pres,Expansion,Stability\n0,1,2,0\n", false, true},
        {"Time,Pressure,Stability\n0,1,0\n", true, false},
        {"Time,Pressure,Expansion\n0,1,2\n", true, false},
    };
    for (const Case& c : cases)
    {
        CHydroSimulation lacking;
        ASSERT_TRUE(lacking.LoadFile(folder.Write("lacking.hydrosim", c.contents).c_str()))
            << c.contents;
        EXPECT_TRUE(lacking.IsChecked()) << c.contents;
        EXPECT_EQ(lacking.ReadPressure(0, value), c.pressure) << c.contents;
        EXPECT_EQ(lacking.ReadJacket(0, 1, expansion, stable), c.jacket) << c.contents;
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

// A dumped test loads as simulation input. Each file keeps its own
// stability column (the dump 1 for stable, the simulation 0 for stable), so
// the replay reads as stable only the samples the dump wrote as 0.
TEST(HydroSimulationTest, DumpedSamplesLoadAsSimulationInput)
{
    TempFolder folder;
    CHydroAcqSingleData data;
    data.Add(std::make_unique<CHydroAcqSingleDataNode>(0.0, 100.0, 1.0, 1));
    data.Add(std::make_unique<CHydroAcqSingleDataNode>(1.0, 2000.0, 40.0, 0));
    const std::string path = folder.Path("dump.hydrosim");
    ASSERT_TRUE(data.WriteDataDump(path.c_str()));

    CHydroSimulation simulation;
    ASSERT_TRUE(simulation.LoadFile(path.c_str()));
    ASSERT_EQ(simulation.GetRowCount(), 2);
    double expansion = 0.0;
    int stable = 0;
    ASSERT_TRUE(simulation.ReadJacket(0, 1, expansion, stable));
    EXPECT_EQ(expansion, 1.0);
    EXPECT_EQ(stable, 0);
    ASSERT_TRUE(simulation.ReadJacket(1, 1, expansion, stable));
    EXPECT_EQ(expansion, 40.0);
    EXPECT_EQ(stable, 1);
    double time = 0.0;
    ASSERT_TRUE(simulation.ReadTime(1, time));
    EXPECT_EQ(time, 1.0);
}

// A file without data rows leaves the simulation off without a word; one
// the parser cannot read or finds damaged is told by the parser. Loading
// empties the rows of the file before.
TEST(HydroSimulationTest, AFileWithoutUsableRowsLeavesTheSimulationOff)
{
    struct Case
    {
        const char* name;
        const char* contents; // null: no such file
        size_t boxes;
    };
    const Case cases[] = {
        {"header only", "Time,Pressure,Expansion,Stability\n", 0},
        {"empty file", "", 0},
        {"blank lines only", "\n\n  \n", 0},
        {"short row", "Time,Pressure,Expansion,Stability\n1,2,3,0\n4,5\n", 1},
        {"missing file", nullptr, 1},
    };
    TempFolder folder;
    const std::string good = folder.Write("good.hydrosim", kTwoJackets);
    for (const Case& c : cases)
    {
        CHydroSimulation simulation;
        ASSERT_TRUE(simulation.LoadFile(good.c_str()));
        simulation.SwitchOff();
        const std::string path = c.contents != nullptr ? folder.Write("bad.hydrosim", c.contents)
                                                       : folder.Path("no such file.hydrosim");
        ScriptedMessageBoxes boxes;
        EXPECT_FALSE(simulation.LoadFile(path.c_str())) << c.name;
        EXPECT_EQ(boxes.Count(), c.boxes) << c.name;
        EXPECT_FALSE(simulation.IsOn()) << c.name;
        EXPECT_FALSE(simulation.IsChecked()) << c.name;
        double value = 0.0;
        EXPECT_FALSE(simulation.ReadPressure(2, value)) << c.name;
    }
}
