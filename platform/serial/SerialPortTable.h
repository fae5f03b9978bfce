#pragma once
// Which Linux device each COM port number stands for.
//
// The system's serial devices ("/dev/serial/by-id/*", then "ttyUSB*",
// "ttyACM*" and the "ttyS*" ports that have a UART behind them) get COM
// numbers of their own: a device keeps the number it got first, because the
// numbers are remembered in the per-user registry (key
// "<settings key>\SerialPortNumbers", value = the device's path, data = its
// number); a new device takes the lowest number no device has ever had.
// The per-user map ("<settings key>\SerialPortMap", value "COM7" = a device
// path) points any COM number at any device; it wins over the remembered
// numbers. The ports present are listed under
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM (value = device path,
// data = "COMn"), in number order, as soon as this library is linked.

#include "base/String.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class SerialPortTable
{
public:
    static constexpr int kMaxPortNumber = 255;
    static constexpr const char* kListingKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
    static constexpr const char* kDefaultSettingsKey = "Software\\ZEM\\Corvane";
    static constexpr const char* kMapKey = "SerialPortMap";
    static constexpr const char* kNumbersKey = "SerialPortNumbers";

    struct Port
    {
        int number = 0;
        std::string devicePath;
        bool mapped = false; // from the per-user map
    };
    // A serial device the system has: the path it is known by (its by-id
    // link where it has one) and the device node behind it.
    struct Device
    {
        std::string path;
        std::string node;
    };

    // The number of "COM3", "com3" or "\\.\COM12"; 0 for any other name.
    static int ParseComName(std::string_view name);
    static CString ComName(int number);

    // The ports present now, in number order. Reads the per-user hive file
    // itself and never calls the registry, so the listing's provider can use it.
    static std::vector<Port> Ports();
    // Ports(), remembering the numbers of devices seen for the first time.
    static std::vector<Port> Refresh();
    // The device path of COM `number` (after Refresh); false when none.
    static bool Resolve(int number, std::string& devicePath);

    // Writes or removes an entry of the per-user map.
    static bool MapPort(int number, const std::string& devicePath);
    static bool UnmapPort(int number);

    // The key below HKEY_CURRENT_USER that holds the map and the numbers.
    static void SetSettingsKey(const std::string& key);
    static std::string SettingsKey();
    // Where devices are looked for ("/dev" and "/sys" unless a test says otherwise).
    static void SetDeviceRoots(const std::string& devRoot, const std::string& sysRoot);
    // Mounts the SERIALCOMM listing; done once when the library loads.
    static void Install();

    // The numbering itself: every present device not named by the map gets
    // its remembered number, or a new one (listed in `added`); map entries
    // whose device exists are ports of their own.
    static std::vector<Port> Number(const std::map<int, std::string>& userMap,
                                    const std::map<std::string, int>& remembered,
                                    const std::vector<Device>& present,
                                    std::vector<std::pair<std::string, int>>* added,
                                    bool (*exists)(const std::string&));
    // The system's serial devices below the roots, in numbering order.
    static std::vector<Device> ScanDevices(const std::string& devRoot, const std::string& sysRoot);

private:
    static void ScanInto(const std::string& devRoot, const std::string& sysRoot,
                         std::vector<Device>& devices);
};
