// The "crqdfilter" element as GStreamer loads it: from the plugin file in the
// build's plugin folder (GST_PLUGIN_PATH), frames pushed through a harness.

#include "crqdfilter/tests/EffectCases.h"

#include "crqdfilter/IIPQDFilterSettings.h"

#include <gst/check/gstharness.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace effectcases;

namespace
{

// A gtest environment runs SetUp once before any test, so the variables are in place when gst_init
// reads them.
class GstEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The plugin from this build, a registry of the test's own, and no
        // user profile.
        setenv("GST_PLUGIN_PATH", CORVANE_GST_PLUGIN_DIR, 1);
        // The registry cache is a file in the test's binary folder, so no cache from another build
        // or user is used.
        setenv("GST_REGISTRY", CORVANE_TEST_BINARY_DIR "/gst-registry.bin", 1);
        setenv("XDG_CONFIG_HOME", CORVANE_TEST_BINARY_DIR "/config", 1);
        gst_init(nullptr, nullptr);
    }
};

// Registered during static initialisation; gtest takes ownership of the environment.
const auto* const gEnvironment = testing::AddGlobalTestEnvironment(new GstEnvironment);

// A Harness tears down its harness on every way out of a test, including early ASSERT returns.
struct HarnessDeleter
{
    void operator()(GstHarness* h) const { gst_harness_teardown(h); }
};
using Harness = std::unique_ptr<GstHarness, HarnessDeleter>;

// Every harness gets these source caps unless a test passes others; they set the frame size the
// element expects in each buffer.
constexpr const char* kBgrCaps = "video/x-raw,format=BGR,width=3,height=3,framerate=25/1";

Harness MakeHarness(const std::string& launch, const char* caps = kBgrCaps)
{
    // gst_harness_new_parse gives null when the launch line does not parse or the element is not
    // found, so callers check with ASSERT_TRUE before use.
    Harness h(gst_harness_new_parse(launch.c_str()));
    if (h)
        gst_harness_set_src_caps_str(h.get(), caps);
    return h;
}

GstBuffer* BufferOf(const std::vector<std::uint8_t>& bytes)
{
    // The buffer holds exactly the given bytes with no padding added, so callers pass frames that
    // are already padded.
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes.size(), nullptr);
    gst_buffer_fill(buffer, 0, bytes.data(), bytes.size());
    return buffer;
}

std::vector<std::uint8_t> BytesOf(GstBuffer* buffer)
{
    std::vector<std::uint8_t> bytes(gst_buffer_get_size(buffer));
    gst_buffer_extract(buffer, 0, bytes.data(), bytes.size());
    return bytes;
}

// Pushes the padded input frame and returns the bytes that come out.
std::vector<std::uint8_t> RunFrame(GstHarness* h, const std::vector<std::uint8_t>& input)
{
    // The harness takes ownership of the pushed buffer. A null pull gives an empty vector, so the
    // comparison fails instead of crashing.
    EXPECT_EQ(gst_harness_push(h, BufferOf(input)), GST_FLOW_OK);
    GstBuffer* out = gst_harness_pull(h);
    if (out == nullptr)
        return {};
    auto bytes = BytesOf(out);
    gst_buffer_unref(out);
    return bytes;
}

IIPQDFilterSettings* SettingsOf(GstElement* element)
{
    gpointer settings = nullptr;
    // The pointer is borrowed from the element and is used only while the test holds a reference
    // to it.
    g_object_get(element, "settings", &settings, nullptr);
    return static_cast<IIPQDFilterSettings*>(settings);
}

class ElementEffectTest : public testing::TestWithParam<Case>
{
};

} // namespace

// The metadata strings are compared verbatim. GST_RANK_NONE keeps autoplugging from choosing the
// element, so it is used only when named.
TEST(CrqdFilterElementTest, PluginIsFoundWithItsRegistrationData)
{
    GstElementFactory* factory = gst_element_factory_find("crqdfilter");
    ASSERT_NE(factory, nullptr) << "libgstcrqdfilter.so not found on GST_PLUGIN_PATH";
    EXPECT_STREQ(gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_LONGNAME),
                 "Image Effects (Corvane QD Filter)");
    EXPECT_STREQ(gst_element_factory_get_metadata(factory, "clsid"),
                 "{7FFE1B26-2D44-4BC2-9DDE-80C2D26B155C}");
    EXPECT_STREQ(gst_element_factory_get_metadata(factory, "property-page-clsid"),
                 "{C6A97212-37A5-4BC0-8930-DB6C04F651FB}");
    EXPECT_STREQ(gst_element_factory_get_metadata(factory, "settings-iid"),
                 "{767FB5BF-110A-481E-AC97-DB44AD2D6D1C}");
    EXPECT_EQ(gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory)), GST_RANK_NONE);
    gst_object_unref(factory);
}

TEST_P(ElementEffectTest, FrameComesOutAsComputedByHand)
{
    const Case& c = GetParam();
    // For example, effect 1011 with references 255, 255, 300 gives "crqdfilter effect=1011
    // wb-red=255 wb-green=255 wb-blue=300".
    const std::string launch = "crqdfilter effect=" + std::to_string(c.settings.effect) +
                               " wb-red=" + std::to_string(c.settings.red) +
                               " wb-green=" + std::to_string(c.settings.green) +
                               " wb-blue=" + std::to_string(c.settings.blue);
    Harness h = MakeHarness(launch);
    ASSERT_TRUE(h);
    // GStreamer pads BGR rows to 4 bytes: 3 pixels (9 bytes) take 12, as in
    // the fixture.
    EXPECT_EQ(RunFrame(h.get(), Padded(kInput)), Padded(c.expected));
}

