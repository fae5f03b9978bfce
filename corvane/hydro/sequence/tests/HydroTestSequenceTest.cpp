#include "hydro/sequence/HydroTestSequence.h"

#include "hydro/records/HydroAcqSingleData.h"
#include "hydro/records/HydroSimulation.h"
#include "hydro/sequence/HydroSimulationInputs.h"

#include "base/ScriptedMessageBoxes.h"
#include "signal/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <vector>

namespace
{
using State = CHydroTestSequence::State;
using Action = CHydroTestSequence::ButtonAction;

// One tick's readings for four jackets.
struct Row
{
    double pressure;
    double cc[4];
    int stable[4];
};

// Readings played from rows, one per tick, like a simulation file without a
// time column; the instruments' failures are scripted.
class FakeInputs : public IHydroTestInputs
{
public:
    std::vector<Row> rows;
    int failTareJacket = -1;
    int failJacket = -1; // fails from `failAtRow` on
    int failAtRow = 0;
    int tares = 0;
    int row = 0;

    bool IsSimulation() const override { return false; }
    bool Tare(int jacket) override
    {
        ++tares;
        return jacket != failTareJacket;
    }
    void Restart() override { row = 0; }
    bool ReadTime(double&) override { return false; }
    bool ReadPressure(double& psi) override
    {
        if (row >= static_cast<int>(rows.size()))
            return false;
        psi = rows[row].pressure;
        return true;
    }
    bool ReadJacket(int jacket, double& cc, int& stable) override
    {
        if (jacket == failJacket && row >= failAtRow)
            return false;
        cc = rows[row].cc[jacket];
        stable = rows[row].stable[jacket];
        return true;
    }
    void EndTick() override { ++row; }
};

Row Steady(double pressure, double cc)
{
    return Row{pressure, {cc, cc + 1, cc + 2, cc + 3}, {1, 1, 1, 1}};
}

void Append(std::vector<Row>& rows, int count, const Row& row)
{
    rows.insert(rows.end(), count, row);
}

// Runs ticks one second apart until the timer stops or the ticks run out.
// The tick count starts just before its wrap: the test time must not care.
constexpr DWORD kStartTick = 0xFFFFF000u;

int RunTicks(CHydroTestSequence& sequence, IHydroTestInputs& inputs, int firstTick)
{
    int ticks = 0;
    while (sequence.IsTimerActive() && ticks < 1000)
    {
        sequence.OnTick(kStartTick + static_cast<DWORD>(firstTick + ticks) * 1000u, inputs);
        ++ticks;
    }
    return ticks;
}

CHydroTestSequence MakeSequence(double target, int loadedMask = 15)
{
    CHydroTestSequence sequence(4, 15);
    sequence.SetTargetPressure(target);
    sequence.SetTotalExpansionDuration(30.0);
    sequence.SetRejectLimit(10.0);
    for (int jacket = 0; jacket < 4; ++jacket)
        sequence.SetLoaded(jacket, (loadedMask >> jacket) & 1);
    return sequence;
}
} // namespace

