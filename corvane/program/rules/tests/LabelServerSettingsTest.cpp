#include "program/rules/LabelServerSettings.h"

#include <gtest/gtest.h>

namespace
{

// The program finds the label server the build placed beside it, wherever
// the tree keeps the program's folder.
TEST(LabelServerSettings, TheBuiltProgramFindsTheBuiltLabelServer)
{
    EXPECT_EQ(LabelServerSettings::FindShippedServerBeside(CORVANE_PROGRAM_BUILD_DIR),
              CString(CORVANE_BUILT_LABEL_SERVER));
    EXPECT_EQ(LabelServerSettings::FindShippedServerBeside("/nonexistent/bin"), CString());
}

} // namespace
