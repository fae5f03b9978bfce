#include "video/VideoDevice.h"

#include <cstdlib>

namespace
{
constexpr const char* kTestDeviceVariable = "CORVANE_TEST_VIDEO_DEVICE";
}

CVideoDevice::~CVideoDevice()
{
    if (m_device != nullptr)
        gst_object_unref(m_device);
}

CVideoDevice::CVideoDevice(const CVideoDevice& other)
    : m_friendlyName(other.m_friendlyName),
      m_device(other.m_device ? GST_DEVICE(gst_object_ref(other.m_device)) : nullptr)
{
}

CVideoDevice& CVideoDevice::operator=(const CVideoDevice& other)
{
    if (this != &other)
    {
        CVideoDevice copy(other);
        std::swap(m_friendlyName, copy.m_friendlyName);
        std::swap(m_device, copy.m_device);
    }
    return *this;
}

std::vector<CVideoDevice> CVideoDevice::Enumerate()
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    std::vector<CVideoDevice> devices;

    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    if (gst_device_monitor_start(monitor))
    {
        GList* found = gst_device_monitor_get_devices(monitor);
        for (GList* item = found; item != nullptr; item = item->next)
        {
            CVideoDevice device;
            device.m_device = GST_DEVICE(item->data); // takes the list's reference
            gchar* name = gst_device_get_display_name(device.m_device);
            device.m_friendlyName = CString::FromUtf8(name ? name : "");
            g_free(name);
            devices.push_back(device);
        }
        g_list_free(found);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);

    if (const char* testName = std::getenv(kTestDeviceVariable); testName && *testName)
    {
        CVideoDevice device;
        device.m_friendlyName = CString::FromUtf8(testName);
        devices.push_back(device);
    }
    return devices;
}

GstElement* CVideoDevice::CreateSource() const
{
    if (m_device == nullptr)
    {
        GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
        if (source != nullptr)
            g_object_set(source, "is-live", TRUE, nullptr);
        return source;
    }
    return gst_device_create_element(m_device, nullptr);
}