// One test per entry of AllCases, each named after its case.
INSTANTIATE_TEST_SUITE_P(Effects, ElementEffectTest, testing::ValuesIn(AllCases()),
                         [](const auto& info) { return info.param.name; });

TEST(CrqdFilterElementTest, OddWidthWithPaddedRows)
{
    // 5 pixels a row: 15 bytes padded to 16; blur reaches two pixels right
    // within each row only, and the padding byte stays.
    Harness h = MakeHarness("crqdfilter effect=1004",
                            "video/x-raw,format=BGR,width=5,height=2,framerate=25/1");
    ASSERT_TRUE(h);
    // Two rows of 16 bytes, all first set to kPad, so each row's padding byte (index 15 and 31)
    // holds kPad.
    std::vector<std::uint8_t> in(32, kPad);
    const std::uint8_t levels[2][5] = {{0, 10, 20, 30, 40}, {200, 100, 0, 50, 90}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                in[y * 16 + x * 3 + c] = levels[y][x];
    std::vector<std::uint8_t> expected = in;
    // Each of the first three pixels becomes the mean of itself and the pixel two to its right,
    // e.g. (100 + 50) / 2 = 75 and (0 + 90) / 2 = 45. The last two have no such pixel in their row
    // and keep their values.
    const std::uint8_t blurred[2][5] = {{10, 20, 30, 30, 40}, {100, 75, 45, 50, 90}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                expected[y * 16 + x * 3 + c] = blurred[y][x];
    EXPECT_EQ(RunFrame(h.get(), in), expected);
}

TEST(CrqdFilterElementTest, SettingsInterfaceAndPropertiesAreTheSameValues)
{
    // No property is set, so the element starts from its default settings, checked below as effect
    // 1010 and blue 300.
    Harness h = MakeHarness("crqdfilter");
    ASSERT_TRUE(h);
    GstElement* element = gst_harness_find_element(h.get(), "crqdfilter");
    ASSERT_NE(element, nullptr);
    // gst_harness_find_element returns a new reference; hold releases it when the test ends and
    // keeps the settings pointer valid until then.
    std::unique_ptr<GstElement, decltype(&gst_object_unref)> hold(element, &gst_object_unref);
    IIPQDFilterSettings* settings = SettingsOf(element);
    ASSERT_NE(settings, nullptr);

    int effect = 0, red = 0, green = 0, blue = 0;
    ASSERT_EQ(settings->GetFilterSettings(&effect, &red, &green, &blue), S_OK);
    EXPECT_EQ(effect, 1010);
    EXPECT_EQ(blue, 300);

    // The main program's call in the capture graph, then a frame.
    ASSERT_EQ(settings->SetFilterSettings(1011, 255, 255, 300), S_OK);
    gint propertyEffect = 0, propertyBlue = 0;
    g_object_get(element, "effect", &propertyEffect, "wb-blue", &propertyBlue, nullptr);
    EXPECT_EQ(propertyEffect, 1011);
    EXPECT_EQ(propertyBlue, 300);
    // The output is compared with AllCases()[9], so this test depends on that entry's position and
    // settings in the list.
    EXPECT_EQ(RunFrame(h.get(), Padded(kInput)), Padded(AllCases()[9].expected));

    // A property change is seen by the interface and by the next frame.
    g_object_set(element, "effect", 1003, "wb-red", 77, nullptr);
    ASSERT_EQ(settings->GetFilterSettings(&effect, &red, &green, &blue), S_OK);
    EXPECT_EQ(effect, 1003);
    EXPECT_EQ(red, 77);
    EXPECT_EQ(RunFrame(h.get(), Padded(kInput)), Padded(AllCases()[1].expected));
}

TEST(CrqdFilterElementTest, OnlyBgrIsAccepted)
{
    // Each caps string differs from BGR in format (I420 also in size), and the push must fail
    // negotiation rather than pass the buffer on.
    for (const char* caps : {"video/x-raw,format=RGB,width=3,height=3,framerate=25/1",
                             "video/x-raw,format=BGRx,width=3,height=3,framerate=25/1",
                             "video/x-raw,format=I420,width=4,height=4,framerate=25/1"})
    {
        Harness h = MakeHarness("crqdfilter effect=1006", caps);
        ASSERT_TRUE(h);
        // 64 bytes whatever the caps' frame size; negotiation fails before the content matters.
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, 64, nullptr);
        EXPECT_EQ(gst_harness_push(h.get(), buffer), GST_FLOW_NOT_NEGOTIATED) << caps;
    }
}

TEST(CrqdFilterElementTest, BufferSmallerThanTheFrameIsNotTouched)
{
    Harness h = MakeHarness("crqdfilter effect=1006");
    ASSERT_TRUE(h);
    // 20 bytes is less than the 36 bytes of a padded 3x3 BGR frame.
    const std::vector<std::uint8_t> shortFrame(20, 0x11);
    const GstFlowReturn flow = gst_harness_push(h.get(), BufferOf(shortFrame));
    // Either a refusal or a pass is accepted; if a buffer does come out, it must be unchanged.
    if (flow == GST_FLOW_OK)
    {
        // try_pull does not wait, so an element that drops the short buffer does not hang the
        // test.
        GstBuffer* out = gst_harness_try_pull(h.get());
        if (out != nullptr)
        {
            EXPECT_EQ(BytesOf(out), shortFrame);
            gst_buffer_unref(out);
        }
    }
    // The element goes on with whole frames afterwards.
    EXPECT_EQ(RunFrame(h.get(), Padded(kInput)), Padded(AllCases()[4].expected));
}
