/*
 * Tests for the capture graph and the video device list, run against real GStreamer elements. They
 * cover a crqdfilter element made from its class id and reached through its settings interface,
 * and named filters added, refused and listed. They also cover streams rendered or refused, a
 * camera that fails only when started, and a test device enumerated and run into a fake sink. All
 * of them rely on the environment registered below to set up GStreamer first.
 */
#include "video/tests/GstTestSupport.h"

#include "crqdfilter/FilterIds.h"
#include "video/CaptureGraph.h"
#include "video/VideoDevice.h"

#include <cstdlib>

namespace
{
// gtest owns the environment and calls its SetUp once before any test. The constant exists only so
// that the registration runs during static initialisation.
const auto* const gEnvironment = testing::AddGlobalTestEnvironment(new GstEnvironment);
}

TEST(CaptureGraphTest, FilterIsCreatedByItsClassIdAndGivesItsSettings)
{
    GstElement* filter = nullptr;
    ASSERT_EQ(CCaptureGraph::CreateFilterByClsid(CLSID_EZrgb24, &filter), S_OK)
        << "crqdfilter not found on GST_PLUGIN_PATH";
    CCaptureGraph graph;
    ASSERT_EQ(graph.AddFilter(filter, "Color Balance Filter"), S_OK);
    EXPECT_EQ(graph.FindFilterByName("Color Balance Filter"), filter);

    IIPQDFilterSettings* settings = nullptr;
    ASSERT_EQ(CCaptureGraph::QueryFilterSettings(filter, &settings), S_OK);
    // The settings call must reach the element itself: the effect written here is read back from
    // the element's "effect" property.
    ASSERT_EQ(settings->SetFilterSettings(IDC_WHITEBALANCE, 255, 255, 300), S_OK);
    gint effect = 0;
    g_object_get(filter, "effect", &effect, nullptr);
    EXPECT_EQ(effect, IDC_WHITEBALANCE);
}

TEST(CaptureGraphTest, UnknownClassIdAndForeignElements)
{
    // The output starts as a non-null marker, so the check below proves that a failing call clears
    // it.
    GstElement* element = reinterpret_cast<GstElement*>(1);
    EXPECT_EQ(
        CCaptureGraph::CreateFilterByClsid("{00000000-0000-0000-0000-000000000000}", &element),
        E_FAIL);
    EXPECT_EQ(element, nullptr);
    EXPECT_EQ(CCaptureGraph::CreateFilterByClsid(nullptr, &element), E_POINTER);

    GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
    // The test sinks the floating reference, so the test, not any graph, releases the element at
    // the end.
    gst_object_ref_sink(source);
    IIPQDFilterSettings* settings = reinterpret_cast<IIPQDFilterSettings*>(1);
    EXPECT_EQ(CCaptureGraph::QueryFilterSettings(source, &settings), E_NOINTERFACE);
    EXPECT_EQ(settings, nullptr);
    EXPECT_EQ(CCaptureGraph::QueryFilterSettings(nullptr, &settings), E_POINTER);
    gst_object_unref(source);
}

TEST(CaptureGraphTest, FilterNamesAreUniqueAndListedInOrder)
{
    CCaptureGraph graph;
    EXPECT_EQ(graph.AddFilter(gst_element_factory_make("videotestsrc", nullptr), "Video Capture"),
              S_OK);
    // The element that will be refused gets a reference of the test's own, so it is released here
    // whatever the refused call did with it.
    GstElement* second = gst_element_factory_make("fakesink", nullptr);
    gst_object_ref_sink(second);
    EXPECT_EQ(graph.AddFilter(second, "Video Capture"), E_FAIL);
    gst_object_unref(second);
    EXPECT_EQ(graph.AddFilter(gst_element_factory_make("fakesink", nullptr), "Sink"), S_OK);
    EXPECT_EQ(graph.AddFilter(nullptr, "X"), E_POINTER);
    // Names come back in the order they were added, without the refused duplicate.
    EXPECT_EQ(graph.ListGraphFilters(), (std::vector<CString>{"Video Capture", "Sink"}));
    EXPECT_EQ(graph.FindFilterByName("Nothing"), nullptr);
}

