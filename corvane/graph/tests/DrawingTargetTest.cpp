/*
 * Checks the drawing targets the painter relies on. A memory context buffers drawing off screen
 * and copies it to its target only when it is destroyed, but draws straight onto a target marked
 * as printing. A trace snapshot copies an angular trace's index range, values and indications, so
 * reads through it match the trace, including reads out of range. The last test repeats capture
 * drawing of several display types while a second thread keeps appending samples to the same
 * trace.
 */
#include "graph/testing/GraphTestSupport.h"

#include "graph/GraphPainter.h"
#include "graph/MemoryDC.h"
#include "graph/TraceSnapshot.h"
#include "gdi/Brush.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace graphtest;

TEST(MemoryDC, DrawsOffScreenAndShowsThePictureInOneCopy)
{
    CImageDC target(100, 80, RGB(0, 0, 0));
    {
        // The copy to the target happens when this scope ends and the context is destroyed, so the
        // checks after the block depend on that destruction.
        CMemoryDC memory(&target);
        EXPECT_TRUE(memory.IsMemoryDC());
        memory.FillSolidRect(10, 10, 20, 20, RGB(255, 0, 0));
        // Nothing reaches the target before the copy.
        EXPECT_EQ(target.GetDevicePixel(15, 15), RGB(0, 0, 0));
    }
    EXPECT_EQ(target.GetDevicePixel(15, 15), RGB(255, 0, 0));
    EXPECT_EQ(target.GetDevicePixel(35, 35), RGB(0, 0, 0));
}

TEST(MemoryDC, DrawsStraightOntoAPrintingTarget)
{
    CImageDC page(100, 80, RGB(255, 255, 255));
    // A printing target makes the memory context draw through the page's own handle instead of a
    // buffer, which is why IsMemoryDC is false below.
    page.m_bPrinting = TRUE;
    {
        CMemoryDC memory(&page);
        EXPECT_FALSE(memory.IsMemoryDC());
        EXPECT_TRUE(memory.IsPrinting());
        memory.FillSolidRect(10, 10, 20, 20, RGB(0, 0, 255));
        // Flush is called so the fill is on the page before it is read, while the context still
        // exists.
        memory.Flush();
        EXPECT_EQ(page.GetDevicePixel(15, 15), RGB(0, 0, 255));
    }
    // The borrowed handle stays the page's.
    EXPECT_TRUE(page.IsValid());
    EXPECT_EQ(page.GetDevicePixel(15, 15), RGB(0, 0, 255));
}

TEST(TraceSnapshot, CopiesTheWrittenStretchAndItsIndications)
{
    GraphFixture fixture;
    fixture.FillSyntheticInspection(3);
    CTraceSnapshot snapshot;
    snapshot.Take(fixture.Doc().m_InspectionTrace);
    const CAngularTrace& trace = fixture.Doc().m_InspectionTrace;
    EXPECT_EQ(snapshot.GetFirstIndex(), trace.GetFirstIndex());
    EXPECT_EQ(snapshot.GetLastIndex(), trace.GetLastIndex());
    // These are indices just outside both ends, a negative one and a very large one, so the
    // snapshot must agree with the trace outside its range and not only inside it.
    for (int index : {trace.GetFirstIndex() - 1, trace.GetFirstIndex(), trace.GetFirstIndex() + 777,
                      trace.GetLastIndex(), trace.GetLastIndex() + 1, -5, 1 << 30})
        EXPECT_EQ(snapshot.GetValue(index), trace.GetValue(index)) << index;
    // The two-argument form takes a turn and a step; steps of 1440 and -1 are rejected and read
    // -1.
    EXPECT_EQ(snapshot.GetValue(1, 1440), -1);
    EXPECT_EQ(snapshot.GetValue(1, -1), -1);
    EXPECT_EQ(snapshot.GetValue(1, 5), trace.GetValue(GraphFixture::IndexOf(1, 5)));
    EXPECT_EQ(snapshot.GetValue(-1000, 5), -1);
    ASSERT_EQ(snapshot.GetIndications().size(), 1u);
    int turn = 0;
    int step = 0;
    // SplitIndex turns a flat index back into turn and step; the one indication that
    // FillSyntheticInspection(3) makes peaks in turn 3 at kCrackStep.
    snapshot.SplitIndex(snapshot.GetIndications()[0].m_peakIndex, turn, step);
    EXPECT_EQ(turn, 3);
    EXPECT_EQ(step, kCrackStep);
    // A negative turn must round-trip through IndexOf and SplitIndex as well.
    snapshot.SplitIndex(GraphFixture::IndexOf(-2, 3), turn, step);
    EXPECT_EQ(turn, -2);
    EXPECT_EQ(step, 3);
}

TEST(TraceSnapshot, EmptyTraceHasNoSamples)
{
    GraphFixture fixture;
    CTraceSnapshot snapshot;
    snapshot.Take(fixture.Doc().m_InspectionTrace);
    EXPECT_FALSE(snapshot.HasSamples());
    EXPECT_EQ(snapshot.GetValue(snapshot.GetFirstIndex()), -1);
    // A default-constructed trace has no storage; taking it must still leave the snapshot empty.
    CAngularTrace unallocated;
    snapshot.Take(unallocated);
    EXPECT_FALSE(snapshot.HasSamples());
}

// The acquisition thread adds samples while the view repaints: every
// display draws while samples arrive, and each picture is of one moment.
TEST(TraceSnapshot, DrawingWhileSamplesArrive)
{
    GraphFixture fixture;
    CGraphPainter painter;
    painter.SetDocument(&fixture.Doc());
    std::atomic<bool> stop{false};
    std::thread writer(
        [&]
        {
            CAngularTrace& trace = fixture.Doc().m_InspectionTrace;
            int angle = 0;
            while (!stop.load())
            {
                trace.AddSample(static_cast<WORD>(300 + angle % 200), angle);
                // The angle advances by 3 and wraps within kSteps, so the writer cycles through
                // turns without stopping.
                angle = (angle + 3) % kSteps;
            }
        });
    CImageDC dc(640, 480, RGB(0, 0, 0));
    for (int round = 0; round < 20; ++round)
        for (int type : {1, 2, 3, 5})
        {
            fixture.Doc().m_nDisplayType = type;
            // Each draw reads the trace while the writer appends to it.
            painter.DrawCaptureDisplay(dc, CRect(0, 0, 640, 480), false);
        }
    // The flag must be set before join, or the writer's loop never ends.
    stop = true;
    writer.join();
    // This confirms the writer really added samples while the drawing ran.
    EXPECT_GT(fixture.Doc().m_InspectionTrace.GetLastIndex(),
              fixture.Doc().m_InspectionTrace.GetFirstIndex());
}
