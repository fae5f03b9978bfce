#include "ui/WxTestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/dialog.h>

// A modal window that the test forgot to close fails that test and is
// cancelled, so the program goes on instead of waiting for ever.
TEST(ModalDeadline, AModalWindowNobodyClosesFailsTheTestAndIsCancelled)
{
    const int previous = SetModalDeadline(1);
    wxDialog dialog(nullptr, wxID_ANY, "Left open");
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = dialog.ShowModal(), "\"Left open\" was still open");
    EXPECT_EQ(result, wxID_CANCEL);
    SetModalDeadline(previous);
}
