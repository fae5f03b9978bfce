#include "document/ApplicationPaths.h"

#include "signal/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using ApplicationPaths::FindProgramLayout;

std::string MakeFolder(const TempFolder& root, const std::string& path)
{
    std::filesystem::create_directories(root.Path(path));
    return root.Path(path);
}

// The program finds its files from its own folder: an installed tree under
// any prefix, or the build tree it was built in; elsewhere nothing.
TEST(ApplicationPaths, ProgramFolderLeadsToTheInstalledOrTheBuildLayout)
{
    TempFolder root;
    const std::string installedBin = MakeFolder(root, "prefix/bin");
    MakeFolder(root, "prefix/share/corvane");
    const auto installed = FindProgramLayout(installedBin);
    EXPECT_EQ(installed.share, root.Path("prefix/share/corvane"));
    EXPECT_EQ(installed.gstPlugins.rfind(root.Path("prefix/lib"), 0), 0u) << installed.gstPlugins;
    EXPECT_TRUE(installed.gstPlugins.ends_with("/gstreamer-1.0")) << installed.gstPlugins;
    EXPECT_EQ(installed.libraries.rfind(root.Path("prefix/lib"), 0), 0u) << installed.libraries;
    EXPECT_TRUE(installed.libraries.ends_with("/corvane")) << installed.libraries;

    const std::string buildProgram = MakeFolder(root, "build/corvane/program");
    MakeFolder(root, "build/share/corvane");
    const auto built = FindProgramLayout(buildProgram);
    EXPECT_EQ(built.share, root.Path("build/share/corvane"));
    EXPECT_EQ(built.gstPlugins, root.Path("build/gst-plugins"));
    EXPECT_EQ(built.libraries, root.Path("build/tldevcap"));

    const auto nowhere = FindProgramLayout(MakeFolder(root, "elsewhere/bin"));
    EXPECT_EQ(nowhere.share, "");
    EXPECT_EQ(FindProgramLayout("").share, "");
}

} // namespace