// Pressurise, settle, 30 s of total expansion, dump, permanent expansion.
TEST(HydroTestSequenceTest, FourJacketsRunToCompletion)
{
    FakeInputs inputs;
    Append(inputs.rows, 3, Steady(1000, 0));                            // t 0..2: pressurising
    inputs.rows.push_back(Row{3000, {50, 60, 70, 80}, {1, 0, 1, 1}});   // t 3: at target
    Append(inputs.rows, 40, Row{3010, {50, 60, 70, 80}, {1, 1, 1, 1}}); // t 4..43
    Append(inputs.rows, 2, Steady(500, 10));                            // t 44..45: dumping
    inputs.rows.push_back(Row{1.5, {2, 3, 4, 5}, {1, 1, 1, 1}});        // t 46

    ScriptedMessageBoxes boxes;
    CHydroTestSequence sequence = MakeSequence(3000);
    EXPECT_EQ(sequence.GetStatusText(), "Please start the test");
    EXPECT_EQ(sequence.GetButtonText(), "Abort Test");
    ASSERT_TRUE(sequence.Prepare(inputs));
    EXPECT_EQ(inputs.tares, 4);
    EXPECT_EQ(sequence.GetStatusText(), "Initializing...");

    sequence.OnTick(kStartTick, inputs);
    EXPECT_EQ(sequence.GetState(), State::statePressurising);
    EXPECT_EQ(sequence.GetStatusText(),
              "Please pressurize the system. Waiting to reach target pressure of 3000psi...");
    EXPECT_EQ(sequence.GetCurrentValuesText(),
              "Pressure: 1000psi, Jacket 1: [0.0cc], Jacket 2: [1.0cc], Jacket 3: [2.0cc], "
              "Jacket 4: [3.0cc]");

    const int ticks = 1 + RunTicks(sequence, inputs, 1);
    EXPECT_EQ(ticks, 47);
    EXPECT_EQ(sequence.GetState(), State::stateCompleted);
    EXPECT_FALSE(sequence.IsRunning());
    EXPECT_EQ(sequence.GetStatusText(), "Test completed successfully.");
    EXPECT_FALSE(sequence.IsStatusError());
    EXPECT_EQ(sequence.GetButtonText(), "Finish");
    EXPECT_EQ(sequence.GetCurrentValuesText(),
              "Pressure: 2psi, Jacket 1: [2.0cc], Jacket 2: [3.0cc], Jacket 3: [4.0cc], "
              "Jacket 4: [5.0cc]");
    EXPECT_EQ(sequence.GetMaxPressureText(), "Maximum Reached Pressure: 3010psi (100% of target)");
    EXPECT_TRUE(sequence.GetStopReason().IsEmpty());
    EXPECT_EQ(boxes.Count(), 0u);

    // Jacket 2 was unstable at t 3 and settled at t 4: the total expansion
    // ran from t 4 and was taken at t 34.
    for (int jacket = 0; jacket < 4; ++jacket)
    {
        const CHydroJacketResult& result = *sequence.GetResult(jacket);
        EXPECT_EQ(result.m_dTestPressure, 3010.0);
        EXPECT_EQ(result.m_dTotalExpansion, 50.0 + 10 * jacket);
        EXPECT_EQ(result.m_dPermanentExpansion, 2.0 + jacket);
        EXPECT_EQ(result.m_nNotStable, 0);
    }
    EXPECT_EQ(sequence.GetResult(4), nullptr);

    ASSERT_EQ(sequence.GetSampleCount(), 47);
    const CHydroJacketSample& sample = sequence.GetSamples()[3];
    EXPECT_DOUBLE_EQ(sample.GetTime(), 3.0);
    EXPECT_EQ(sample.GetPressure(), 3000.0);
    EXPECT_EQ(sample.GetExpansion(1), 60.0);
    EXPECT_EQ(sample.GetStability(1), 0);
    EXPECT_EQ(sequence.GetChartSamples().size(), 47u);
    EXPECT_FALSE(sequence.IsChartScaleReleased());

    EXPECT_EQ(sequence.OnButton(), Action::CloseOk);
}

