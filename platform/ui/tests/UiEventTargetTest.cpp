/*
 * Checks that posts made through CUiEventTarget from a worker wait until wx events are flushed and
 * then run on the UI thread in the order posted, that Detach drops posts already queued and makes
 * later Post calls return false, and that RunOnUiThreadAndWait from a worker blocks until the UI
 * thread runs the function, while on the UI thread it runs at once.
 */
#include "ui/UiEventTarget.h"
#include "ui/UiThread.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <thread>
#include <vector>

namespace
{

TEST(UiEventTargetTest, WorkerPostsRunOnTheUiThreadInOrder)
{
    wxFrame frame(nullptr, wxID_ANY, "target");
    CUiEventTarget target(&frame);
    std::vector<int> seen;
    std::vector<UINT> messages;
    bool allOnUiThread = true;
    target.SetMessageHandler(
        [&](UINT message, WPARAM wParam, LPARAM lParam)
        {
            allOnUiThread = allOnUiThread && IsUiThread();
            messages.push_back(message);
            seen.push_back(static_cast<int>(wParam + lParam));
        });
    std::thread worker(
        [copy = target]
        {
            for (int i = 0; i < 50; ++i)
                copy.PostMessage(0x1771, i, 0);
            copy.PostMessage(0x1772);
        });
    worker.join();
    // The worker has been joined, so all 51 posts are queued by now and none of them has run yet.
    EXPECT_TRUE(seen.empty()) << "nothing runs before the UI thread looks";
    FlushWxEvents();
    ASSERT_EQ(seen.size(), 51u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_EQ(messages.back(), 0x1772u);
    EXPECT_TRUE(allOnUiThread);
    target.Detach();
}

TEST(UiEventTargetTest, NothingReachesADetachedWindow)
{
    wxFrame frame(nullptr, wxID_ANY, "target");
    CUiEventTarget target(&frame);
    int runs = 0;
    ASSERT_TRUE(target.Post([&] { ++runs; }));
    // Queued before the window went, dropped all the same.
    target.Detach();
    EXPECT_FALSE(target.IsAttached());
    EXPECT_FALSE(target.Post([&] { ++runs; }));
    FlushWxEvents();
    EXPECT_EQ(runs, 0);
}

TEST(UiThreadTest, RunAndWaitFromAWorkerRunsOnTheUiThread)
{
    bool onUi = false;
    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            RunOnUiThreadAndWait([&] { onUi = IsUiThread(); });
            done = true;
        });
    // The worker blocks until the UI thread runs its function, so this thread keeps flushing
    // events for at most about 2 seconds (1000 rounds of 2 ms).
    for (int i = 0; i < 1000 && !done; ++i)
    {
        FlushWxEvents();
        wxMilliSleep(2);
    }
    worker.join();
    EXPECT_TRUE(onUi);
    // On the UI thread itself it runs at once.
    int direct = 0;
    RunOnUiThreadAndWait([&] { ++direct; });
    EXPECT_EQ(direct, 1);
}

} // namespace
