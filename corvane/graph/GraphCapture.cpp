/*
 * Renders a drawing into an off-screen picture, saves it as an image file, and finds where
 * captures go by default. Capture checks the path and size, picks the format, has CaptureImage
 * draw on a blank white or black image DC, and saves through CImageFile only when the drawing
 * succeeded. Both CaptureDisplay overloads wrap their drawer into the checked form that Capture
 * takes. GetPicturesFolder tries XDG_PICTURES_DIR, then the xdg-user-dir tool, then Pictures under
 * the home folder.
 */
#include "graph/GraphCapture.h"

#include "graph/GraphConstants.h"
#include "graph/GraphPainter.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

using graphdraw::kBlack;
using graphdraw::kWhite;

std::string HomeFolder()
{
    // HOME is used when it is set and not empty, then the home folder from the password entry,
    // then /tmp.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/tmp";
}

std::string TrimTrailingSlashes(std::string path)
{
    // A lone slash stays: /home/a// becomes /home/a, and / stays /.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// What `xdg-user-dir PICTURES` answers; empty when the tool is missing or
// has no folder of its own for pictures (it then answers the home folder).
std::string AskXdgUserDir(const std::string& home)
{
    FILE* pipe = ::popen("xdg-user-dir PICTURES 2>/dev/null", "r");
    if (pipe == nullptr)
        return {};
    std::string answer;
    char buffer[512];
    // The output is read to its end, in pieces of up to 511 characters, before the pipe is closed.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        answer += buffer;
    ::pclose(pipe);
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
        answer.pop_back();
    answer = TrimTrailingSlashes(answer);
    // A relative answer, or the home folder itself, means there is no pictures folder of its own.
    if (answer.empty() || answer.front() != '/' || answer == TrimTrailingSlashes(home))
        return {};
    return answer;
}

bool MakeFolders(const std::string& path)
{
    // Each prefix is created in turn, starting past the leading slash: /a/b/c makes /a, /a/b and
    // /a/b/c, and a folder that already exists is passed over.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

void SetError(CString* error, const CString& text)
{
    if (error != nullptr)
        *error = text;
}

} // namespace

std::unique_ptr<CDib> CGraphCapture::CaptureImage(int width, int height, bool whiteBackground,
                                                  const Drawer& draw)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    CImageDC dc(width, height, whiteBackground ? kWhite : kBlack);
    if (!dc.IsValid())
        return nullptr;
    if (draw)
    {
        // Whatever the drawer selects or changes on the DC is undone before the DC becomes a DIB.
        const int saved = dc.SaveDC();
        draw(dc, CRect(0, 0, width, height));
        dc.RestoreDC(saved);
    }
    return dc.ToDib();
}

bool CGraphCapture::CaptureDisplay(const CString& path, int width, int height, ImageFormat format,
                                   bool whiteBackground, const Drawer& draw, CString* error)
{
    return Capture(path, width, height, format, whiteBackground,
                   [&](CDC& dc, const CRect& rect, CString*)
                   {
                       // A plain drawer cannot fail, so its drawing always counts as done.
                       if (draw)
                           draw(dc, rect);
                       return true;
                   },
                   error);
}

bool CGraphCapture::CaptureDisplay(CGraphPainter& painter, const CString& path, int width,
                                   int height, ImageFormat format, bool whiteBackground,
                                   CString* error)
{
    // The painter sets its capture flag and background for the drawing. A
    // display it could not draw writes no file: a blank picture would pass
    // for the display.
    return Capture(path, width, height, format, whiteBackground,
                   [&](CDC& dc, const CRect& rect, CString* reason)
                   { return painter.DrawCaptureDisplay(dc, rect, whiteBackground, reason); },
                   error);
}

bool CGraphCapture::Capture(const CString& path, int width, int height, ImageFormat format,
                            bool whiteBackground, const CheckedDrawer& draw, CString* error)
{
    if (path.IsEmpty())
    {
        SetError(error, "No file name was given for the captured image.");
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        static_cast<long long>(width) * height > CDib::kMaxPixels)
    {
        CString text;
        text.Format("A captured image of %d x %d pixels cannot be made: each side must be "
                    "1 to %d pixels, and the image at most %lld pixels (%d x %lld).",
                    width, height, kMaxSide, CDib::kMaxPixels, kMaxSide,
                    CDib::kMaxPixels / kMaxSide);
        SetError(error, text);
        return false;
    }
    // The format comes from the argument, then from the file name, and is PNG when neither gives
    // one.
    if (format == ImageFormat::Unknown)
        format = CImageFile::FormatFromName(path);
    if (format == ImageFormat::Unknown)
        format = ImageFormat::Png;
    bool drawn = true;
    CString reason;
    const auto picture = CaptureImage(width, height, whiteBackground,
                                      [&](CDC& dc, const CRect& rect)
                                      { drawn = draw(dc, rect, &reason); });
    if (!picture)
    {
        CString text;
        text.Format("A captured image of %d x %d pixels cannot be made.", width, height);
        SetError(error, text);
        return false;
    }
    // A drawer that failed writes no file, and its own reason is passed on.
    if (!drawn)
    {
        SetError(error, reason);
        return false;
    }
    if (!CImageFile::Save(path, *picture, format, reason))
    {
        SetError(error, reason);
        return false;
    }
    return true;
}

CString CGraphCapture::GetPicturesFolder()
{
    // Only an absolute XDG_PICTURES_DIR is taken, without its trailing slashes.
    if (const char* configured = std::getenv("XDG_PICTURES_DIR");
        configured != nullptr && configured[0] == '/')
        return CString::FromUtf8(TrimTrailingSlashes(configured));
    const std::string home = HomeFolder();
    const std::string asked = AskXdgUserDir(home);
    if (!asked.empty())
        return CString::FromUtf8(asked);
    return CString::FromUtf8(TrimTrailingSlashes(home) + "/Pictures");
}

CString CGraphCapture::GetDefaultCapturePath()
{
    const CString folder = GetPicturesFolder();
    // The folder is created when that is possible; the path is answered even when it fails.
    MakeFolders(folder.ToUtf8());
    return folder + "/" + kDefaultFileName;
}
