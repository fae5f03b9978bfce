/*
 * Exercises CGraphCapture, which draws a picture into an image of a given size and writes it as
 * PNG, BMP, JPEG or GIF. Written files are loaded back and compared with CaptureImage's in-memory
 * rendering of the same picture, with a colour tolerance for each format. Other tests check that
 * the format follows the extension when none is given, that failed captures leave an existing file
 * as it was, and that painter-driven captures draw the document's display on the background asked
 * for. They also cover a spiral that cannot be drawn off screen, and the default path under the
 * user's pictures folder as resolved from HOME, XDG_PICTURES_DIR and the user-dirs file.
 */
#include "graph/testing/PictureTools.h"

#include "document/CorvaneDoc.h"
#include "signal/FrequencySweepData.h"
#include "graph/GraphCapture.h"
#include "graph/GraphPainter.h"
#include "graph/SweepPlot.h"
#include "gdi/DC.h"
#include "gdi/Dib.h"
#include "gdi/ImageFile.h"
#include "gdi/Pen.h"
#include "registry/testing/TempConfigHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace graphtest;

namespace
{

constexpr COLORREF kPureRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

namespace fs = std::filesystem;

// mkdtemp creates a uniquely named folder under the temp directory. The destructor removes it with
// everything inside and ignores errors. If creation fails, the path is empty.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "corvane-capture-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the string's own buffer, so on success pattern holds the
        // created name.
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Root() const { return m_path; }

private:
    std::string m_path;
};

// A red bar, a blue box and a diagonal, for comparing pixels after a round
// trip.
void DrawTestPicture(CDC& dc, const CRect& rect)
{
    // On a 320 x 240 picture the red bar covers x 10..69, y 10..39 and the blue box x 250..299, y
    // 190..229; the round-trip checks at (60, 15) and (260, 225) fall inside these.
    dc.FillSolidRect(rect.left + 10, rect.top + 10, 60, 30, kPureRed);
    dc.FillSolidRect(rect.right - 70, rect.bottom - 50, 50, 40, kBlue);
    CPen pen(PS_SOLID, 3, kWhite);
    dc.SelectObject(&pen);
    dc.MoveTo(rect.left, rect.top);
    dc.LineTo(rect.right, rect.bottom);
    // The stock pen is selected back so the local pen is no longer selected when it is destroyed.
    dc.SelectStockObject(BLACK_PEN);
}

// Sets an environment variable, or unsets it when the value is null, for the object's lifetime. On
// destruction it restores the earlier value, or removes the variable again if it had none.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied into a string at once, because a later setenv may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

// Each of the three channels must differ by at most the tolerance. With 40, RGB(230, 10, 0) still
// counts as pure red.
bool Close(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

} // namespace

TEST(GraphCapture, EveryFormatRoundTrips)
{
    TempFolder folder;
    struct Case
    {
        const char* name;
        ImageFormat format;
        int tolerance;
    };
    // PNG and BMP must match exactly; JPEG is lossy and GIF uses a palette, so they get 40 and 8.
    for (const Case& c :
         {Case{"capture.png", ImageFormat::Png, 0}, Case{"capture.bmp", ImageFormat::Bmp, 0},
          Case{"capture.jpg", ImageFormat::Jpeg, 40}, Case{"capture.gif", ImageFormat::Gif, 8}})
    {
        for (const bool white : {false, true})
        {
            const CString path(folder.Path(c.name).c_str());
            CString error;
            ASSERT_TRUE(CGraphCapture::CaptureDisplay(path, 320, 240, c.format, white,
                                                      DrawTestPicture, &error))
                << c.name << ": " << error.GetString();
            // This is the reference image: the same picture rendered in memory without writing a
            // file.
            const auto expected = CGraphCapture::CaptureImage(320, 240, white, DrawTestPicture);
            const auto loaded = CImageFile::Load(path, error);
            ASSERT_TRUE(loaded) << c.name << ": " << error.GetString();
            std::ifstream file(path.GetString(), std::ios::binary);
            // The first 8 bytes hold the file's signature, which must match the format that was
            // asked for.
            BYTE head[8] = {};
            file.read(reinterpret_cast<char*>(head), sizeof head);
            EXPECT_EQ(CImageFile::DetectFormat(head, sizeof head), c.format) << c.name;
            ASSERT_EQ(loaded->GetWidth(), 320);
            ASSERT_EQ(loaded->GetHeight(), 240);
            // (5, 230) lies clear of the bar, the box and the diagonal, so it shows the
            // background.
            EXPECT_TRUE(Close(loaded->GetPixel(5, 230), white ? kWhite : kBlack, c.tolerance));
            EXPECT_TRUE(Close(loaded->GetPixel(60, 15), kPureRed, c.tolerance)) << c.name;
            EXPECT_TRUE(Close(loaded->GetPixel(260, 225), kBlue, c.tolerance)) << c.name;
            int differing = 0;
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 320; ++x)
                    differing +=
                        Close(loaded->GetPixel(x, y), expected->GetPixel(x, y), c.tolerance) ? 0
                                                                                             : 1;
            // JPEG blurs the edges of the diagonal a little.
            EXPECT_LE(differing, c.format == ImageFormat::Jpeg ? 2000 : 0) << c.name;
        }
    }
}

