#pragma once
// GStreamer once per test program, and sources that stand in for the camera.

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class GstEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The filter plugin from this build, a registry of the test's own,
        // and no user profile.
        setenv("GST_PLUGIN_PATH", CORVANE_GST_PLUGIN_DIR, 1);
        setenv("GST_REGISTRY", CORVANE_TEST_BINARY_DIR "/gst-registry.bin", 1);
        setenv("XDG_CONFIG_HOME", CORVANE_TEST_BINARY_DIR "/config", 1);
        gst_init(nullptr, nullptr);
    }
};

// A finite test-pattern source of the given size, as one element.
inline GstElement* TestSource(int width, int height, const char* pattern = "smpte", int frames = 3)
{
    const std::string description =
        "videotestsrc num-buffers=" + std::to_string(frames) + " pattern=" + pattern +
        " ! capsfilter caps=video/x-raw,width=" + std::to_string(width) +
        ",height=" + std::to_string(height);
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
    if (error != nullptr)
    {
        ADD_FAILURE() << error->message;
        g_error_free(error);
    }
    return bin;
}
