/*
 * Tests the COM-number table on Linux: how names such as COM12 parse, how Number gives devices
 * their numbers from a user map, remembered numbers and the devices found, how the scan orders
 * /dev entries, and how the registry listing and per-user map follow the table. Number is fed
 * plain maps and vectors with an existence predicate, so those tests touch no files. The other
 * tests build a FakeDeviceTree, whose temporary per-user settings give each test an empty map and
 * no remembered numbers.
 */
#include "serial/tests/PtyPair.h"
#include "base/testing/TemporaryUserSettings.h"

#include "registry/Registry.h"
#include "serial/SerialPortTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{

using Port = SerialPortTable::Port;
using Device = SerialPortTable::Device;

// Existence predicates handed to Number: every mapped path exists, none does, or every path except
// one containing "gone", which lets one test drop a single map entry.
bool AlwaysExists(const std::string&)
{
    return true;
}
bool NeverExists(const std::string&)
{
    return false;
}
bool ExistsUnlessGone(const std::string& path)
{
    return path.find("gone") == std::string::npos;
}

// The SERIALCOMM listing as the program reads it: value data in order.
std::vector<std::pair<std::string, std::string>> Listing()
{
    std::vector<std::pair<std::string, std::string>> values;
    HKEY key = nullptr;
    // A listing key that cannot be opened gives an empty list, not a failure.
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, SerialPortTable::kListingKey, 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return values;
    // Indexes run up from 0 until the first one that does not return ERROR_SUCCESS. Each pair is
    // (value name, value data), which the listing test expects to be (device path, COM name).
    for (DWORD i = 0;; ++i)
    {
        char name[512];
        BYTE data[64];
        // RegEnumValue takes both sizes in and gives them back out, so they are reset on every
        // pass.
        DWORD nameSize = sizeof(name);
        DWORD dataSize = sizeof(data);
        DWORD type = 0;
        if (RegEnumValue(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        values.emplace_back(name, reinterpret_cast<const char*>(data));
    }
    RegCloseKey(key);
    return values;
}

// A /dev and /sys of our own: device nodes are plain files, by-id names
// are links to them, and ttyS ports have a UART type in /sys.
class FakeDeviceTree
{
public:
    // m_settings is declared before m_root, so the temporary folder exists and Root() is ready
    // when m_root is built from it; the table is then pointed at the tree's dev and sys.
    FakeDeviceTree() : m_root(m_settings.Root() + "/tree")
    {
        fs::create_directories(Dev() + "/serial/by-id");
        SerialPortTable::SetDeviceRoots(Dev(), Sys());
    }
    // Puts back the system roots so that a later test does not scan a deleted tree.
    ~FakeDeviceTree() { SerialPortTable::SetDeviceRoots("/dev", "/sys"); }

    std::string Dev() const { return m_root + "/dev"; }
    std::string Sys() const { return m_root + "/sys"; }

    // A node is an empty regular file.
    void AddNode(const std::string& name) { std::ofstream(Dev() + "/" + name) << ""; }
    void RemoveNode(const std::string& name) { fs::remove(Dev() + "/" + name); }
    void AddById(const std::string& link, const std::string& node)
    {
        // The link lives in dev/serial/by-id, so ../../ leads back to the node in dev.
        fs::create_symlink("../../" + node, Dev() + "/serial/by-id/" + link);
    }
    void AddUart(const std::string& name, int type)
    {
        AddNode(name);
        fs::create_directories(Sys() + "/class/tty/" + name);
        // The type file holds a number and a newline, as the scan reads it.
        std::ofstream(Sys() + "/class/tty/" + name + "/type") << type << "\n";
    }

private:
    TemporaryUserSettings m_settings;
    std::string m_root;
};

} // namespace

TEST(SerialPortTableTest, ParsesComNamesAsWindowsWritesThem)
{
    const std::pair<const char*, int> cases[] = {
        {"COM1", 1},     {"com3", 3},   {"Com12", 12}, {"\\\\.\\COM12", 12},
        {"COM255", 255}, {"COM256", 0}, {"COM0", 0},   {"COM03", 0},
        {"COM", 0},      {"LPT1", 0},   {"COM1x", 0},  {"COM 1", 0},
        {"\\\\.\\", 0},  {"", 0},       {"COM-1", 0},  {"XCOM1", 0},
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(SerialPortTable::ParseComName(name), number) << name;
    EXPECT_EQ(SerialPortTable::ComName(7), "COM7");
}

TEST(SerialPortTableTest, NumbersNewDevicesFromTheLowestFreeNumberInOrder)
{
    // Trace: COM1 stays reserved for the remembered unplugged device and COM3 for the map. The
    // three devices, in their given order, therefore get 2, 4 and 5. The ports come back sorted by
    // number with the map entry among them, and added records only the new numbers, in the order
    // they were given.
    const std::vector<Device> present = {
        {"/dev/serial/by-id/usb-A", "/dev/ttyUSB1"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/ttyS0", "/dev/ttyS0"},
    };
    // COM1 belongs to an unplugged device, COM3 to the map.
    const std::map<std::string, int> remembered = {{"/dev/serial/by-id/gone", 1}};
    const std::map<int, std::string> userMap = {{3, "/dev/pts/9"}};
    std::vector<std::pair<std::string, int>> added;
    const std::vector<Port> ports =
        SerialPortTable::Number(userMap, remembered, present, &added, AlwaysExists);

    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(ports[0].number, 2);
    EXPECT_EQ(ports[0].devicePath, "/dev/serial/by-id/usb-A");
    EXPECT_EQ(ports[1].number, 3);
    EXPECT_EQ(ports[1].devicePath, "/dev/pts/9");
    EXPECT_TRUE(ports[1].mapped);
    EXPECT_EQ(ports[2].number, 4);
    EXPECT_EQ(ports[2].devicePath, "/dev/ttyUSB0");
    EXPECT_EQ(ports[3].number, 5);
    EXPECT_EQ(ports[3].devicePath, "/dev/ttyS0");
    const std::vector<std::pair<std::string, int>> expectedAdded = {
        {"/dev/serial/by-id/usb-A", 2}, {"/dev/ttyUSB0", 4}, {"/dev/ttyS0", 5}};
    EXPECT_EQ(added, expectedAdded);
}

TEST(SerialPortTableTest, TheMapWinsOverRememberedNumbersAndNamesEachDeviceOnce)
{
    // ttyUSB0's remembered 4 is taken by the map, and the test expects it to be left out rather
    // than renumbered. ttyUSB1 appears only at the mapped 9, not also at its remembered 5. COM8's
    // target fails ExistsUnlessGone and is dropped. Nothing is new, so added stays empty.
    const std::vector<Device> present = {
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/ttyUSB1", "/dev/ttyUSB1"},
    };
    const std::map<std::string, int> remembered = {{"/dev/ttyUSB0", 4}, {"/dev/ttyUSB1", 5}};
    // COM4 now points elsewhere, and ttyUSB1 is reached through COM9 only.
    const std::map<int, std::string> userMap = {
        {4, "/dev/pts/2"}, {9, "/dev/ttyUSB1"}, {8, "/dev/pts/gone"}};
    std::vector<std::pair<std::string, int>> added;
    const std::vector<Port> ports =
        SerialPortTable::Number(userMap, remembered, present, &added, ExistsUnlessGone);

    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].number, 4);
    EXPECT_EQ(ports[0].devicePath, "/dev/pts/2");
    EXPECT_EQ(ports[1].number, 9);
    EXPECT_EQ(ports[1].devicePath, "/dev/ttyUSB1");
    EXPECT_TRUE(added.empty());
    // A null added pointer is accepted, and a map whose targets do not exist gives no ports.
    EXPECT_TRUE(SerialPortTable::Number(userMap, {}, {}, nullptr, NeverExists).empty());
}

TEST(SerialPortTableTest, ScansByIdLinksFirstThenNodesWithTheirUarts)
{
    FakeDeviceTree tree;
    tree.AddNode("ttyUSB10");
    tree.AddNode("ttyUSB2");
    tree.AddNode("ttyUSB0");
    tree.AddNode("ttyACM0");
    tree.AddNode("ttyUSBx");
    tree.AddById("usb-Maker_Adapter-if00", "ttyUSB0");
    tree.AddUart("ttyS0", 4);
    tree.AddUart("ttyS1", 0);
    tree.AddNode("ttyS2"); // no UART information at all

    // Expected order: by-id links first, replacing the nodes they point at, so ttyUSB0 is not
    // listed again. Then come ttyUSB, ttyACM and ttyS nodes, each family sorted by its number, so
    // ttyUSB2 comes before ttyUSB10. ttyUSBx has no number and is left out. A ttyS port is listed
    // only with a non-zero UART type.
    const auto devices = SerialPortTable::ScanDevices(tree.Dev(), tree.Sys());
    std::vector<std::string> paths;
    for (const Device& device : devices)
        paths.push_back(device.path.substr(tree.Dev().size()));
    const std::vector<std::string> expected = {"/serial/by-id/usb-Maker_Adapter-if00", "/ttyUSB2",
                                               "/ttyUSB10", "/ttyACM0", "/ttyS0"};
    EXPECT_EQ(paths, expected);
    // A dev root that does not exist gives an empty scan.
    EXPECT_TRUE(SerialPortTable::ScanDevices(tree.Dev() + "/none", tree.Sys()).empty());
}

TEST(SerialPortTableTest, DevicesKeepTheirNumbersAcrossUnplugging)
{
    FakeDeviceTree tree;
    tree.AddNode("ttyUSB0");
    tree.AddNode("ttyUSB1");
    // The first refresh gives ttyUSB0 number 1 and ttyUSB1 number 2, and remembers both in the
    // per-user settings.
    ASSERT_EQ(SerialPortTable::Refresh().size(), 2u);

    // ttyUSB0 goes away; a new adapter must not take its number.
    tree.RemoveNode("ttyUSB0");
    // ttyUSB0's number 1 stays reserved while it is unplugged, so ttyACM0 gets 3.
    tree.AddNode("ttyACM0");
    const std::vector<Port> ports = SerialPortTable::Refresh();
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].number, 2);
    EXPECT_EQ(ports[0].devicePath, tree.Dev() + "/ttyUSB1");
    EXPECT_EQ(ports[1].number, 3);
    EXPECT_EQ(ports[1].devicePath, tree.Dev() + "/ttyACM0");

    tree.AddNode("ttyUSB0");
    std::string path;
    // Resolve finds the returned ttyUSB0 under its old number without a Refresh in between; number
    // 4 was never given.
    ASSERT_TRUE(SerialPortTable::Resolve(1, path));
    EXPECT_EQ(path, tree.Dev() + "/ttyUSB0");
    EXPECT_FALSE(SerialPortTable::Resolve(4, path));
}

