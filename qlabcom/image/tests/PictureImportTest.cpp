#include "image/PictureImport.h"
#include "gdi/Dib.h"
#include "gdi/ImageFile.h"
#include "image/FileHelpers.h"
#include "image/testing/TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace testpictures;
namespace fs = std::filesystem;

namespace
{
class PictureImport : public ::testing::Test
{
protected:
    fs::path m_dir =
        fs::temp_directory_path() /
        ("corvane-import-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(m_dir); }
    void TearDown() override { fs::remove_all(m_dir); }
    CString Write(const char* name, const ImageBuffer& bytes)
    {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return CString(path.string().c_str());
    }
};

// A 4 x 3 picture, red on the left half, blue on the right.
CDib Sample()
{
    CDib dib;
    dib.Create(4, 3, 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            dib.SetPixel(x, y, x < 2 ? RGB(255, 0, 0) : RGB(0, 0, 255));
    return dib;
}
} // namespace

TEST(PictureImportCodes, ByExtensionAndContent)
{
    const struct
    {
        const char* name;
        int code;
    } names[] = {{"a.bmp", 0},         {"PHOTO.JPEG", 8}, {"photo.png", 9}, {"x.Gif", 3},
                 {"a.wmf", 6},         {"a.EMF", 7},      {"a.tif", 1},     {"noext", -1},
                 {"dir.jpg/file", -1}, {"a.txt", -1}};
    for (const auto& n : names)
        EXPECT_EQ(pictureimport::FormatFromExtension(n.name), n.code) << n.name;
    EXPECT_TRUE(pictureimport::IsJpegName("PHOTO.JPEG"));
    EXPECT_FALSE(pictureimport::IsJpegName("photo.png"));

    EXPECT_EQ(pictureimport::FormatFromContent(Make(1, 1, 24)), 0);
    EXPECT_EQ(pictureimport::FormatFromContent(dib::BuildPlaceableHeader(10, 10)), 6);
    EXPECT_EQ(pictureimport::FormatFromContent(ImageBuffer{1, 0, 0, 0, 9}), 7);
    std::vector<BYTE> jpeg;
    CString error;
    ASSERT_TRUE(CImageFile::Encode(Sample(), ImageFormat::Jpeg, jpeg, error));
    EXPECT_EQ(pictureimport::FormatFromContent(jpeg), 4);
    EXPECT_EQ(pictureimport::FormatFromContent(ImageBuffer{9, 9, 9, 9}), -1);
}

TEST_F(PictureImport, EachFormatBecomesABitmap)
{
    const struct
    {
        const char* name;
        ImageFormat format;
    } files[] = {{"s.bmp", ImageFormat::Bmp},
                 {"s.png", ImageFormat::Png},
                 {"s.gif", ImageFormat::Gif},
                 {"S.JPEG", ImageFormat::Jpeg}};
    for (const auto& f : files)
    {
        std::vector<BYTE> bytes;
        CString error;
        ASSERT_TRUE(CImageFile::Encode(Sample(), f.format, bytes, error)) << f.name;
        const ImageBuffer picture = pictureimport::ImportFile(Write(f.name, bytes), &error);
        ASSERT_FALSE(picture.empty()) << f.name << ": " << error.GetString();
        dib::Layout layout;
        ASSERT_TRUE(dib::ReadLayout(picture, layout)) << f.name;
        EXPECT_TRUE(dib::IsPlain(layout)) << f.name;
        EXPECT_EQ(layout.width, 4) << f.name;
        EXPECT_EQ(layout.height, 3) << f.name;
        const ImageBuffer wide = dib::ConvertTo24(picture);
        const unsigned left = Pixel24(wide, 0, 1);
        const unsigned right = Pixel24(wide, 3, 1);
        EXPECT_GT(left >> 16, 200u) << f.name;
        EXPECT_LT(left & 0xFF, 60u) << f.name;
        EXPECT_GT(right & 0xFF, 200u) << f.name;
    }
}

TEST_F(PictureImport, MetafilesAndFailures)
{
    // A metafile's copy is the picture, every byte of the file, also past
    // the size its header states.
    ImageBuffer wmf = dib::BuildPlaceableHeader(100, 50);
    wmf.resize(22 + 18 + 6, 0);
    Put32(&wmf[28], 9);
    wmf.back() = 0x5A;
    EXPECT_EQ(pictureimport::ImportFile(Write("a.wmf", wmf)), wmf);
    ImageBuffer emf = RedEmf();
    emf.insert(emf.end(), {1, 2, 3, 4});
    EXPECT_EQ(pictureimport::ImportFile(Write("a.emf", emf)), emf);

    CString error;
    // A plain metafile in a .wmf file: no picture and no message.
    EXPECT_TRUE(pictureimport::ImportFile(Write("plain.wmf", ImageBuffer(40, 1)), &error).empty());
    EXPECT_TRUE(error.IsEmpty());
    // An empty .emf: no picture, and a reason.
    EXPECT_TRUE(pictureimport::ImportFile(Write("empty.emf", {}), &error).empty());
    EXPECT_FALSE(error.IsEmpty());
    // No extension, or a TIFF's name on other data.
    EXPECT_TRUE(pictureimport::ImportFile(Write("noext", Make(1, 1, 24))).empty());
    EXPECT_TRUE(pictureimport::ImportFile(Write("a.tif", Make(1, 1, 24))).empty());
    // Damaged data under a picture's name.
    error.Empty();
    EXPECT_TRUE(pictureimport::ImportFile(Write("bad.png", ImageBuffer(30, 7)), &error).empty());
    EXPECT_FALSE(error.IsEmpty());
    ImageBuffer bad = Make(4, 4, 24);
    Put32(&bad[18], 100000);
    EXPECT_TRUE(pictureimport::ImportFile(Write("bad.bmp", bad)).empty());
    // 32-bit bitmaps are refused.
    EXPECT_TRUE(pictureimport::ImportFile(Write("deep.bmp", Make(2, 2, 32))).empty());
    EXPECT_TRUE(
        pictureimport::ImportFile(CString((m_dir / "missing.png").string().c_str())).empty());
}

// Data recognised by its first bytes is read by the reader of the code it
// is given, and a file written under that code's extension reads the same:
// a stored metafile must come back as the picture it was.
TEST_F(PictureImport, MetafilesRecognisedByContentReadBack)
{
    ImageBuffer placeable = dib::BuildPlaceableHeader(100, 50);
    placeable.resize(22 + 18 + 6, 0);
    Put32(&placeable[28], 9);
    const ImageBuffer enhanced = RedEmf();
    for (const ImageBuffer* data : {static_cast<const ImageBuffer*>(&placeable), &enhanced})
    {
        const int code = pictureimport::FormatFromContent(*data);
        ASSERT_TRUE(code == pictureimport::kWmf || code == pictureimport::kEmf);
        EXPECT_FALSE(pictureimport::ImportBytes(*data, code).empty()) << code;
        const CString name = code == pictureimport::kWmf ? "stored.wmf" : "stored.emf";
        EXPECT_FALSE(pictureimport::ImportFile(Write(name, *data)).empty()) << name;
    }
}

TEST(PictureImportBytes, JpegDecodesInMemory)
{
    std::vector<BYTE> jpeg;
    CString error;
    ASSERT_TRUE(CImageFile::Encode(Sample(), ImageFormat::Jpeg, jpeg, error));
    const ImageBuffer picture = pictureimport::ImportBytes(jpeg, pictureimport::kJpg, &error);
    ASSERT_FALSE(picture.empty()) << error.GetString();
    EXPECT_EQ(dib::PictureExtent(picture).cx, 4);
}

// A picture whose file name holds letters beyond ASCII opens by the name the
// program keeps: each reader, the bitmap's, the enhanced metafile's and the
// file helpers, finds the file.
TEST_F(PictureImport, ANameBeyondAsciiOpens)
{
    const ImageBuffer bitmap = Make(2, 2, 24);
    const ImageBuffer enhanced = RedEmf();
    for (const auto& [name, bytes] : {std::pair{"Flasche-\xC3\xA4-\xE2\x82\xAC.bmp", &bitmap},
                                      std::pair{"Flasche-\xC3\xA4-\xE2\x82\xAC.emf", &enhanced}})
    {
        Write(name, *bytes);
        // The name as the program keeps it: "\xE4" and "\x80" in its code page.
        const CString kept = CString::FromUtf8((m_dir / name).string());
        ASSERT_NE(kept.Find('\xE4'), -1);
        EXPECT_FALSE(pictureimport::ImportFile(kept).empty()) << name;
        ImageBuffer whole;
        EXPECT_TRUE(pictureimport::ReadWholeFile(kept, whole, nullptr)) << name;
        EXPECT_EQ(whole, *bytes);
        EXPECT_TRUE(filehelpers::FileExists(kept));
        EXPECT_EQ(filehelpers::GetFileLength(kept), static_cast<long long>(bytes->size()));
        EXPECT_TRUE(filehelpers::RemoveFileNoThrow(kept));
        EXPECT_FALSE(fs::exists(m_dir / name));
    }
}
