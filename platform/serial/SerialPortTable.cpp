/*
 * Numbers the system's serial devices as COM ports. Each listing reads the per-user map and the
 * remembered numbers straight from the user hive file, scans the device folders and hands all of
 * it to Number. Refresh then writes newly assigned numbers back through the registry API, and the
 * SERIALCOMM provider fills its key from Ports(). The settings key, the device roots and the hive
 * object are shared state behind one mutex. CurrentPorts holds that mutex from the hive read
 * through the numbering.
 */
#include "serial/SerialPortTable.h"

#include "registry/Registry.h"
#include "registry/RegistryHive.h"
#include "registry/SyntheticKey.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// The kinds of device node, in numbering order.
constexpr const char* kNodePrefixes[] = {"ttyUSB", "ttyACM", "ttyS"};

// One lock guards every field. CurrentPorts holds it across the whole listing, so a concurrent
// SetDeviceRoots or SetSettingsKey cannot change the roots or the key halfway through.
struct TableState
{
    std::mutex lock;
    std::string settingsKey = SerialPortTable::kDefaultSettingsKey;
    std::string devRoot = "/dev";
    std::string sysRoot = "/sys";
    // The per-user hive read straight from its file: the listing's provider
    // runs under the registry's lock and may not call the registry.
    RegistryHive userHive{"HKEY_CURRENT_USER"};
};

// A function-local static, built on first use, so it is ready even when reached during static
// initialization.
TableState& State()
{
    static TableState state;
    return state;
}

bool PathExists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

// Device names compare by their stem and then by their number, so ttyUSB2
// comes before ttyUSB10.
bool NaturalLess(const std::string& a, const std::string& b)
{
    // Splits off the trailing digits: "ttyUSB10" becomes ("ttyUSB", 10). A name with no trailing
    // digits, or more than nine of them, gets -1, which keeps std::stoi from overflowing.
    auto split = [](const std::string& name)
    {
        std::size_t digits = name.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
            --digits;
        const std::string number = name.substr(digits);
        return std::make_pair(name.substr(0, digits),
                              number.empty() || number.size() > 9 ? -1 : std::stoi(number));
    };
    const auto left = split(a);
    const auto right = split(b);
    // Equal pairs fall back to plain comparison, so "ttyS01" and "ttyS1", both ("ttyS", 1), still
    // get a fixed order.
    return left != right ? left < right : a < b;
}

// Resolves links to the real node. When that fails, for example for a path that does not exist,
// the path comes back unchanged.
std::string Canonical(const std::string& path)
{
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    return error ? path : resolved.string();
}

std::vector<std::string> KeyPath(const std::string& settingsKey, const char* below)
{
    std::vector<std::string> names;
    RegKeyNode::SplitPath(settingsKey + "\\" + below, names);
    return names;
}

std::string ValueText(const RegKeyNode::Value& value)
{
    // Non-string values give an empty text, which ReadSettings treats as no entry.
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ)
        return {};
    // The hive holds a string value's text in UTF-8.
    std::string bytes(value.data.begin(), value.data.end());
    // The data may carry its terminating zero. Cutting at the first zero drops it and anything
    // after it.
    const std::size_t end = bytes.find('\0');
    if (end != std::string::npos)
        bytes.resize(end);
    return bytes;
}

