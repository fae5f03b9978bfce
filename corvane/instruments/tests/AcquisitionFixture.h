#pragma once
// Whole acquisitions from the simulated Corvane unit into a document: the
// unit on a pseudo-terminal mapped to COM5, the document's link on it, the
// accelerometer and the calibration standard recorded as the wizard would.

#include "instruments/tests/WaitFor.h"

#include "document/CorvaneDoc.h"
#include "base/ScriptedMessageBoxes.h"
#include "instruments/CorvaneLink.h"
#include "simulators/CorvaneModel.h"
#include "simulators/CorvaneSimulator.h"
#include "base/testing/TemporaryUserSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

namespace
{

constexpr int kPort = 5;

// The shortest way round from one angle to another, in degrees.
double AngleApart(double a, double b)
{
    const double apart = std::fmod(std::fabs(a - b), 360.0);
    return std::min(apart, 360.0 - apart);
}

class AcquisitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_unit.Start());
        ASSERT_TRUE(m_unit.MapToComPort(kPort));
        auto link = std::make_unique<CCorvaneLink>();
        m_link = link.get();
        m_doc.SetUnitLink(std::move(link));
        m_link->SetPortName("COM5");
        CCorvaneLink::SetConnectionLostHandler([this](CCorvaneDoc&) { ++m_lost; });
    }
    void TearDown() override
    {
        m_doc.StopAcquisition();
        CCorvaneLink::SetConnectionLostHandler({});
    }

    // The probe goes round the calibration ring once in calibration mode,
    // which gives the accelerometer its range.
    void CalibrateAccelerometer()
    {
        m_unit.Configure(
            [](CorvaneModel& unit)
            {
                unit.SetProbeSpeed(600);
                unit.ResetProbe();
            });
        ASSERT_TRUE(m_link->StartAcquisition(true));
        m_doc.m_Accelerometer.Reset();
        m_doc.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
        const CAccelerometer& accelerometer = m_doc.m_Accelerometer;
        ASSERT_TRUE(WaitFor(
            [&]
            {
                return accelerometer.GetMaxX() - accelerometer.GetMinX() >= 2790 &&
                       accelerometer.GetMaxY() - accelerometer.GetMinY() >= 2790;
            },
            5000));
        EXPECT_TRUE(m_doc.StopAcquisition());
        ASSERT_TRUE(m_link->StartAcquisition(false));
        EXPECT_TRUE(m_link->IsAcquisitionEnabled());
    }

    // Records the whole cylinder the unit plays into the document.
    void RecordCylinder(int target)
    {
        m_unit.Configure([](CorvaneModel& unit) { unit.ResetProbe(); });
        m_link->SetCalibrationTarget(target);
        m_doc.StartAcquisition(ICorvaneUnitLink::kModeRecording);
        m_link->SetCalibrationTarget(target);
        const int threads =
            m_unit.Inspect([](const CorvaneModel& unit) { return unit.Cylinder().GetThreads(); });
        CAngularTrace& trace = target != 0 ? m_doc.m_CalibrationTrace : m_doc.m_InspectionTrace;
        ASSERT_TRUE(WaitFor(
            [&]
            {
                return trace.GetLastIndex() - trace.GetFirstIndex() >=
                       threads * CAngularTrace::kStepsPerTurn - 2;
            },
            10000));
        EXPECT_TRUE(m_doc.StopAcquisition());
    }

    // The calibration standard (one crack over seven threads) is recorded
    // and checked; the document then judges cylinders against it.
    void CalibrateWithStandard()
    {
        m_unit.Configure(
            [](CorvaneModel& unit)
            {
                unit.SetProbeSpeed(240);
                unit.SetStartAngle(90);
                unit.Cylinder().SetThreads(9);
                unit.Cylinder().SetBaseline(300);
                unit.Cylinder().AddCrack({100.0, 10.0, 600, 1, 7});
            });
        RecordCylinder(1);
        CCalibrationResult calibration;
        ASSERT_TRUE(m_doc.m_CalibrationTrace.CheckCalibrationStandard(calibration))
            << m_boxes.Last();
        m_doc.m_CalibrationResult.Copy(calibration);
        m_unit.Configure([](CorvaneModel& unit) { unit.Cylinder().ClearCracks(); });
    }

    // The same cylinder, started at several angles on streams with several
    // bases, shows its crack at the cylinder's angle less the base, and one
    // thread later when the probe passes the base before the crack (after
    // the accelerometer and the standard were calibrated).
    void FindTheCrackFromSeveralStartsAndBases()
    {
        constexpr double kCrackAngle = 200.0;
        constexpr double kCrackWidth = 10.0;
        m_unit.Configure(
            [](CorvaneModel& unit)
            {
                unit.Cylinder().SetThreads(8);
                unit.Cylinder().AddCrack({kCrackAngle, kCrackWidth, 500, 2, 5});
            });
        struct Case
        {
            double startAngle; // where the cylinder starts
            double baseAngle;  // where the probe stands as the stream starts
        };
        // The base never falls inside the crack, where its threads would be split.
        const Case cases[] = {{0, 0}, {90, 200}, {215, 100}, {300, 30}};
        for (const Case& test : cases)
        {
            SCOPED_TRACE(testing::Message()
                         << "start " << test.startAngle << ", base " << test.baseAngle);
            // The probe stands still at the base angle as the stream starts.
            m_unit.Configure(
                [&](CorvaneModel& unit)
                {
                    unit.SetProbeSpeed(0);
                    unit.SetStartAngle(test.baseAngle);
                    unit.ResetProbe();
                });
            m_doc.m_InspectionTrace.Clear();
            const auto streams = [&] {
                return m_unit.Inspect([](const CorvaneModel& unit)
                                      { return unit.StreamsStarted(); });
            };
            const int streamsBefore = streams();
            m_doc.StartAcquisition(ICorvaneUnitLink::kModeFollowing);
            const auto streamStart = [&] {
                return m_unit.Inspect([](const CorvaneModel& unit)
                                      { return unit.StreamStartAngle(); });
            };
            ASSERT_TRUE(
                WaitFor([&] { return streams() > streamsBefore && streamStart() >= 0; }, 10000));
            const double base = streamStart();
            EXPECT_NEAR(base, test.baseAngle, 0.01);

            // The probe goes back to the top of the cylinder, recording
            // starts there, then the probe turns through the cylinder.
            m_unit.Configure(
                [&](CorvaneModel& unit)
                {
                    unit.SetStartAngle(test.startAngle);
                    unit.ResetProbe();
                });
            const int standing =
                static_cast<int>(std::fmod(test.startAngle - base + 360.0, 360.0) * 4);
            ASSERT_TRUE(WaitFor(
                [&] { return AngleApart(m_link->GetLastPosition() / 4.0, standing / 4.0) < 1.0; },
                10000))
                << m_link->GetLastPosition();
            m_doc.StartAcquisition(ICorvaneUnitLink::kModeRecording);
            ASSERT_TRUE(WaitFor(
                [&] { return m_doc.m_InspectionTrace.GetLastAngle() != CAngularTrace::kNoAngle; },
                10000));
            m_unit.Configure([](CorvaneModel& unit) { unit.SetProbeSpeed(240); });
            const CAngularTrace& trace = m_doc.m_InspectionTrace;
            ASSERT_TRUE(WaitFor(
                [&] {
                    return trace.GetLastIndex() - trace.GetFirstIndex() >=
                           8 * CAngularTrace::kStepsPerTurn - 2;
                },
                30000));
            EXPECT_TRUE(m_doc.StopAcquisition());

            m_doc.m_InspectionTrace.FindIndications(FALSE, &m_doc.m_CalibrationResult, 0);
            ASSERT_EQ(m_doc.m_InspectionTrace.GroupIntoCracks(2), 1);
            const CDetectedCrack& crack = *m_doc.m_InspectionTrace.GetCracks().GetAt(0);
            const double expected = test.startAngle + kCrackAngle + kCrackWidth / 2 - base;
            EXPECT_LE(AngleApart(crack.m_position, expected), 5.0) << crack.m_position;
            // The recording's turn changes where the probe passes the base.
            const double baseInTurn = std::fmod(base - test.startAngle + 360.0, 360.0);
            const int later = baseInTurn > 0 && kCrackAngle > baseInTurn ? 1 : 0;
            EXPECT_EQ(crack.m_firstThread, 2 + later);
            EXPECT_EQ(crack.m_lastThread, 5 + later);
        }
        EXPECT_EQ(m_boxes.Count(), 0u);
        EXPECT_EQ(m_lost.load(), 0);
    }

    TemporaryUserSettings m_settings;
    ScriptedMessageBoxes m_boxes;
    CorvaneSimulator m_unit;
    CCorvaneDoc m_doc;
    CCorvaneLink* m_link = nullptr;
    std::atomic<int> m_lost{0};
};

} // namespace