// The status line through the phases, tick by tick.
TEST(HydroTestSequenceTest, StatusLineCountsDownEachPhase)
{
    FakeInputs inputs;
    inputs.rows.push_back(Row{3000, {1, 1, 1, 1}, {1, 0, 1, 1}});   // t 0: at target at once
    Append(inputs.rows, 40, Row{3000, {1, 1, 1, 1}, {1, 0, 1, 1}}); // never settles
    CHydroTestSequence sequence = MakeSequence(3000);
    ASSERT_TRUE(sequence.Prepare(inputs));

    const auto tick = [&](int second)
    { sequence.OnTick(static_cast<DWORD>(second) * 1000u, inputs); };
    tick(0); // reaching the target in the first tick already waits for the scales
    EXPECT_EQ(sequence.GetState(), State::stateStabilising);
    EXPECT_EQ(sequence.GetStatusText(),
              "Waiting for scale stability at target pressure, time to completion 15 sec.");
    EXPECT_EQ(sequence.GetCurrentValuesText(),
              "Pressure: 3000psi, Jacket 1: [1.0cc], Jacket 2:  1.0cc , Jacket 3: [1.0cc], "
              "Jacket 4: [1.0cc]");
    for (int second = 1; second < 15; ++second)
        tick(second);
    EXPECT_EQ(sequence.GetStatusText(),
              "Waiting for scale stability at target pressure, time to completion 1 sec.");
    tick(15); // 15 s without settling: jacket 2 is marked, the measurement goes on
    EXPECT_EQ(sequence.GetState(), State::stateTotalExpansion);
    EXPECT_EQ(sequence.GetStatusText(), "Measuring total expansion, time to completion 30 sec.");
    EXPECT_EQ(sequence.GetResult(1)->m_nNotStable, 1);
    EXPECT_EQ(sequence.GetResult(0)->m_nNotStable, 0);
    tick(44);
    EXPECT_EQ(sequence.GetStatusText(), "Measuring total expansion, time to completion 1 sec.");
    tick(45); // time is up, but a scale is still unstable
    EXPECT_EQ(sequence.GetState(), State::stateTotalExpansion);
    EXPECT_EQ(sequence.GetStatusText(),
              "Measuring total expansion, waiting for scales to stabilize. If there is a leak "
              "abort the test.");
    EXPECT_EQ(sequence.GetResult(0)->m_dTotalExpansion, 0.0);
}

// The extended measurement of the permanent expansion after the dump, with
// jacket 3 at 20 % permanent against a 10 % reject limit.
TEST(HydroTestSequenceTest, ExtendedPermanentExpansion)
{
    struct Case
    {
        const char* name;
        int extended;
        int loadedMask;
        double jacket3Later; // jacket 3's expansion from the tick after the dump
        int ticks;           // ticks the test takes
        double permanent3;
        bool enteredExtended;
    };
    const Case cases[] = {
        // Off: completes at the dump.
        {"off", 0, 15, 10.0, 36, 10.0, false},
        // Jacket 3 is not loaded: nobody is over the limit, no extended phase.
        {"over-limit jacket not loaded", 1, 11, 10.0, 36, 10.0, false},
        // Jacket 3 stays over: the full 20 s.
        {"stays over the limit", 1, 15, 10.0, 56, 10.0, true},
        // Jacket 3 drops under the limit: ends early.
        {"drops under the limit", 1, 15, 4.0, 37, 4.0, true},
    };
    for (const Case& c : cases)
    {
        FakeInputs inputs;
        Append(inputs.rows, 35, Row{3000, {50, 50, 50, 50}, {1, 1, 1, 1}}); // t 0..34
        inputs.rows.push_back(Row{1, {1, 1, 10, 1}, {1, 1, 1, 1}});         // t 35: dumped
        Append(inputs.rows, 40, Row{1, {1, 1, c.jacket3Later, 1}, {1, 1, 1, 1}});
        CHydroTestSequence sequence = MakeSequence(3000, c.loadedMask);
        sequence.SetExtendedMode(c.extended);
        sequence.SetExtendedDuration(20);
        ASSERT_TRUE(sequence.Prepare(inputs));
        bool enteredExtended = false;
        int ticks = 0;
        while (sequence.IsTimerActive() && ticks < 100)
        {
            sequence.OnTick(static_cast<DWORD>(ticks++) * 1000u, inputs);
            if (sequence.GetState() == State::stateExtended)
            {
                enteredExtended = true;
                EXPECT_NE(sequence.GetStatusText().Find("Extended total expansion measurement, "
                                                        "time to completion "),
                          -1);
            }
        }
        EXPECT_EQ(sequence.GetState(), State::stateCompleted) << c.name;
        EXPECT_EQ(ticks, c.ticks) << c.name;
        EXPECT_EQ(enteredExtended, c.enteredExtended) << c.name;
        EXPECT_EQ(sequence.GetResult(2)->m_dPermanentExpansion, c.permanent3) << c.name;
        EXPECT_EQ(sequence.GetResult(2)->m_dTotalExpansion, 50.0) << c.name;
    }
}