TEST(CaptureGraphTest, StreamThatCannotBeConvertedIsNotRendered)
{
    CCaptureGraph graph;
    GstElement* audio = gst_element_factory_make("audiotestsrc", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    ASSERT_EQ(graph.AddFilter(audio, "Video Capture"), S_OK);
    ASSERT_EQ(graph.AddFilter(sink, "Sink"), S_OK);
    // An audio source cannot feed the video path, so rendering fails and leaves a message to show.
    EXPECT_EQ(graph.RenderStream(audio, nullptr, sink), E_FAIL);
    EXPECT_FALSE(graph.GetLastErrorText().IsEmpty());

    // Elements outside the graph are refused.
    GstElement* stray = gst_element_factory_make("fakesink", nullptr);
    gst_object_ref_sink(stray);
    EXPECT_EQ(graph.RenderStream(audio, nullptr, stray), E_INVALIDARG);
    gst_object_unref(stray);
}

TEST(CaptureGraphTest, DeviceThatFailsToStartIsReported)
{
    GstElement* camera = gst_element_factory_make("v4l2src", nullptr);
    if (camera == nullptr)
        GTEST_SKIP() << "no v4l2src";
    // The element exists but points at a device node that does not. Rendering still succeeds, and
    // the failure shows only when the graph is started.
    g_object_set(camera, "device", "/dev/corvane-no-such-camera", nullptr);
    CCaptureGraph graph;
    ASSERT_EQ(graph.AddFilter(camera, "Video Capture"), S_OK);
    ASSERT_EQ(graph.AddFilter(gst_element_factory_make("fakesink", nullptr), "Sink"), S_OK);
    ASSERT_EQ(graph.RenderStream(camera, nullptr, graph.FindFilterByName("Sink")), S_OK);
    EXPECT_EQ(graph.Run(), E_FAIL);
    EXPECT_FALSE(graph.GetLastErrorText().IsEmpty());
    EXPECT_FALSE(graph.IsRunning());
}

TEST(VideoDeviceTest, TestDeviceIsListedUnderItsNameAndGivesPictures)
{
    // The variable must be set before Enumerate, which reads it on every call. It is removed at
    // once so that no later test lists the device. Test devices are listed after the real ones,
    // hence back().
    setenv("CORVANE_TEST_VIDEO_DEVICE", "VC600 Device", 1);
    const std::vector<CVideoDevice> devices = CVideoDevice::Enumerate();
    unsetenv("CORVANE_TEST_VIDEO_DEVICE");
    ASSERT_FALSE(devices.empty());
    const CVideoDevice& device = devices.back();
    EXPECT_EQ(device.GetFriendlyName(), "VC600 Device");

    GstElement* source = device.CreateSource();
    ASSERT_NE(source, nullptr);
    CCaptureGraph graph;
    ASSERT_EQ(graph.AddFilter(source, "Video Capture"), S_OK);
    ASSERT_EQ(graph.AddFilter(gst_element_factory_make("fakesink", nullptr), "Sink"), S_OK);
    ASSERT_EQ(graph.RenderStream(source, nullptr, graph.FindFilterByName("Sink")), S_OK);
    EXPECT_EQ(graph.Run(), S_OK);
    EXPECT_TRUE(graph.IsRunning());
    EXPECT_EQ(graph.StopWhenReady(), S_OK);
}

TEST(VideoDeviceTest, CopiesShareTheDevice)
{
    // Whatever cameras the machine has, listing twice and copying is safe.
    std::vector<CVideoDevice> first = CVideoDevice::Enumerate();
    // The copies must stay usable after clear() destroys the originals they were made from.
    std::vector<CVideoDevice> copy = first;
    first.clear();
    for (const CVideoDevice& device : copy)
        EXPECT_FALSE(device.GetFriendlyName().IsEmpty());
}
