// The calibration label with its four pictures put in from files of each
// format, exported as a picture: every picture shows. The exported file is
// kept beside the test as "calibration-pictures.bmp" to be looked at.

#include "server/testing/ServerTestSupport.h"

#include "gdi/Dib.h"
#include "gdi/ImageFile.h"

#include <filesystem>
#include <fstream>

using namespace servertest;

namespace
{
class LabelPictures : public ServerTest
{
protected:
    // A picture of one colour with a white diagonal, in the given format.
    std::string Picture(const char* name, ImageFormat format, COLORREF colour)
    {
        CDib dib;
        dib.Create(64, 48, 24);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                dib.SetPixel(x, y, std::abs(x - y * 4 / 3) < 3 ? RGB(255, 255, 255) : colour);
        std::vector<BYTE> bytes;
        CString error;
        EXPECT_TRUE(CImageFile::Encode(dib, format, bytes, error)) << error.GetString();
        WriteFile(Path(name), bytes);
        return Path(name);
    }
};

bool Near(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) < 40 &&
           std::abs(GetGValue(a) - GetGValue(b)) < 40 && std::abs(GetBValue(a) - GetBValue(b)) < 40;
}
} // namespace

TEST_F(LabelPictures, EveryFormatPrintsOnTheCalibrationLabel)
{
    CTlDoc document;
    std::ifstream description(TEMPLATE_FOLDER "CalibrationLabel.txt");
    CString error;
    ASSERT_TRUE(LabelTemplate::Build(description, document, error)) << error.GetString();
    const struct
    {
        const char* name;
        ImageFormat format;
        COLORREF colour;
    } pictures[] = {{"logo.bmp", ImageFormat::Bmp, RGB(200, 0, 0)},
                    {"trace.png", ImageFormat::Png, RGB(0, 160, 0)},
                    {"accel.jpg", ImageFormat::Jpeg, RGB(0, 0, 200)},
                    {"sweep.gif", ImageFormat::Gif, RGB(230, 200, 0)}};
    for (int i = 0; i < 4; ++i)
    {
        const auto& p = pictures[i];
        ASSERT_TRUE(document.ReplaceImageFile(i, Picture(p.name, p.format, p.colour).c_str(), 0))
            << p.name << ": " << document.GetLastError().GetString();
    }
    // A file that is no picture changes nothing and says why.
    WriteFile(Path("broken.png"), {'n', 'o'});
    EXPECT_FALSE(document.ReplaceImageFile(1, Path("broken.png").c_str(), 0));
    EXPECT_FALSE(document.GetLastError().IsEmpty());

    ASSERT_TRUE(document.Export(2, Path("label.bmp").c_str(), 100))
        << document.GetLastError().GetString();
    std::filesystem::copy_file(Path("label.bmp"), "calibration-pictures.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    std::unique_ptr<CDib> png = CImageFile::Load(Path("label.bmp").c_str(), error);
    ASSERT_NE(png, nullptr) << error.GetString();
    for (const auto& p : pictures)
    {
        int count = 0;
        for (int y = 0; y < png->GetHeight(); ++y)
            for (int x = 0; x < png->GetWidth(); ++x)
                count += Near(png->GetPixel(x, y), p.colour);
        // Each picture covers at least a few hundred pixels at 100 dpi.
        EXPECT_GT(count, 300) << p.name;
    }
}
