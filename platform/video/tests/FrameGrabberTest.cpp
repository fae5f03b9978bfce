/*
 * Builds the live video dialog's graph (a finite test source, the colour balance filter, the frame
 * grabber) and runs it to end of stream. It then checks what the grabber holds: its format, an
 * upright picture in blue-green-red byte order, and filtered bytes equal to the effect applied in
 * memory. It also checks rows without GStreamer's padding, a bitmap that follows a new size, one
 * callback per frame, and a JPEG that decodes close to the frame. The grabber is reached only
 * through static members, so its state outlives each test and the fixture releases it afterwards.
 */
#include "video/tests/GstTestSupport.h"

#include "crqdfilter/FilterIds.h"
#include "crqdfilter/VideoEffects.h"
#include "video/CaptureGraph.h"
#include "video/FrameGrabber.h"
#include "video/JpegCodec.h"

#include <atomic>
#include <cstdlib>
#include <memory>

namespace
{

// The graph the live video dialog builds, with a test source for the camera,
// run until the source has sent its frames.
std::unique_ptr<CCaptureGraph> RunGraph(GstElement* source, int effect)
{
    // The graph is returned so that the caller decides how long it lives; each test keeps it until
    // the test ends.
    auto graph = std::make_unique<CCaptureGraph>();
    EXPECT_EQ(graph->AddFilter(source, "Video Capture"), S_OK);
    GstElement* filter = nullptr;
    EXPECT_EQ(CCaptureGraph::CreateFilterByClsid(CLSID_EZrgb24, &filter), S_OK);
    // The failed expectation is already recorded, so the graph is returned half built rather than
    // linking a missing filter.
    if (filter == nullptr)
        return graph;
    EXPECT_EQ(graph->AddFilter(filter, "Color Balance Filter"), S_OK);
    IIPQDFilterSettings* settings = nullptr;
    EXPECT_EQ(CCaptureGraph::QueryFilterSettings(filter, &settings), S_OK);
    if (settings != nullptr)
        settings->SetFilterSettings(effect, 255, 255, 300);
    // The grabber joins the graph and gets its media type before RenderStream links source, filter
    // and grabber in that order.
    EXPECT_EQ(CFrameGrabber::AddToGraph(*graph), S_OK);
    EXPECT_EQ(CFrameGrabber::SetMediaType(), S_OK);
    EXPECT_EQ(graph->RenderStream(source, filter, CFrameGrabber::GetGrabberFilter()), S_OK)
        << graph->GetLastErrorText().GetString();
    EXPECT_EQ(graph->Run(), S_OK) << graph->GetLastErrorText().GetString();
    CCaptureGraph::Event event;
    // The source sends a fixed number of frames, so the first event must be end of stream; any
    // other event's text is printed.
    EXPECT_TRUE(graph->GetEvent(event, 10000));
    EXPECT_EQ(event.code, CCaptureGraph::EventCode::EndOfStream) << event.text.GetString();
    return graph;
}

std::unique_ptr<CFrameBitmap> GrabPicture()
{
    if (CFrameGrabber::GrabFrame() == nullptr)
        return nullptr;
    CFrameBitmap* bitmap = CFrameGrabber::GetFrameBitmap();
    // The clone belongs to the caller and stays as it is when a later run or Release changes the
    // grabber's bitmap.
    return bitmap ? bitmap->Clone() : nullptr;
}

class FrameGrabberTest : public testing::Test
{
protected:
    // Without this, one test's grabber would still be there in the next, and
    // NothingWithoutAGrabber would not start empty.
    void TearDown() override { CFrameGrabber::Release(); }
};

} // namespace

TEST_F(FrameGrabberTest, NothingWithoutAGrabber)
{
    EXPECT_EQ(CFrameGrabber::GrabFrame(), nullptr);
    EXPECT_EQ(CFrameGrabber::GetFrameBitmap(), nullptr);
    EXPECT_EQ(CFrameGrabber::GetGrabberFilter(), nullptr);
    EXPECT_EQ(CFrameGrabber::SetMediaType(), E_POINTER);
    EXPECT_EQ(CFrameGrabber::ReadFormat(), E_POINTER);
}

