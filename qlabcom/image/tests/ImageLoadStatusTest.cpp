#include "image/ImageLoadStatus.h"
#include "base/ScriptedMessageBoxes.h"
#include "gdi/Dib.h"
#include "gdi/ImageFile.h"
#include "image/testing/TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace testpictures;
namespace fs = std::filesystem;

namespace
{
// What a progress window was told, kept after the import destroyed it.
struct ProgressLog
{
    int made = 0;
    int destroyed = 0;
    CString first;
    CString second;
    std::vector<int> steps;
};

class LoggedProgress : public IImportProgress
{
public:
    explicit LoggedProgress(ProgressLog& log) : m_log(log) { ++m_log.made; }
    ~LoggedProgress() override { ++m_log.destroyed; }
    void SetTexts(const CString& first, const CString& second) override
    {
        m_log.first = first;
        m_log.second = second;
    }
    void SetProgress(int percent) override { m_log.steps.push_back(percent); }

private:
    ProgressLog& m_log;
};

class ImageLoadStatusTest : public ::testing::Test
{
protected:
    fs::path m_dir = fs::temp_directory_path() /
                     ("corvane-loadstatus-" +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                      std::to_string(::getpid()));
    ProgressLog m_log;
    CImageLoadStatus::ProgressMaker m_previous;

    void SetUp() override
    {
        fs::create_directories(m_dir);
        m_previous = CImageLoadStatus::SetProgressMaker(
            [this] { return std::make_unique<LoggedProgress>(m_log); });
    }
    void TearDown() override
    {
        CImageLoadStatus::SetProgressMaker(std::move(m_previous));
        fs::remove_all(m_dir);
    }
    CString Write(const char* name, const std::vector<BYTE>& bytes)
    {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return CString(path.string().c_str());
    }
    static std::vector<BYTE> Jpeg()
    {
        CDib dib;
        dib.Create(4, 3, 24);
        std::vector<BYTE> bytes;
        CString error;
        EXPECT_TRUE(CImageFile::Encode(dib, ImageFormat::Jpeg, bytes, error));
        return bytes;
    }
};
} // namespace

TEST_F(ImageLoadStatusTest, OnlyJpegFilesLoadUnderTheProgressWindow)
{
    // The window names what is happening and the file without its folder,
    // is filled to the end, and is gone when the import returns.
    CImageLoadStatus jpeg(Write("PHOTO.JPEG", Jpeg()), true);
    EXPECT_EQ(jpeg.GetCode(), 8);
    EXPECT_FALSE(jpeg.Import(true).empty());
    EXPECT_EQ(m_log.made, 1);
    EXPECT_EQ(m_log.destroyed, 1);
    EXPECT_EQ(m_log.first, importstrings::Load(importstrings::kLoading));
    EXPECT_FALSE(m_log.first.IsEmpty());
    EXPECT_EQ(m_log.second, "PHOTO.JPEG");
    ASSERT_FALSE(m_log.steps.empty());
    EXPECT_EQ(m_log.steps.back(), 100);

    // Not wanted, or not a JPEG file: no window.
    EXPECT_FALSE(CImageLoadStatus(Write("b.jpg", Jpeg()), true).Import(false).empty());
    EXPECT_FALSE(CImageLoadStatus(Write("photo.bmp", Make(2, 2, 24)), true).Import(true).empty());
    EXPECT_EQ(m_log.made, 1);
}

TEST_F(ImageLoadStatusTest, NoWindowWithoutAMaker)
{
    // The hidden server installs no maker: the picture still loads.
    CImageLoadStatus::SetProgressMaker({});
    EXPECT_FALSE(CImageLoadStatus(Write("a.jpg", Jpeg()), true).Import(true).empty());
    EXPECT_EQ(m_log.made, 0);
}

TEST_F(ImageLoadStatusTest, MetafileFailuresAndTheirMessages)
{
    ScriptedMessageBoxes boxes;
    const struct
    {
        const char* name;
        std::vector<BYTE> bytes;
        bool showMessages;
        std::size_t boxesShown;
    } cases[] = {
        // An empty metafile file cannot be read: a box with the exclamation icon.
        {"empty.emf", {}, true, 1},
        // The same without messages wanted: silent.
        {"quiet.emf", {}, false, 0},
        // A plain metafile without the placeable key: nothing, silently.
        {"plain.wmf", std::vector<BYTE>(40, 1), true, 0},
        // A file without an extension: nothing.
        {"noext", Make(1, 1, 24), true, 0},
    };
    for (const auto& c : cases)
    {
        boxes.Clear();
        CString error;
        CImageLoadStatus status(Write(c.name, c.bytes), c.showMessages);
        EXPECT_TRUE(status.Import(true, &error).empty()) << c.name;
        EXPECT_EQ(boxes.Count(), c.boxesShown) << c.name;
        if (c.boxesShown > 0)
        {
            EXPECT_EQ(boxes.Last(), importstrings::Load(importstrings::kCannotRead));
            EXPECT_NE(boxes.All().back().type & MB_ICONEXCLAMATION, 0u);
        }
    }
    EXPECT_EQ(m_log.made, 0);
}
