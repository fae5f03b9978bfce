/*
 * Tests a set of platform helpers: MulDiv's rounding and overflow result, and the scripted
 * message-box handler that records every box and answers from a queue. It also checks exception
 * reporting through that handler and both the fake and the real tick clocks.
 */
#include "base/Exception.h"
#include "base/MessageBox.h"
#include "base/ScriptedMessageBoxes.h"
#include "base/SteadyClock.h"
#include "base/WinTypes.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

TEST(MulDiv, RoundsHalfAwayFromZeroAndReportsOverflow)
{
    struct Case
    {
        // Each case computes a times b divided by c. For 10 * 3 / 4 = 7.5 the result rounds away
        // from zero to 8, and 3 * 1 / -2 = -1.5 becomes -2. A zero divisor or a quotient past the
        // int range yields -1.
        int a, b, c, expected;
    } cases[] = {
        {1, 1, 2, 1},       {-1, 1, 2, -1},     {1, -1, 2, -1},   {3, 1, -2, -2},
        {10, 3, 4, 8},      {10, 1, 4, 3},      {7, 1, 3, 2},     {0, 5, 7, 0},
        {5, 7, 0, -1},      {INT_MAX, 2, 1, -1}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, 1, 1, INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(MessageBoxes, ScriptedHandlerRecordsAndAnswers)
{
    ScriptedMessageBoxes boxes;
    boxes.Script({IDNO});
    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNO), IDNO);
    // With the script used up, the default button answers.
    EXPECT_EQ(AfxMessageBox("Again?", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // With no script left and no default-button flag, the first button, IDRETRY, answers.
    EXPECT_EQ(AfxMessageBox("Retry?", MB_RETRYCANCEL), IDRETRY);
    std::thread worker([] { AfxMessageBox("from a worker"); });
    worker.join();
    const auto texts = boxes.Texts();
    // Four boxes were recorded, the worker's among them, so boxes shown from other threads are
    // recorded too.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Save changes?");
    EXPECT_EQ(texts[3], "from a worker");
    EXPECT_EQ(boxes.All()[0].caption, "Corvane");
}

TEST(MessageBoxes, ExceptionReportsItsText)
{
    struct Failure : CException
    {
        bool GetErrorMessage(CString& m) const override
        {
            m = "Disk full.";
            return true;
        }
    };
    ScriptedMessageBoxes boxes;
    Failure().ReportError();
    EXPECT_EQ(boxes.Last(), "Disk full.");
    EXPECT_STREQ(Failure().what(), "Disk full.");
}

TEST(SteadyClock, FakeClockMovesOnlyWhenTold)
{
    ScopedFakeClock clock(5000);
    EXPECT_EQ(GetTickCount(), 5000u);
    // Under the fake clock, Sleep does not wait but moves the tick count forward by 250. Advance
    // then adds 1000 more.
    Sleep(250);
    EXPECT_EQ(GetTickCount(), 5250u);
    clock.Advance(1000);
    EXPECT_EQ(GetTickCount64(), 6250);
}

TEST(SteadyClock, SystemClockMeasuresElapsedTime)
{
    const auto start = GetTickCount64();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(GetTickCount64() - start, 19);
}
