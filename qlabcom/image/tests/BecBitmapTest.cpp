/*
 * Tests for loading numbered bitmaps from a library folder: each test points the folder at its own
 * temporary directory, writes files named by number with a .bmp suffix, and checks what
 * LoadBecBitmap gives. Colour files load at their own depth, numbers from 560 come out black and
 * white, and damaged, missing or folderless loads return false and leave the passed bitmap on its
 * old handle.
 */
#include "image/BecBitmap.h"
#include "image/testing/TestPictures.h"

#include "gdi/Bitmap.h"
#include "gdi/Dib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testpictures;

namespace
{
class BecBitmapTest : public ::testing::Test
{
protected:
    // The test name and process id make the folder distinct for each test and each test run.
    fs::path m_dir = fs::temp_directory_path() /
                     ("corvane-becdata-" +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                      std::to_string(::getpid()));

    void SetUp() override
    {
        fs::create_directories(m_dir);
        becbitmap::LibraryFolder() = m_dir.string().c_str();
    }
    void TearDown() override
    {
        // Emptying the folder after each test means no later test inherits a library; the last
        // test checks that an empty folder makes the load fail.
        becbitmap::LibraryFolder().Empty();
        fs::remove_all(m_dir);
    }

    void Write(UINT id, const ImageBuffer& bytes)
    {
        std::ofstream out(m_dir / (std::to_string(id) + ".bmp"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // The resource form: the bitmap file without its 14-byte header.
    static ImageBuffer Resource(const ImageBuffer& file)
    {
        return ImageBuffer(file.begin() + dib::kFileHeaderSize, file.end());
    }
};

// A 2 x 1 8-bit picture: a dark red pixel and a light yellow one.
ImageBuffer TwoColours()
{
    // Table entries are blue, green, red order, so {0, 0, 100} is RGB(100, 0, 0) and {150, 240,
    // 250} is RGB(250, 240, 150).
    ImageBuffer picture = Make(2, 1, 8, {{0, 0, 100, 0}, {150, 240, 250, 0}}, 2);
    // The pixels start at 54 plus the 8 table bytes; setting the second byte makes pixel 1 use
    // entry 1, while pixel 0 stays on entry 0.
    picture[54 + 8 + 1] = 1;
    return picture;
}
} // namespace

TEST_F(BecBitmapTest, ColourBitmapsLoadAsDibSectionsOfTheirDepth)
{
    Write(300, Resource(TwoColours()));
    CBitmap bitmap;
    ASSERT_TRUE(LoadBecBitmap(bitmap, 300));
    const auto dib = bitmap.ToDib();
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetBitCount(), 8);
    EXPECT_EQ(dib->GetWidth(), 2);
    EXPECT_EQ(dib->GetPixel(0, 0), RGB(100, 0, 0));
    EXPECT_EQ(dib->GetPixel(1, 0), RGB(250, 240, 150));
}

TEST_F(BecBitmapTest, NumbersFrom560LoadAsBlackAndWhite)
{
    // A whole bitmap file is taken as well as the resource form.
    Write(560, TwoColours());
    CBitmap bitmap;
    ASSERT_TRUE(LoadBecBitmap(bitmap, 560));
    BITMAP info{};
    bitmap.GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    const auto dib = bitmap.ToDib();
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(dib->GetPixel(1, 0), RGB(255, 255, 255));
}

TEST_F(BecBitmapTest, MissingOrDamagedBitmapsLeaveTheObjectAsItWas)
{
    ImageBuffer cut = Resource(TwoColours());
    cut.resize(cut.size() - 3); // rows cut short
    Write(301, cut);
    Write(302, ImageBuffer(10, 0x42));

    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(3, 3, 1, 1, nullptr));
    const HGDIOBJ before = bitmap.GetSafeHandle();
    for (const UINT id : {301u, 302u, 303u})
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(LoadBecBitmap(bitmap, id));
        // A failed load must keep the handle created before the loop.
        EXPECT_EQ(bitmap.GetSafeHandle(), before);
    }
    becbitmap::LibraryFolder().Empty();
    Write(300, Resource(TwoColours()));
    EXPECT_FALSE(LoadBecBitmap(bitmap, 300)); // no library installed
}
