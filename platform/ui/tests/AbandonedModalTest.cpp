#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <chrono>

namespace
{

// A script that returns before it ends its window (here on purpose, as a
// failed ASSERT would) must not leave the test program waiting forever.
TEST(AbandonedModal, AWindowLeftOpenByItsScriptFailsTheTestAndIsClosed)
{
    SetAbandonedModalTime(std::chrono::milliseconds(300));
    wxDialog dialog(nullptr, wxID_ANY, "Left open");
    bool scriptRan = false;
    int result = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            CallAfterModal([&] { scriptRan = true; });
            result = dialog.ShowModal();
        },
        "\"Left open\" was still open");
    SetAbandonedModalTime(std::chrono::seconds(240));
    EXPECT_TRUE(scriptRan);
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST(AbandonedModal, AWindowItsScriptEndsIsLeftAlone)
{
    SetAbandonedModalTime(std::chrono::milliseconds(300));
    wxDialog dialog(nullptr, wxID_ANY, "Ended");
    CallAfterModal([&] { dialog.EndModal(wxID_OK); });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    SetAbandonedModalTime(std::chrono::seconds(240));
}

} // namespace
