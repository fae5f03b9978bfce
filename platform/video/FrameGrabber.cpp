/*
 * Keeps one mutex-guarded GrabberState for the whole module. OnNewSample runs on the streaming
 * thread: it stores the newest sample of the current grabber and then calls the frame callback.
 * GrabFrame copies that sample's rows into frameBuffer, and GetFrameBitmap copies frameBuffer into
 * a reused bitmap, so GrabFrame must run before GetFrameBitmap can see a new frame. AddToGraph
 * installs a grabber, SetMediaType configures it, ReadFormat reads the negotiated size once the
 * stream runs, and Release clears everything.
 */
#include "video/FrameGrabber.h"

#include "video/CaptureGraph.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <memory>
#include <mutex>

namespace
{

constexpr const char* kGrabberName = "Sample Grabber";
constexpr const char* kGrabberCaps = "video/x-raw,format=BGR";
constexpr int kBgrBytesPerPixel = 3;

struct GrabberState
{
    std::mutex lock;
    GstElement* grabber = nullptr;
    GstSample* newest = nullptr;
    std::vector<BYTE> frameBuffer;
    std::unique_ptr<CFrameBitmap> frameBitmap;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    std::function<void()> onFrame;
};

GrabberState& State()
{
    // A function-local static, built on first use by whichever thread calls first.
    static GrabberState state;
    return state;
}

// Runs on the streaming thread: keeps the newest sample, drops the older one.
GstFlowReturn OnNewSample(GstAppSink* sink, gpointer)
{
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (sample == nullptr)
        return GST_FLOW_OK;
    std::function<void()> notify;
    {
        GrabberState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        // A sample from a grabber that AddToGraph replaced or Release dropped is discarded.
        if (s.grabber != GST_ELEMENT(sink))
        {
            gst_sample_unref(sample);
            return GST_FLOW_OK;
        }
        if (s.newest != nullptr)
            gst_sample_unref(s.newest);
        s.newest = sample;
        // The callback is copied under the lock and called after the lock is released, so it can
        // call GrabFrame or the getters without deadlocking on the non-recursive mutex.
        notify = s.onFrame;
    }
    if (notify)
        notify();
    // Always OK, so a dropped or missing sample never stops the stream.
    return GST_FLOW_OK;
}

// Callers hold the lock. Releases the state's references to the sample and to the grabber.
void DropGrabber(GrabberState& s)
{
    if (s.newest != nullptr)
        gst_sample_unref(s.newest);
    s.newest = nullptr;
    if (s.grabber != nullptr)
        gst_object_unref(s.grabber);
    s.grabber = nullptr;
}

// Copies the sample's rows into `out` without their padding; false when the
// sample has no readable video of 3 bytes a pixel.
bool CopyRows(GstSample* sample, std::vector<BYTE>& out, int& width, int& height)
{
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (caps == nullptr || buffer == nullptr || !gst_video_info_from_caps(&info, caps) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGR)
        return false;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
        return false; // a buffer smaller than its format says
    width = GST_VIDEO_FRAME_WIDTH(&frame);
    height = GST_VIDEO_FRAME_HEIGHT(&frame);
    // Rows may be padded: at width 641 a BGR row holds 1923 bytes but the stride rounds up to
    // 1924, and only 1923 bytes of each row are copied.
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    const auto* source = static_cast<const BYTE*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * kBgrBytesPerPixel;
    out.resize(rowBytes * height);
    for (int y = 0; y < height; ++y)
        std::copy_n(source + static_cast<std::size_t>(y) * stride, rowBytes,
                    out.data() + rowBytes * y);
    gst_video_frame_unmap(&frame);
    return true;
}

} // namespace

HRESULT CFrameGrabber::AddToGraph(CCaptureGraph& graph)
{
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (sink == nullptr)
        return E_FAIL;
    // This reference is owned from here on: it passes to the state on success or is dropped on
    // failure.
    gst_object_ref_sink(sink);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = OnNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, nullptr, nullptr);
    const HRESULT hr = graph.AddFilter(sink, kGrabberName);
    if (FAILED(hr))
    {
        gst_object_unref(sink);
        return hr;
    }
    GrabberState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // The state keeps its own reference, apart from the graph's, until the next AddToGraph or
    // Release.
    DropGrabber(s);
    s.grabber = sink; // keeps the reference taken above
    return S_OK;
}