// Each way a test stops early: what the operator sees and what the caller
// reads afterwards. Every tick that read the gauge keeps its sample.
TEST(HydroTestSequenceTest, StopsWithTheirReasons)
{
    struct Case
    {
        const char* name;
        int failTareJacket;
        int failJacket;
        int rows;       // rows before the gauge stops answering
        int abortAfter; // ticks before the operator presses Abort (-1: never)
        double dropTo;  // pressure from tick 10 on (0: none)
        const char* reason;
        // Null: the status line and the button stay as the last tick left
        // them (an instrument's failure is said in its message box).
        const char* status;
        const char* message;
        int samples;
        // The values line as the last whole tick left it (none before the
        // first reading).
        const char* values;
    };
    const char* const lastTick = "Pressure: 3000psi, Jacket 1: [20.0cc], Jacket 2: [21.0cc], "
                                 "Jacket 3: [22.0cc], Jacket 4: [23.0cc]";
    const Case cases[] = {
        {"tare", 1, -1, 100, -1, 0, "Tare Error (#2)", "Test aborted.",
         "Error setting zero on scale 2.", 0, ""},
        {"gauge", -1, -1, 12, -1, 0, "Gauge read error.", nullptr,
         "Error reading data from the pressure gauge.", 12, lastTick},
        {"scale", -1, 2, 100, -1, 0, "Scale 3 read error.", nullptr,
         "Error reading data from scale 3.", 6, lastTick},
        {"pressure drop", -1, -1, 100, -1, 2900, "Press. Drop", "Test failed.",
         "The pressure has dropped below target pressure. Test abored. Please check "
         "equipment.",
         11, lastTick},
        {"operator", -1, -1, 100, 8, 0, "", "Test aborted.", "", 8, lastTick},
    };
    for (const Case& c : cases)
    {
        FakeInputs inputs;
        inputs.failTareJacket = c.failTareJacket;
        inputs.failJacket = c.failJacket;
        inputs.failAtRow = 5;
        Append(inputs.rows, 10, Steady(3000, 20));
        Append(inputs.rows, c.rows - 10, Steady(c.dropTo != 0 ? c.dropTo : 3000, 20));
        ScriptedMessageBoxes boxes;
        CHydroTestSequence sequence = MakeSequence(3000);
        const bool prepared = sequence.Prepare(inputs);
        EXPECT_EQ(prepared, c.failTareJacket < 0) << c.name;
        int ticks = 0;
        CString statusBefore = sequence.GetStatusText();
        while (sequence.IsTimerActive() && ticks < 100)
        {
            if (ticks++ == c.abortAfter)
            {
                EXPECT_EQ(sequence.OnButton(), Action::StopPending) << c.name;
            }
            statusBefore = sequence.GetStatusText();
            sequence.OnTick(static_cast<DWORD>(ticks) * 1000u, inputs);
        }
        EXPECT_FALSE(sequence.IsTimerActive()) << c.name;
        EXPECT_FALSE(sequence.IsRunning()) << c.name;
        EXPECT_EQ(sequence.GetState(), State::stateFailed) << c.name;
        EXPECT_TRUE(sequence.IsStatusError()) << c.name;
        EXPECT_EQ(sequence.GetStopReason(), c.reason) << c.name;
        EXPECT_EQ(sequence.GetStatusText(), c.status ? CString(c.status) : statusBefore) << c.name;
        EXPECT_EQ(sequence.GetButtonText(), c.status ? "Finish" : "Abort Test") << c.name;
        EXPECT_EQ(sequence.IsInstrumentFailure(), c.status == nullptr) << c.name;
        EXPECT_EQ(sequence.TakeMessage(), c.message) << c.name;
        EXPECT_TRUE(sequence.TakeMessage().IsEmpty()) << c.name;
        EXPECT_EQ(sequence.GetSampleCount(), c.samples) << c.name;
        // A stop leaves the values line as it stood: nothing is added to it.
        EXPECT_EQ(sequence.GetCurrentValuesText(), c.values) << c.name;
        // The caller gets OK and the reason, not a bare cancel.
        EXPECT_EQ(sequence.OnButton(), Action::CloseOk) << c.name;
        EXPECT_EQ(boxes.Count(), 0u) << c.name; // the window shows the message
    }
}

