#pragma once
// Capture of a display into an image file (PNG, BMP, JPEG or GIF): the
// display is drawn by the caller's drawer into an off-screen picture of the
// asked size on white or black, without header line and live elements, and
// saved through the drawing layer's image files (written under a temporary
// name and renamed, so a failed capture leaves an older file whole).
//
// The capture command writes where the user chooses; GetDefaultCapturePath
// names the file it proposes, in the user's pictures folder.

#include "base/Rect.h"
#include "base/String.h"
#include "gdi/ImageFile.h"

#include <functional>
#include <memory>

class CDC;
class CDib;
class CGraphPainter;

class CGraphCapture
{
public:
    // Draws a display into `rect` of `dc` (already filled with the
    // background).
    using Drawer = std::function<void(CDC& dc, const CRect& rect)>;

    // What the capture command captures.
    static constexpr int kCommandWidth = 1024;
    static constexpr int kCommandHeight = 768;
    static constexpr const char* kDefaultFileName = "CorvaneGraph.png";
    static constexpr const char* kCaptureFailedMessage = "Error storing the captured image file.";
    // The largest side a capture may ask for; the image holds at most
    // CDib::kMaxPixels (8192 x 4096).
    static constexpr int kMaxSide = 8192;

    // The picture: `width` x `height` filled white or black, then drawn.
    // Null for a size outside 1..kMaxSide.
    static std::unique_ptr<CDib> CaptureImage(int width, int height, bool whiteBackground,
                                              const Drawer& draw);

    // Captures into `path` in `format` (Unknown: by the file name's
    // extension, PNG when it has none). True when the file was written;
    // otherwise `error` (when given) says why.
    static bool CaptureDisplay(const CString& path, int width, int height, ImageFormat format,
                               bool whiteBackground, const Drawer& draw, CString* error = nullptr);

    // The same for the graph view's painter: it draws the document's display
    // type with its capture flag and background choice set for the capture;
    // a display it cannot draw (the spiral without an off-screen context)
    // writes no file.
    static bool CaptureDisplay(CGraphPainter& painter, const CString& path, int width, int height,
                               ImageFormat format, bool whiteBackground, CString* error = nullptr);

    // The user's pictures folder: $XDG_PICTURES_DIR, else what
    // `xdg-user-dir PICTURES` answers, else ~/Pictures.
    static CString GetPicturesFolder();
    // kDefaultFileName in the pictures folder (the folder is created when
    // missing).
    static CString GetDefaultCapturePath();

private:
    // A drawer that can fail (false, with the reason).
    using CheckedDrawer = std::function<bool(CDC& dc, const CRect& rect, CString* error)>;
    static bool Capture(const CString& path, int width, int height, ImageFormat format,
                        bool whiteBackground, const CheckedDrawer& draw, CString* error);
};