TEST(SerialPortTableTest, SerialCommListsThePortsAndFollowsTheMap)
{
    FakeDeviceTree tree;
    tree.AddNode("ttyUSB0");
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());

    // The listing runs in number order: COM1 for the scanned ttyUSB0, then the mapped COM7.
    ASSERT_TRUE(SerialPortTable::MapPort(7, pty.Path()));
    auto listing = Listing();
    ASSERT_EQ(listing.size(), 2u);
    EXPECT_EQ(listing[0], std::make_pair(tree.Dev() + "/ttyUSB0", std::string("COM1")));
    EXPECT_EQ(listing[1], std::make_pair(pty.Path(), std::string("COM7")));

    // Unmapping removes COM7's value and leaves the scanned port.
    ASSERT_TRUE(SerialPortTable::UnmapPort(7));
    listing = Listing();
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing[0].second, "COM1");
    // MapPort refuses numbers outside 1 to 255.
    EXPECT_FALSE(SerialPortTable::MapPort(0, pty.Path()));
    EXPECT_FALSE(SerialPortTable::MapPort(256, pty.Path()));
}

TEST(SerialPortTableTest, MapEntriesWrittenByHandAreReadAndBadOnesSkipped)
{
    FakeDeviceTree tree;
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    HKEY key = nullptr;
    const std::string mapKey =
        std::string(SerialPortTable::kDefaultSettingsKey) + "\\" + SerialPortTable::kMapKey;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, mapKey.c_str(), &key), ERROR_SUCCESS);
    auto set = [&](const char* name, const std::string& value)
    {
        // The size includes the terminating NUL of the string.
        RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      static_cast<DWORD>(value.size() + 1));
    };
    set("com12", pty.Path());
    set("COM0", pty.Path());
    set("Printer", pty.Path());
    set("COM13", "");
    const DWORD number = 5;
    RegSetValueEx(key, "COM14", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                  sizeof(number));
    RegCloseKey(key);

    // Only com12 is read, in any letter case. COM0 is out of range, Printer is no COM name, COM13
    // has an empty path and COM14 is a REG_DWORD, so all four are skipped.
    const std::vector<Port> ports = SerialPortTable::Ports();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].number, 12);
    EXPECT_EQ(ports[0].devicePath, pty.Path());
}
