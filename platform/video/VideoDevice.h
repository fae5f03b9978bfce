#pragma once
// A video capture device as the system lists it (V4L2 cameras through
// GStreamer's device monitor), found by its friendly name as the live video
// dialog asks for it.
//
// For machines without the camera (tests, simulation), test devices whose
// picture is GStreamer's test pattern are listed too: one named by the
// environment variable CORVANE_TEST_VIDEO_DEVICE, and each name kept under
// the per-user key "Software\ZEM\Corvane\TestVideoDevices" (quillon-sim
// --video writes its name there while it runs). Every search reads them
// afresh, so a simulator started after the program is found.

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

    static constexpr const char* kTestDevicesKey = "Software\\ZEM\\Corvane\\TestVideoDevices";

    // Every video source device present now, the test devices (if any) last.
    static std::vector<CVideoDevice> Enumerate();
    // Lists a test device of that name from now on, or no longer.
    static bool RegisterTestDevice(const CString& name);
    static bool UnregisterTestDevice(const CString& name);

    const CString& GetFriendlyName() const { return m_friendlyName; }
    // A new source element for the device (floating), or null when the
    // device is gone.
    GstElement* CreateSource() const;

private:
    // A device of that name whose picture is the test pattern.
    static CVideoDevice TestDevice(const CString& name);

    CString m_friendlyName;
    GstDevice* m_device = nullptr; // null for the test device
};
