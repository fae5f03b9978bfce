#pragma once
// A video capture device as the system lists it (V4L2 cameras through
// GStreamer's device monitor), found by its friendly name as the live video
// dialog asks for it.
//
// For machines without the camera (tests, simulation), the environment
// variable CORVANE_TEST_VIDEO_DEVICE adds one device of that name whose
// picture is GStreamer's test pattern.

#include "base/String.h"

#include <gst/gst.h>

#include <vector>

class CVideoDevice
{
public:
    CVideoDevice() = default;
    ~CVideoDevice();
    CVideoDevice(const CVideoDevice& other);
    CVideoDevice& operator=(const CVideoDevice& other);

    // Every video source device present now, the test device (if any) last.
    static std::vector<CVideoDevice> Enumerate();

    const CString& GetFriendlyName() const { return m_friendlyName; }
    // A new source element for the device (floating), or null when the
    // device is gone.
    GstElement* CreateSource() const;

private:
    CString m_friendlyName;
    GstDevice* m_device = nullptr; // null for the test device
};