TEST(GraphCapture, TheFormatFollowsTheNameWhenNotGivenAndFailuresLeaveOldFilesWhole)
{
    TempFolder folder;
    const CString bmp(folder.Path("graph.BMP").c_str());
    CString error;
    // With Unknown, the format comes from the extension, here in upper case, and a BMP file starts
    // with "BM".
    ASSERT_TRUE(CGraphCapture::CaptureDisplay(bmp, 64, 48, ImageFormat::Unknown, true,
                                              DrawTestPicture, &error));
    std::ifstream file(bmp.GetString(), std::ios::binary);
    char magic[2] = {};
    file.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");

    // A folder that does not exist, an empty name, a size out of range.
    EXPECT_FALSE(CGraphCapture::CaptureDisplay(CString((folder.Root() + "/none/x.png").c_str()), 64,
                                               48, ImageFormat::Png, true, DrawTestPicture,
                                               &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(
        CGraphCapture::CaptureDisplay("", 64, 48, ImageFormat::Png, true, DrawTestPicture));
    // The size is recorded so the next two rejected captures can be shown not to touch the
    // existing file.
    const auto before = fs::file_size(bmp.GetString());
    EXPECT_FALSE(
        CGraphCapture::CaptureDisplay(bmp, 0, 48, ImageFormat::Bmp, true, DrawTestPicture, &error));
    // One pixel over kMaxSide is just past the accepted range.
    EXPECT_FALSE(CGraphCapture::CaptureDisplay(bmp, 64, CGraphCapture::kMaxSide + 1,
                                               ImageFormat::Bmp, true, DrawTestPicture, &error));
    EXPECT_EQ(fs::file_size(bmp.GetString()), before);
}

TEST(GraphCapture, ThePainterDrawsTheDocumentsDisplayOnTheBackgroundAsked)
{
    TempConfigHome config;
    TempFolder folder;
    CCorvaneDoc document;
    CFrequencySweepData& sweep = document.m_FrequencySweepData;
    for (int i = 0; i <= 100; ++i)
        sweep.m_amplitudes.Add(static_cast<DWORD>(200 + 12 * std::abs(i - 40)));
    sweep.m_nStartFrequency = 100000;
    sweep.m_nEndFrequency = 200000;
    // 0.01745 is about one degree in radians, so the readings trace a circle of radius 1500 around
    // 2048.
    for (int a = 0; a < 360; ++a)
        document.m_Accelerometer.AddReading(static_cast<WORD>(2048 + 1500 * std::cos(a * 0.01745)),
                                            static_cast<WORD>(2048 + 1500 * std::sin(a * 0.01745)));
    CGraphPainter painter;
    painter.SetDocument(&document);
    for (const int type : {3, 100, 110})
        for (const bool white : {false, true})
        {
            document.m_nDisplayType = type;
            CString name;
            name.Format("capture-%d-%s.png", type, white ? "white" : "black");
            const CString path(folder.Path(name.GetString()).c_str());
            CString error;
            ASSERT_TRUE(CGraphCapture::CaptureDisplay(painter, path, 400, 300, ImageFormat::Png,
                                                      white, &error))
                << error.GetString();
            // The capture must reset the painter's capture flag once it is done.
            EXPECT_FALSE(painter.m_bCapture);
            const auto loaded = CImageFile::Load(path, error);
            ASSERT_TRUE(loaded);
            EXPECT_EQ(loaded->GetWidth(), 400);
            const COLORREF background = white ? kWhite : kBlack;
            EXPECT_EQ(loaded->GetPixel(200, 1), background) << type;
            int green = 0;
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 400; ++x)
                    green += loaded->GetPixel(x, y) == RGB(0, 200, 0) ? 1 : 0;
            // The sweep's curve and the accelerometer's dots are green.
            if (type != 3)
            {
                // Display type 3 is left out of this count.
                EXPECT_GT(green, 100) << type;
            }
            // The bare name saves the picture relative to the working directory; the result is not
            // checked.
            CImageFile::Save(name, *loaded, ImageFormat::Png, error);
        }
}

// A spiral that cannot be rendered off screen is never a blank picture
// reported as written: the capture fails with the reason and writes no
// file (an older one stays).
TEST(GraphCapture, TheSpiralWithoutAnOffscreenContextWritesNoPicture)
{
    TempConfigHome config;
    TempFolder folder;
    CCorvaneDoc document;
    // No spiral drawer is set yet, so drawing it off screen is impossible.
    document.m_nDisplayType = CGraphPainter::kSpiral;
    CGraphPainter painter;
    painter.SetDocument(&document);
    const CString path(folder.Path("spiral.png").c_str());
    CString error;
    EXPECT_FALSE(
        CGraphCapture::CaptureDisplay(painter, path, 400, 300, ImageFormat::Png, false, &error));
    // The reason is wrapped as "The 3D display could not be drawn off screen: " plus the reason
    // plus a full stop.
    EXPECT_EQ(error, "The 3D display could not be drawn off screen: no off-screen renderer is "
                     "installed.");
    EXPECT_FALSE(fs::exists(path.GetString()));

    { std::ofstream(path.GetString()) << "older"; }
    // The drawer fails and supplies its own reason, which must appear in the error.
    painter.SetSpiralDrawer(
        [](CDC&, const CRect&, bool, CString* reason)
        {
            *reason = "No EGL display";
            return false;
        });
    EXPECT_FALSE(
        CGraphCapture::CaptureDisplay(painter, path, 400, 300, ImageFormat::Png, true, &error));
    EXPECT_EQ(error, "The 3D display could not be drawn off screen: No EGL display.");
    // The file still holds only the 5 bytes of "older", so the failed capture did not overwrite
    // it.
    EXPECT_EQ(fs::file_size(path.GetString()), 5u);

    // Drawn, it is written.
    painter.SetSpiralDrawer(
        [](CDC& dc, const CRect& rect, bool, CString*)
        {
            // Filling the rect counts as a successful draw, so this time the file is written.
            dc.FillSolidRect(&rect, RGB(0, 220, 0));
            return true;
        });
    EXPECT_TRUE(
        CGraphCapture::CaptureDisplay(painter, path, 400, 300, ImageFormat::Png, true, &error));
    EXPECT_GT(fs::file_size(path.GetString()), 5u);
}

TEST(GraphCapture, TheDefaultFileGoesToTheUsersPicturesFolder)
{
    TempFolder home;
    // HOME points at the temp folder and XDG_CONFIG_HOME is unset, so lookups use HOME/.config.
    ScopedEnv homeVariable("HOME", home.Root().c_str());
    ScopedEnv configHome("XDG_CONFIG_HOME", nullptr);
    {
        // The trailing slash is trimmed from the returned folder.
        ScopedEnv pictures("XDG_PICTURES_DIR", (home.Root() + "/Shots/").c_str());
        EXPECT_STREQ(CGraphCapture::GetPicturesFolder().GetString(),
                     (home.Root() + "/Shots").c_str());
        // GetDefaultCapturePath appends CorvaneGraph.png and also creates the folder.
        const CString path = CGraphCapture::GetDefaultCapturePath();
        EXPECT_STREQ(path.GetString(), (home.Root() + "/Shots/CorvaneGraph.png").c_str());
        // The folder is made, so the capture can be written there.
        EXPECT_TRUE(fs::is_directory(home.Root() + "/Shots"));
        EXPECT_TRUE(CGraphCapture::CaptureDisplay(path, CGraphCapture::kCommandWidth,
                                                  CGraphCapture::kCommandHeight, ImageFormat::Png,
                                                  false, DrawTestPicture));
    }
    ScopedEnv pictures("XDG_PICTURES_DIR", nullptr);
    // Without a configured folder: ~/Pictures.
    EXPECT_STREQ(CGraphCapture::GetPicturesFolder().GetString(),
                 (home.Root() + "/Pictures").c_str());
    // The user's own folder from the user-dirs file, as xdg-user-dir reads it.
    fs::create_directories(home.Root() + "/.config");
    // $HOME in the file is expanded by whatever reads it.
    std::ofstream(home.Root() + "/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // The user-dirs file is honoured only when xdg-user-dir is installed; otherwise the expected
    // result falls back to ~/Pictures.
    const bool haveTool = std::system("command -v xdg-user-dir >/dev/null 2>&1") == 0;
    EXPECT_STREQ(CGraphCapture::GetPicturesFolder().GetString(),
                 (home.Root() + (haveTool ? "/Bilder" : "/Pictures")).c_str());
}