TEST(HydroTestSequenceTest, ButtonBeforeTheFirstTickCancels)
{
    FakeInputs inputs;
    CHydroTestSequence sequence = MakeSequence(3000);
    ASSERT_TRUE(sequence.Prepare(inputs));
    EXPECT_EQ(sequence.OnButton(), Action::CloseCancel);
    EXPECT_FALSE(sequence.IsTimerActive());
}

TEST(HydroTestSequenceTest, MaximumPressureLine)
{
    FakeInputs inputs;
    Append(inputs.rows, 1, Steady(1234.4, 0));
    CHydroTestSequence zero = MakeSequence(0);
    EXPECT_EQ(zero.GetMaxPressureText(), "Maximum Reached Pressure: 0psi (0% of target)");
    ASSERT_TRUE(zero.Prepare(inputs));
    zero.OnTick(0, inputs);
    EXPECT_EQ(zero.GetMaxPressureText(), "Maximum Reached Pressure: 1234psi (0% of target)");

    inputs.row = 0;
    CHydroTestSequence half = MakeSequence(2468.8);
    ASSERT_TRUE(half.Prepare(inputs));
    half.OnTick(0, inputs);
    EXPECT_EQ(half.GetMaxPressureText(), "Maximum Reached Pressure: 1234psi (50% of target)");
}

// A jacket whose bit is clear in the enable mask is neither tared nor read:
// it shows 0 cc and counts as stable.
TEST(HydroTestSequenceTest, DisabledJacketsAreNotRead)
{
    FakeInputs inputs;
    inputs.failTareJacket = 1;
    inputs.failJacket = 1;
    Append(inputs.rows, 3, Steady(100, 5));
    CHydroTestSequence sequence(4, 0b1101);
    sequence.SetTargetPressure(3000);
    ASSERT_TRUE(sequence.Prepare(inputs));
    EXPECT_EQ(inputs.tares, 3);
    sequence.OnTick(0, inputs);
    EXPECT_EQ(sequence.GetCurrentValuesText(),
              "Pressure: 100psi, Jacket 1: [5.0cc], Jacket 2: [0.0cc], Jacket 3: [7.0cc], "
              "Jacket 4: [8.0cc]");
}

