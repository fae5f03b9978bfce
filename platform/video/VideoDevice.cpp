/*
 * Lists the video sources a GStreamer device monitor finds, then appends test devices named by an
 * environment variable and by value names under a current-user registry key. A test device has no
 * GstDevice, and its source is a live videotestsrc. Copies share one GstDevice through its
 * reference count, and each copy's destructor drops its own reference.
 */
#include "video/VideoDevice.h"

#include "registry/Registry.h"

#include <cstdlib>

namespace
{
constexpr const char* kTestDeviceVariable = "CORVANE_TEST_VIDEO_DEVICE";
// A name longer than this is no device name.
constexpr DWORD kMaxTestDeviceName = 255;

std::vector<CString> RegisteredTestDevices()
{
    std::vector<CString> names;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, CVideoDevice::kTestDevicesKey, 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return names;
    // Enumerates value names, and any failure, including running out of values, ends the loop;
    // size > 0 skips the unnamed default value.
    for (DWORD index = 0;; ++index)
    {
        char name[kMaxTestDeviceName + 1] = {};
        DWORD size = sizeof(name);
        if (RegEnumValue(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        if (size > 0)
            names.emplace_back(name);
    }
    RegCloseKey(key);
    return names;
}
} // namespace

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
        // Copy and swap: the old device reference leaves with copy when it is destroyed.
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
            // The copy adds a reference and the local's destructor drops the list's, so the vector
            // holds exactly one; g_list_free frees only the list.
            devices.push_back(device);
        }
        g_list_free(found);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);

    // The environment's test device comes before the registered ones, and a name given both ways
    // is listed twice.
    if (const char* testName = std::getenv(kTestDeviceVariable); testName && *testName)
        devices.push_back(TestDevice(CString::FromUtf8(testName)));
    for (const CString& name : RegisteredTestDevices())
        devices.push_back(TestDevice(name));
    return devices;
}

bool CVideoDevice::RegisterTestDevice(const CString& name)
{
    HKEY key = nullptr;
    if (name.IsEmpty() ||
        RegCreateKeyEx(HKEY_CURRENT_USER, kTestDevicesKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const char* empty = "";
    // Only the value's name carries the device; the single byte written is the string terminator.
    const LONG result =
        RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(empty), 1);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

bool CVideoDevice::UnregisterTestDevice(const CString& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kTestDevicesKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return true;
    const LONG result = RegDeleteValue(key, name);
    RegCloseKey(key);
    // A name that was never registered also counts as removed.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

CVideoDevice CVideoDevice::TestDevice(const CString& name)
{
    CVideoDevice device;
    device.m_friendlyName = name;
    return device;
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
