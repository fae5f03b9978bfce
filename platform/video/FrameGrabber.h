#pragma once
// Still pictures out of the live pit-depth video. The frame grabber is the
// capture graph's last element (an appsink named "Sample Grabber" taking
// 24-bit BGR); it keeps the newest frame, which becomes the frame buffer
// (GrabFrame) and then the frame bitmap (GetFrameBitmap) for a new
// measurement, and tells the display when a new frame is there.
//
// Module-wide state, as only one capture graph exists at a time; all calls
// are safe from any thread (the newest frame arrives on GStreamer's).

#include "base/WinTypes.h"
#include "crqdfilter/IIPQDFilterSettings.h"
#include "video/FrameBitmap.h"

#include <gst/gst.h>

#include <functional>
#include <vector>

class CCaptureGraph;

class CFrameGrabber
{
public:
    CFrameGrabber() = delete;

    // Makes the grabber and adds it to the graph as "Sample Grabber",
    // replacing any grabber of an earlier graph. E_FAIL when GStreamer has no
    // appsink, or the graph refuses it.
    static HRESULT AddToGraph(CCaptureGraph& graph);
    // The grabber element (the end of the stream to render), or null.
    static GstElement* GetGrabberFilter();
    // Asks for 24-bit BGR video, and keeps the newest frame only.
    static HRESULT SetMediaType();
    // After the stream has started: width, height and bytes per pixel of the
    // negotiated format. E_UNEXPECTED while nothing is negotiated.
    static HRESULT ReadFormat();

    // The newest frame as rows of width x 3 bytes, top row first (GStreamer
    // delivers rows top-down; padding at row ends is dropped), or null
    // without a grabber or a frame. The buffer stays owned here and is valid
    // until the next call.
    static const std::vector<BYTE>* GrabFrame();
    // The frame buffer as a picture, or null (no grabber, no frame, not 3
    // bytes per pixel, or a buffer that does not hold width x height pixels).
    // The bitmap is owned here and reused; callers copy it.
    static CFrameBitmap* GetFrameBitmap();

    // Frees the buffer and the bitmap, drops the grabber, zeroes the format.
    static void Release();

    static int GetWidth();
    static int GetHeight();
    static int GetBytesPerPixel();

    // Called on GStreamer's thread for every new frame (for the display to
    // repaint; it must not block). An empty function removes it.
    static void SetFrameCallback(std::function<void()> callback);
};
