/*
 * Checks the path helpers that join and split names, the temp-folder and whole-file helpers, and
 * the metafile loader. Temporary folders are named with the process id so that parallel runs do
 * not collide, and each test removes its folder at the end.
 */
#include "image/FileHelpers.h"
#include "image/MetaFileLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace filehelpers;

TEST(FileHelpers, PathsAreJoinedAndSplitWithinTheirLength)
{
    // One row per join: the folder, the name and the extension given to JoinPath, and the path it
    // must produce.
    struct Case
    {
        const char* folder;
        const char* name;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {"/tmp", "label", "lbl", "/tmp/label.lbl"},
        {"/tmp/", "label.txt", "lbl", "/tmp/label.lbl"}, // the extension replaces the name's
        {"", "label", "", "label"},
        {"C:\\Labels\\", "a", "bmp", "C:\\Labels\\a.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(JoinPath(c.folder, c.name, c.extension).GetString(), c.expected);
    // A long name is cut so that the extension still fits in 259 characters.
    const CString joined = JoinPath("/labels", CString('x', 400), "lbl");
    EXPECT_EQ(joined.GetLength(), kMaxPath - 1);
    EXPECT_STREQ(joined.Right(4).GetString(), ".lbl");

    EXPECT_STREQ(FileNamePart("C:\\dir/sub\\name.ext").GetString(), "name.ext");
    // A drive-style prefix ending in a colon is dropped along with any folders.
    EXPECT_STREQ(FileNamePart("A:name").GetString(), "name");
    // Only the last dot of the file name counts, so the dot in the folder name "a.b" is ignored
    // and "/a.b/name" has no extension.
    EXPECT_STREQ(ExtensionPart("/a.b/name.tar.gz").GetString(), "gz");
    EXPECT_STREQ(ExtensionPart("/a.b/name").GetString(), "");
    EXPECT_STREQ(TitlePart("/a/name.tar.gz").GetString(), "name.tar");
    EXPECT_STREQ(AfterColon("a:b:c").GetString(), "c");
}

TEST(FileHelpers, WholeFilesIn)
{
    // A temporary folder whose name holds a letter beyond ASCII: the
    // program keeps it in its code page and finds it on disk again.
    const std::string folder =
        "/tmp/labelserver-filehelpers-\xC3\xA4-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    // TMPDIR is given with a trailing slash, yet GetTempFolder is expected to return the folder
    // without it.
    setenv("TMPDIR", (folder + "/").c_str(), 1);
    EXPECT_EQ(GetTempFolder(), CString::FromUtf8(folder));
    const CString path = MakeTempFilePath("data.bin");
    EXPECT_EQ(path, CString::FromUtf8(folder + "/data.bin"));
    const BYTE bytes[] = {1, 2, 3, 4, 5};
    std::ofstream(folder + "/data.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(GetFileLength(path), 5);
    const auto read = ReadWholeFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, std::vector<BYTE>(bytes, bytes + 5));
    EXPECT_TRUE(RemoveFileNoThrow(path));
    // A second removal finds no file and reports false.
    EXPECT_FALSE(RemoveFileNoThrow(path));
    EXPECT_FALSE(ReadWholeFile(path));
    // A missing file reads as length 0.
    EXPECT_EQ(GetFileLength(path), 0);
    // TMPDIR is cleared before the folder is deleted so that later tests do not use it.
    unsetenv("TMPDIR");
    std::filesystem::remove_all(folder);
}

TEST(MetaFileLoader, OnlyAMemoryMetafileIsAPicture)
{
    const std::string folder = "/tmp/labelserver-metafile-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, std::vector<BYTE> bytes)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return CString(path.c_str());
    };
    CMetaFileLoader loader;
    EXPECT_FALSE(loader.Load(write("empty.emf", {})));
    EXPECT_EQ(loader.GetMessage(), CMetaFileLoader::kMessageUnreadable);
    EXPECT_FALSE(loader.Load((folder + "/missing.emf").c_str()));
    EXPECT_EQ(loader.GetMessage(), CMetaFileLoader::kMessageUnreadable);
    EXPECT_FALSE(loader.Load(write("other.emf", {2, 0, 9, 9})));
    // Bytes that are not a memory metafile are refused silently with message 0, unlike an empty or
    // missing file.
    EXPECT_EQ(loader.GetMessage(), 0);
    // A file starting with bytes 1, 0, 0, 0 is accepted, and its bytes come back whole as the
    // picture.
    ASSERT_TRUE(loader.Load(write("memory.emf", {1, 0, 0, 0, 7, 7})));
    EXPECT_EQ(loader.GetPicture(), (std::vector<BYTE>{1, 0, 0, 0, 7, 7}));
    EXPECT_EQ(loader.GetProgress(), 100);
    std::filesystem::remove_all(folder);
}