TEST_F(FrameGrabberTest, FramePassesTheFilterAndBecomesAnUprightPicture)
{
    CString error;
    auto unfilteredGraph = RunGraph(TestSource(320, 240), IDC_NONE);
    ASSERT_EQ(CFrameGrabber::ReadFormat(), S_OK);
    EXPECT_EQ(CFrameGrabber::GetWidth(), 320);
    EXPECT_EQ(CFrameGrabber::GetHeight(), 240);
    EXPECT_EQ(CFrameGrabber::GetBytesPerPixel(), 3);
    auto plain = GrabPicture();
    ASSERT_TRUE(plain);
    // The test pattern's top left is white, its bottom left dark blue.
    EXPECT_EQ(std::vector<BYTE>(plain->GetPixel(0, 0), plain->GetPixel(0, 0) + 3),
              (std::vector<BYTE>{255, 255, 255}));
    EXPECT_EQ(std::vector<BYTE>(plain->GetPixel(0, 239), plain->GetPixel(0, 239) + 3),
              (std::vector<BYTE>{128, 0, 0}));

    auto filteredGraph = RunGraph(TestSource(320, 240), IDC_WHITEBALANCE);
    auto filtered = GrabPicture();
    ASSERT_TRUE(filtered);
    // Blue of the white bar: 255 x 255 / 300.
    EXPECT_EQ(filtered->GetPixel(0, 0)[0], 216);
    EXPECT_EQ(filtered->GetPixel(0, 0)[2], 255);

    // The same effect applied in memory to the unfiltered frame must give exactly the bytes that
    // the filter element produced.
    CFrameBitmap expected = *plain->Clone();
    ApplyEffect({IDC_WHITEBALANCE, 255, 255, 300},
                {expected.GetBits(), expected.GetSize(), 320, 240, expected.GetStride()});
    EXPECT_TRUE(std::equal(expected.GetBits(), expected.GetBits() + expected.GetSize(),
                           filtered->GetBits()));

    // The stored picture: a JPEG that decodes to the filtered frame.
    std::vector<BYTE> jpeg;
    ASSERT_TRUE(CJpegCodec::Encode(*filtered, 60, jpeg, error));
    auto decoded = CJpegCodec::Decode(jpeg.data(), jpeg.size(), error);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->GetWidth(), 320);
    ASSERT_EQ(decoded->GetHeight(), 240);
    long difference = 0;
    for (std::size_t i = 0; i < decoded->GetSize(); ++i)
        difference += std::abs(decoded->GetBits()[i] - filtered->GetBits()[i]);
    // Quality 60 loses detail, so the mean absolute difference per byte is only bounded, and one
    // pixel inside the white bar is checked within 8.
    EXPECT_LT(static_cast<double>(difference) / static_cast<double>(decoded->GetSize()), 6.0);
    const BYTE* corner = decoded->GetPixel(4, 4);
    EXPECT_NEAR(corner[0], 216, 8);
    EXPECT_NEAR(corner[1], 255, 8);
    EXPECT_NEAR(corner[2], 255, 8);
}

TEST_F(FrameGrabberTest, OddWidthRowsLoseTheirPadding)
{
    // 161 pixels: 483 bytes a row, 484 in GStreamer's buffer.
    auto graph = RunGraph(TestSource(161, 5, "white"), IDC_RED);
    const std::vector<BYTE>* frame = CFrameGrabber::GrabFrame();
    ASSERT_NE(frame, nullptr);
    // 161 x 5 x 3 is 2415 bytes, so the padding byte of each row has been dropped.
    EXPECT_EQ(frame->size(), 161u * 5u * 3u);
    CFrameBitmap* bitmap = CFrameGrabber::GetFrameBitmap();
    ASSERT_NE(bitmap, nullptr);
    // Red on white leaves blue and green at 0 and red at 255. A padding byte left in would shift
    // every later row by one byte and break the checks on rows 1 to 4.
    for (int y = 0; y < 5; ++y)
        for (int x : {0, 80, 160})
        {
            const BYTE* p = bitmap->GetPixel(x, y);
            EXPECT_EQ(p[0], 0);
            EXPECT_EQ(p[1], 0);
            EXPECT_EQ(p[2], 255) << x << "," << y;
        }
}

TEST_F(FrameGrabberTest, NewVideoSizeReplacesTheBitmap)
{
    auto first = RunGraph(TestSource(64, 48), IDC_NONE);
    ASSERT_NE(CFrameGrabber::GrabFrame(), nullptr);
    CFrameBitmap* small = CFrameGrabber::GetFrameBitmap();
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetWidth(), 64);

    // A second graph of another size runs while the first still exists, and the grabber's bitmap
    // must take the new size.
    auto second = RunGraph(TestSource(96, 72), IDC_NONE);
    ASSERT_NE(CFrameGrabber::GrabFrame(), nullptr);
    CFrameBitmap* large = CFrameGrabber::GetFrameBitmap();
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->GetWidth(), 96);
    EXPECT_EQ(large->GetHeight(), 72);
}

TEST_F(FrameGrabberTest, DisplayIsToldOfEveryFrameAndReleaseForgetsAll)
{
    // The counter is atomic so that the count is well defined whichever thread runs the callback.
    std::atomic<int> frames{0};
    CFrameGrabber::SetFrameCallback([&] { ++frames; });
    auto graph = RunGraph(TestSource(32, 32, "smpte", 4), IDC_NONE);
    // The callback is cleared so that no later frame calls a lambda that refers to this test's
    // local counter. Four buffers must give four calls.
    CFrameGrabber::SetFrameCallback({});
    EXPECT_EQ(frames.load(), 4);

    ASSERT_NE(CFrameGrabber::GrabFrame(), nullptr);
    // Release zeroes the format and drops both the frame and its bitmap.
    CFrameGrabber::Release();
    EXPECT_EQ(CFrameGrabber::GetWidth(), 0);
    EXPECT_EQ(CFrameGrabber::GetHeight(), 0);
    EXPECT_EQ(CFrameGrabber::GetBytesPerPixel(), 0);
    EXPECT_EQ(CFrameGrabber::GrabFrame(), nullptr);
    EXPECT_EQ(CFrameGrabber::GetFrameBitmap(), nullptr);
}