// The map and the remembered numbers as the hive file holds them now.
void ReadSettings(TableState& state, std::map<int, std::string>& userMap,
                  std::map<std::string, int>& remembered)
{
    // Points the hive at the current user hive path and refreshes it before every read, so each
    // listing sees the file as it is now.
    state.userHive.SetPath(GetUserHivePath());
    state.userHive.Refresh();
    const auto root = state.userHive.Root();
    if (const auto map =
            RegKeyNode::Find(root, KeyPath(state.settingsKey, SerialPortTable::kMapKey)))
    {
        for (const RegKeyNode::Value& value : map->Values())
        {
            const int number = SerialPortTable::ParseComName(value.name.view());
            const std::string path = ValueText(value);
            // Values whose names do not parse as a COM name give 0 and are skipped, as are values
            // with empty or non-string data.
            if (number > 0 && !path.empty())
                userMap[number] = path;
        }
    }
    if (const auto numbers =
            RegKeyNode::Find(root, KeyPath(state.settingsKey, SerialPortTable::kNumbersKey)))
    {
        for (const RegKeyNode::Value& value : numbers->Values())
        {
            if (value.type != REG_DWORD || value.data.size() != sizeof(DWORD))
                continue;
            // Puts the four data bytes together low byte first: bytes 07 00 00 00 give 7.
            const DWORD number = static_cast<DWORD>(value.data[0]) | (value.data[1] << 8) |
                                 (value.data[2] << 16) | (static_cast<DWORD>(value.data[3]) << 24);
            // Numbers outside 1..kMaxPortNumber and values without a name are ignored.
            if (number >= 1 && number <= SerialPortTable::kMaxPortNumber && !value.name.IsEmpty())
                remembered[value.name.ToUtf8()] = static_cast<int>(number);
        }
    }
}

std::vector<SerialPortTable::Port> CurrentPorts(std::vector<std::pair<std::string, int>>* added)
{
    TableState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    std::map<int, std::string> userMap;
    std::map<std::string, int> remembered;
    ReadSettings(state, userMap, remembered);
    const auto present = SerialPortTable::ScanDevices(state.devRoot, state.sysRoot);
    // With `added` null, as Ports() passes it, new numbers are assigned for this listing only and
    // are not recorded.
    return SerialPortTable::Number(userMap, remembered, present, added, PathExists);
}

// Creates the key when it is missing. SettingsKey() takes the state lock, so this must only be
// called while that lock is not held, as Refresh does after CurrentPorts has returned.
bool OpenSettingsKey(const char* below, HKEY& key)
{
    const std::string path = SerialPortTable::SettingsKey() + "\\" + below;
    return RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS;
}

void FillListing(SyntheticKey& key)
{
    std::set<std::string> names;
    for (const SerialPortTable::Port& port : SerialPortTable::Ports())
    {
        // Two map entries may name one device; each port still needs a value.
        std::string name = port.devicePath;
        // Ports come sorted by number, so the lower number keeps the plain path. With COM3 and
        // COM7 both mapped to /dev/ttyUSB0, the names are "/dev/ttyUSB0" = COM3 and "/dev/ttyUSB0
        // #7" = COM7.
        if (!names.insert(name).second)
        {
            name += " #" + std::to_string(port.number);
            names.insert(name);
        }
        key.SetString(CString::FromUtf8(name), SerialPortTable::ComName(port.number));
    }
}

// The listing is there whenever the library is part of the program.
[[maybe_unused]] const bool g_listingInstalled = (SerialPortTable::Install(), true);

} // namespace

int SerialPortTable::ParseComName(std::string_view name)
{
    // Accepts the "\\.\" device prefix, so "\\.\COM12" parses like "COM12".
    constexpr std::string_view kDevicePrefix = "\\\\.\\";
    if (name.substr(0, kDevicePrefix.size()) == kDevicePrefix)
        name.remove_prefix(kDevicePrefix.size());
    // "COM" plus one to three digits; any other length gives 0.
    if (name.size() < 4 || name.size() > 6)
        return 0;
    for (int i = 0; i < 3; ++i)
    {
        // Compares the prefix without regard to case, so "com3" gives 3.
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return 0;
    }
    // Digits only, without a leading zero, as Windows names its ports.
    if (name[3] == '0')
        return 0;
    int number = 0;
    for (std::size_t i = 3; i < name.size(); ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return 0;
        number = number * 10 + (name[i] - '0');
    }
    // "COM256" gives 0, because its number is above kMaxPortNumber.
    return number <= kMaxPortNumber ? number : 0;
}

CString SerialPortTable::ComName(int number)
{
    CString name;
    name.Format("COM%d", number);
    return name;
}

std::vector<SerialPortTable::Port> SerialPortTable::Ports()
{
    return CurrentPorts(nullptr);
}