// A test written out by the data dump plays back as simulation input row by
// row: time, pressure and expansion as they ran. Both files keep their own
// stability column: the dump writes 1 for stable, the simulation reads 0 as
// stable, so the replay's stability is the recorded one turned over. Once
// the rows run out the gauge reading fails.
TEST(HydroTestSequenceTest, DumpedTestReplaysAsSimulation)
{
    CHydroAcqSingleData data;
    const double times[] = {0.0, 1.1, 2.3, 3.4, 4.5};
    const double pressures[] = {100, 3000, 3005, 3004, 3003};
    const int stable[] = {1, 0, 1, 1, 0};
    for (int i = 0; i < 5; ++i)
        data.Add(
            std::make_unique<CHydroAcqSingleDataNode>(times[i], pressures[i], 10.5 * i, stable[i]));
    TempFolder folder;
    const std::string path = folder.Path("replay.hydrosim");
    ASSERT_TRUE(data.WriteDataDump(path.c_str()));

    ScriptedMessageBoxes boxes;
    CHydroSimulation simulation;
    ASSERT_TRUE(simulation.LoadFile(path.c_str()));
    CHydroSimulationInputs inputs(simulation);
    CHydroTestSequence sequence(1, 1);
    sequence.SetTargetPressure(3000);
    sequence.SetTotalExpansionDuration(600);
    ASSERT_TRUE(sequence.Prepare(inputs));
    // The clock says nothing: the file's time column is the test time.
    for (int tick = 0; tick < 10 && sequence.IsTimerActive(); ++tick)
        sequence.OnTick(0, inputs);

    ASSERT_EQ(sequence.GetSampleCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        const CHydroJacketSample& sample = sequence.GetSamples()[i];
        EXPECT_EQ(sample.GetTime(), times[i]) << i;
        EXPECT_EQ(sample.GetPressure(), pressures[i]) << i;
        EXPECT_EQ(sample.GetExpansion(0), 10.5 * i) << i;
        EXPECT_EQ(sample.GetStability(0), stable[i] == 0 ? 1 : 0) << i;
    }
    EXPECT_EQ(sequence.GetStopReason(), "Gauge read error.");
    EXPECT_EQ(sequence.TakeMessage(), "Error reading data from the pressure gauge.");
}

// A simulation cell that cannot be read, or a column the file lacks, fails
// the reading it stands for as a silent instrument would: the pressure with
// the gauge's failure, a jacket with its scale's. A file without the column
// stops the test at its first tick.
TEST(HydroTestSequenceTest, UnreadableSimulationCellsFailAsTheInstruments)
{
    struct Case
    {
        const char* file;
        int samples;
        const char* reason;
        const char* message;
    };
    const Case cases[] = {
        {"Time,Pressure,Expansion,Stability\n0,100,1,0\n1,abc,2,0\n", 1, "Gauge read error.",
         "Error reading data from the pressure gauge."},
        {"Time,Pressure,Expansion,Stability\n0,100,1,0\n1,3000,x,0\n", 2, "Scale 1 read error.",
         "Error reading data from scale 1."},
        {"Time,Pres,Expansion,Stability\n0,100,1,0\n1,3000,2,0\n", 0, "Gauge read error.",
         "Error reading data from the pressure gauge."},
        {"Time,Pressure,Stability\n0,100,0\n1,3000,0\n", 1, "Scale 1 read error.",
         "Error reading data from scale 1."},
        {"Time,Pressure,Expansion\n0,100,1\n1,3000,2\n", 1, "Scale 1 read error.",
         "Error reading data from scale 1."},
    };
    for (const Case& c : cases)
    {
        TempFolder folder;
        const std::string path = folder.Path("cells.hydrosim");
        {
            std::ofstream file(path);
            file << c.file;
        }
        ScriptedMessageBoxes boxes;
        CHydroSimulation simulation;
        ASSERT_TRUE(simulation.LoadFile(path.c_str())) << c.file;
        EXPECT_EQ(boxes.Count(), 0u) << c.file;
        CHydroSimulationInputs inputs(simulation);
        CHydroTestSequence sequence(1, 1);
        sequence.SetTargetPressure(3000);
        sequence.SetTotalExpansionDuration(600);
        ASSERT_TRUE(sequence.Prepare(inputs));
        for (int tick = 0; tick < 5 && sequence.IsTimerActive(); ++tick)
            sequence.OnTick(0, inputs);
        EXPECT_FALSE(sequence.IsTimerActive()) << c.file;
        EXPECT_EQ(sequence.GetSampleCount(), c.samples) << c.file;
        EXPECT_EQ(sequence.GetStopReason(), c.reason) << c.file;
        EXPECT_EQ(sequence.TakeMessage(), c.message) << c.file;
    }
}