GstElement* CFrameGrabber::GetGrabberFilter()
{
    GrabberState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.grabber;
}

HRESULT CFrameGrabber::SetMediaType()
{
    GrabberState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.grabber == nullptr)
        return E_POINTER;
    GstCaps* caps = gst_caps_from_string(kGrabberCaps);
    // Live pictures: never wait for the clock, never queue old frames.
    g_object_set(s.grabber, "caps", caps, "max-buffers", 1u, "drop", TRUE, "sync", FALSE, nullptr);
    gst_caps_unref(caps);
    return S_OK;
}

HRESULT CFrameGrabber::ReadFormat()
{
    GrabberState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.grabber == nullptr)
        return E_POINTER;
    GstPad* pad = gst_element_get_static_pad(s.grabber, "sink");
    // No current caps means nothing has been negotiated yet.
    GstCaps* caps = pad ? gst_pad_get_current_caps(pad) : nullptr;
    GstVideoInfo info;
    const bool ok = caps != nullptr && gst_video_info_from_caps(&info, caps);
    if (caps != nullptr)
        gst_caps_unref(caps);
    if (pad != nullptr)
        gst_object_unref(pad);
    if (!ok)
        return E_UNEXPECTED;
    s.width = GST_VIDEO_INFO_WIDTH(&info);
    s.height = GST_VIDEO_INFO_HEIGHT(&info);
    // The pixel stride of the first component, which is 3 for BGR.
    s.bytesPerPixel = GST_VIDEO_INFO_COMP_PSTRIDE(&info, 0);
    return S_OK;
}

const std::vector<BYTE>* CFrameGrabber::GrabFrame()
{
    GrabberState& s = State();
    GstSample* sample = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.grabber == nullptr || s.newest == nullptr)
            return nullptr;
        // The sample is referenced under the lock and copied without it, so the streaming thread
        // is not held up. A newer sample may replace newest in the meantime without freeing this
        // one.
        sample = gst_sample_ref(s.newest);
    }
    std::vector<BYTE> rows;
    int width = 0, height = 0;
    const bool ok = CopyRows(sample, rows, width, height);
    gst_sample_unref(sample);
    if (!ok)
        return nullptr;

    std::lock_guard<std::mutex> guard(s.lock);
    // The frame's own format wins: the video size may change between grabs.
    s.width = width;
    s.height = height;
    s.bytesPerPixel = kBgrBytesPerPixel;
    // The previous buffer is replaced in place, so a pointer returned earlier now sees the new
    // rows.
    s.frameBuffer = std::move(rows);
    return &s.frameBuffer;
}

CFrameBitmap* CFrameGrabber::GetFrameBitmap()
{
    GrabberState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.grabber == nullptr || s.frameBuffer.empty() || s.bytesPerPixel != kBgrBytesPerPixel)
        return nullptr;
    // The bitmap is remade only when the size changes.
    if (!s.frameBitmap || s.frameBitmap->GetWidth() != s.width ||
        s.frameBitmap->GetHeight() != s.height)
        s.frameBitmap = std::make_unique<CFrameBitmap>(s.width, s.height);
    // Catches a size that disagrees with the buffer. If ReadFormat reports 800 x 600 while the
    // buffer still holds a 640 x 480 frame, 1440000 != 921600 bytes and null is returned.
    if (s.frameBitmap->IsEmpty() || s.frameBitmap->GetSize() != s.frameBuffer.size())
        return nullptr;
    std::copy(s.frameBuffer.begin(), s.frameBuffer.end(), s.frameBitmap->GetBits());
    return s.frameBitmap.get();
}

void CFrameGrabber::Release()
{
    GrabberState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    DropGrabber(s);
    s.frameBuffer.clear();
    // shrink_to_fit gives the buffer's memory back, not just its size.
    s.frameBuffer.shrink_to_fit();
    s.frameBitmap.reset();
    s.width = s.height = s.bytesPerPixel = 0;
}

int CFrameGrabber::GetWidth()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().width;
}

int CFrameGrabber::GetHeight()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().height;
}

int CFrameGrabber::GetBytesPerPixel()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().bytesPerPixel;
}

void CFrameGrabber::SetFrameCallback(std::function<void()> callback)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().onFrame = std::move(callback);
}