std::vector<SerialPortTable::Port> SerialPortTable::Refresh()
{
    std::vector<std::pair<std::string, int>> added;
    std::vector<Port> ports = CurrentPorts(&added);
    HKEY key = nullptr;
    // Only the numbers assigned in this listing are written, each under the device's path. Write
    // failures are ignored, and the ports are returned in any case.
    if (!added.empty() && OpenSettingsKey(kNumbersKey, key))
    {
        for (const auto& [path, number] : added)
        {
            const DWORD value = static_cast<DWORD>(number);
            RegSetValueEx(key, CString::FromUtf8(path), 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&value), sizeof(value));
        }
        RegCloseKey(key);
    }
    return ports;
}

bool SerialPortTable::Resolve(int number, std::string& devicePath)
{
    // Goes through Refresh, so a device that gets its number while it is being opened keeps that
    // number from then on.
    for (const Port& port : Refresh())
    {
        if (port.number == number)
        {
            devicePath = port.devicePath;
            return true;
        }
    }
    return false;
}

bool SerialPortTable::MapPort(int number, const std::string& devicePath)
{
    // Rejects numbers outside 1..kMaxPortNumber and empty paths without touching the registry.
    if (number < 1 || number > kMaxPortNumber || devicePath.empty())
        return false;
    HKEY key = nullptr;
    if (!OpenSettingsKey(kMapKey, key))
        return false;
    const CString data = CString::FromUtf8(devicePath);
    // The size given includes the terminating zero.
    const LONG result = RegSetValueEx(key, ComName(number), 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(data.GetString()),
                                      static_cast<DWORD>(data.GetLength() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

bool SerialPortTable::UnmapPort(int number)
{
    HKEY key = nullptr;
    if (!OpenSettingsKey(kMapKey, key))
        return false;
    const LONG result = RegDeleteValue(key, ComName(number));
    RegCloseKey(key);
    // Removing an entry that is not there still counts as success.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

void SerialPortTable::SetSettingsKey(const std::string& key)
{
    std::lock_guard<std::mutex> guard(State().lock);
    // Takes effect from the next listing; numbers stored under the previous key are not carried
    // over.
    State().settingsKey = key;
}

std::string SerialPortTable::SettingsKey()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().settingsKey;
}

void SerialPortTable::SetDeviceRoots(const std::string& devRoot, const std::string& sysRoot)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().devRoot = devRoot;
    State().sysRoot = sysRoot;
}

void SerialPortTable::Install()
{
    static std::once_flag once;
    // Repeated calls register the provider only once.
    std::call_once(once, [] { RegisterMachineKeyProvider(kListingKey, FillListing); });
}

// A worked case: map {3: /dev/ttyUSB0}, remembered {/dev/ttyACM0: 1}, present ttyUSB0, ttyACM0,
// ttyS0. Numbers 3 and 1 are taken and ttyUSB0 is skipped as mapped. ttyACM0 gets its remembered
// 1. ttyS0 gets 2, the lowest free number, and is listed in `added`. The result is 1, 2 and 3,
// with 3 marked mapped.
std::vector<SerialPortTable::Port> SerialPortTable::Number(
    const std::map<int, std::string>& userMap, const std::map<std::string, int>& remembered,
    const std::vector<Device>& present, std::vector<std::pair<std::string, int>>* added,
    bool (*exists)(const std::string&))
{
    std::set<int> taken;
    std::set<std::string> mappedDevices;
    std::vector<Port> ports;
    for (const auto& [number, path] : userMap)
    {
        taken.insert(number);
        // Map numbers are reserved even when their device is absent. Their device is recorded by
        // its canonical path so that the scanned entry for it is skipped.
        mappedDevices.insert(Canonical(path));
        if (exists(path))
            ports.push_back({number, path, true});
    }
    // Numbers stay reserved for remembered devices that are unplugged now.
    for (const auto& entry : remembered)
        taken.insert(entry.second);
    // `taken` only ever grows, so the search for the lowest free number never has to go back below
    // `next`.
    int next = 1;
    std::set<std::string> numbered;
    std::set<int> listed;
    for (const Device& device : present)
    {
        // A path that appears twice in `present` is numbered only once.
        if (!numbered.insert(device.path).second)
            continue;
        // A map entry may name a by-id link or the node itself, so both the resolved path and the
        // node are checked.
        if (mappedDevices.count(Canonical(device.path)) || mappedDevices.count(device.node))
            continue;
        const auto known = remembered.find(device.path);
        if (known != remembered.end())
        {
            // A number the map took over hides the device until it is unmapped.
            if (userMap.count(known->second))
                continue;
            // Two devices remembered with one number (an edited registry):
            // the first keeps it, the other is numbered afresh.
            if (listed.insert(known->second).second)
            {
                ports.push_back({known->second, device.path, false});
                continue;
            }
        }
        while (next <= kMaxPortNumber && taken.count(next))
            ++next;
        // Once every number is taken, the remaining devices get no port.
        if (next > kMaxPortNumber)
            break;
        taken.insert(next);
        ports.push_back({next, device.path, false});
        if (added)
            added->emplace_back(device.path, next);
    }
    // Numbers are unique by this point: map numbers are map keys, a remembered number is listed
    // only once and never when the map holds it, and new numbers avoid every one taken. So the
    // order is fully defined.
    std::sort(ports.begin(), ports.end(),
              [](const Port& a, const Port& b) { return a.number < b.number; });
    return ports;
}

std::vector<SerialPortTable::Device> SerialPortTable::ScanDevices(const std::string& devRoot,
                                                                  const std::string& sysRoot)
{
    std::vector<Device> devices;
    // Directory iteration can still throw while advancing, even though the iterators were built
    // with an error code.
    try
    {
        ScanInto(devRoot, sysRoot, devices);
    }
    catch (const std::exception&)
    {
        // A folder that vanished while it was read: the devices found so far.
    }
    return devices;
}

// The by-id links go first, so a device that has a link is known by it. `nodes` records each
// resolved node, and the bare ttyUSB or ttyACM entry for the same device is skipped later. A
// missing folder gives an empty iteration through `error`.
void SerialPortTable::ScanInto(const std::string& devRoot, const std::string& sysRoot,
                               std::vector<Device>& devices)
{
    std::set<std::string> nodes;
    std::error_code error;

    std::vector<std::string> links;
    for (const auto& entry : fs::directory_iterator(devRoot + "/serial/by-id", error))
        links.push_back(entry.path().filename().string());
    std::sort(links.begin(), links.end(), NaturalLess);
    for (const std::string& name : links)
    {
        const std::string path = devRoot + "/serial/by-id/" + name;
        const std::string node = Canonical(path);
        // Skips dangling links and a second link to a node that is already listed.
        if (!PathExists(node) || !nodes.insert(node).second)
            continue;
        devices.push_back({path, node});
    }

    for (const char* prefix : kNodePrefixes)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(devRoot, error))
        {
            const std::string name = entry.path().filename().string();
            // A digit must follow the prefix, so "ttyS" alone and "ttySAC0" are left out.
            if (name.rfind(prefix, 0) == 0 && name.size() > std::string_view(prefix).size() &&
                std::isdigit(static_cast<unsigned char>(name[std::string_view(prefix).size()])))
                names.push_back(name);
        }
        std::sort(names.begin(), names.end(), NaturalLess);
        for (const std::string& name : names)
        {
            // Most machines have ttyS nodes without a UART behind them; the
            // serial core reports the UART type 0 for those.
            if (std::string_view(prefix) == "ttyS")
            {
                std::ifstream type(sysRoot + "/class/tty/" + name + "/type");
                int uart = 0;
                // A missing or unreadable type file also leaves the node out.
                if (!(type >> uart) || uart == 0)
                    continue;
            }
            const std::string path = devRoot + "/" + name;
            const std::string node = Canonical(path);
            if (nodes.insert(node).second)
                devices.push_back({path, node});
        }
    }
}
