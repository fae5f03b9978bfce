// The program as an automation server, driven from this separate client
// process through the automation layer, as a shop's own software drives it:
// registration, opening a data file and reading it back, pictures of the
// graph, the window methods, the closing event, and the server's end when
// its client is killed. The program runs on the test's virtual display with
// its window hidden; its settings and files are in a folder of this test.

#include "com/testing/ChildProcess.h"

#include "document/CorvaneDoc.h"
#include "signal/Indication.h"
#include "com/ComRegistration.h"
#include "com/OleDispatchDriver.h"
#include "registry/Registry.h"
#include "program/CorvaneInterface.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using C = CCorvaneInterface;

// Makes one temporary folder for the whole test process on first use. It points the configuration,
// data and share environment variables at that folder and the build's share folder, so programs
// this process later starts find their settings and files there. If mkdtemp fails, a fixed folder
// name is used instead.
const std::string& TestRoot()
{
    // A function-local static, so the folder is made and the variables are set only once, however
    // many callers ask.
    static const std::string root = []
    {
        // mkdtemp rewrites the six X's in place, so the pattern has to be a writable array and not
        // a string literal.
        char pattern[] = "/tmp/corvane-automation-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        const std::string folder = made != nullptr ? made : "/tmp/corvane-automation-test";
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        // Literal concatenation adds the trailing slash to the build's share directory.
        setenv("CORVANE_SHARE_DIR", CORVANE_SHARE_BUILD_DIR "/", 1);
        return folder;
    }();
    return root;
}
// Initialised before the tests run, so the folder and variables exist before SetUpTestSuite first
// starts the program; the tests assert it so they stop early if the root is missing.
const bool g_rootMade = !TestRoot().empty();

// Runs the built program through the shell and discards its standard output; the value is
// std::system's raw status, so only 0 means the command exited cleanly.
int RunProgram(const std::string& arguments)
{
    return std::system((std::string(CORVANE_PROGRAM) + " " + arguments + " >/dev/null").c_str());
}

// Reads the whole file as raw bytes; a missing file gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Turns a dispatch call into an HRESULT: the code carried by a thrown COleDispatchException, or
// S_OK when the call returns. Any other exception propagates to the test.
HRESULT ResultOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const COleDispatchException& e)
    {
        return e.m_scError;
    }
    return S_OK;
}

// What a failed call's error says.
CString DescriptionOf(const std::function<void()>& call)
{
    // Gives an empty text when the call succeeds, so the size test can check success by comparing
    // the result with CString().
    try
    {
        call();
    }
    catch (const COleDispatchException& e)
    {
        return e.m_strDescription;
    }
    return CString();
}

// A value of the program's settings, as another process reads or writes
// them (the registry store the server shares with this test).
const std::string kProgramKey = "Software\\ZEM\\Corvane\\";
// Opens the named section below the program's key, creating it if it is missing, with read and
// write access. The handle is returned unchecked and stays null if the call fails.
HKEY OpenSettings(const std::string& section)
{
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_CURRENT_USER, (kProgramKey + section).c_str(), 0, nullptr, 0,
                   KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
    return key;
}
// Stored as REG_SZ; the size includes the terminating null.
void WriteSetting(const std::string& section, const char* name, const std::string& text)
{
    HKEY key = OpenSettings(section);
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                  static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}
void WriteSetting(const std::string& section, const char* name, DWORD value)
{
    HKEY key = OpenSettings(section);
    RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}
// Reads a string value. At most 1023 bytes are requested, so the zeroed 1024-byte buffer always
// ends in a null; a missing value gives an empty string.
std::string ReadSetting(const std::string& section, const char* name)
{
    HKEY key = OpenSettings(section);
    char data[1024] = {};
    DWORD size = sizeof(data) - 1;
    DWORD type = 0;
    RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return data;
}

// An inspection data file as the program writes it.
struct InspectionFile
{
    // Starts as failed; WriteInspection sets the result it was asked for.
    int result = CCorvaneDoc::kResultFailed;
    std::string path;
    // first and last are the trace's inclusive index range after saving, and samples holds the
    // values over that range, in order, to compare with what the server returns.
    int first = 0;
    int last = 0;
    std::vector<int> samples;
};

// Fills a document with fixed header texts, four dates, a trace and two indications, and saves it
// under the test root. The range and samples are then read back from the document's trace, so the
// tests compare the server's answers with what the document holds and not with the loop's
// arithmetic. A displayType of 0 keeps the document's own default.
InspectionFile WriteInspection(const std::string& name, int result, int displayType = 0)
{
    InspectionFile file;
    file.result = result;
    file.path = TestRoot() + "/" + name;
    CCorvaneDoc doc;
    doc.m_strSerialNumber = "SN-4711";
    doc.m_strCustomerName = "Harbour Dive";
    doc.m_strManufacturer = "LUXFER";
    doc.m_strSpecification = "DOT-3AL";
    doc.m_strInspectorName = "Robin";
    doc.m_strProbeSerialNumber = "P-77";
    doc.m_nProbeID = 10002;
    doc.m_strUnitSerialNumber = "CR-9";
    doc.m_strCalStdSerialNumber = "STD-5";
    doc.m_nAlloyCode = 2;
    doc.m_nInspectionResult = result;
    if (displayType != 0)
        doc.m_nDisplayType = displayType;
    doc.m_InspectionDate = COleDateTime(2024, 6, 1, 9, 30, 0);
    doc.m_MfgDate = COleDateTime(1986, 4, 1, 0, 0, 0);
    doc.m_LastHydroDate = COleDateTime(2021, 5, 2, 0, 0, 0);
    doc.m_LastCRDate = COleDateTime(2022, 7, 3, 0, 0, 0);
    CAngularTrace& trace = doc.m_InspectionTrace;
    // Allocate has to succeed before any SetSample call; a failure is recorded and the file is
    // still written.
    EXPECT_TRUE(trace.Allocate(CAngularTrace::kDefaultCount));
    // The samples go from start to start + 2999, leaving out i = 1500 to 1509. Each value is 300 +
    // (i * 7) % 200, so it stays between 300 and 499: i = 0 gives 300, and i = 30 gives 300 + 10 =
    // 310.
    const int start = CAngularTrace::kDefaultCount / 2 + 100;
    // Two turns and a bit, with a gap that reads -1.
    for (int i = 0; i < 3000; ++i)
        if (i < 1500 || i >= 1510)
            trace.SetSample(start + i, 300 + (i * 7) % 200);
    // The first five constructor values of the second indication, 900, 960, 930, 480 and 9, are
    // what the open-file test expects from idGetIndication at index 1.
    trace.GetIndications().Add(new CIndication(10, 20, 15, 120, 3, 12, 18, 300));
    trace.GetIndications().Add(new CIndication(900, 960, 930, 480, 9, 920, 940, 310));
    // Saved before the range is read, so first and last come from the trace as the file holds it.
    EXPECT_TRUE(doc.OnSaveDocument(file.path.c_str()));
    file.first = trace.GetFirstIndex();
    file.last = trace.GetLastIndex();
    for (int index = file.first; index <= file.last; ++index)
        file.samples.push_back(trace.GetValue(index));
    return file;
}

// Each test starts its own server with CreateDispatch and records the DISPID of every event the
// server sends. Registration runs once for the whole suite.
class AutomationClientTest : public ::testing::Test
{
protected:
    // /Regserver has to succeed before any test can create the server through its ProgID.
    static void SetUpTestSuite() { ASSERT_EQ(RunProgram("/Regserver"), 0); }

    void SetUp() override { ASSERT_TRUE(g_rootMade); }
    // Drops the connection after each test, so the next test's StartServer starts again without
    // one.
    void TearDown() override { m_driver.ReleaseDispatch(); }

    // Starts a server; its standard error goes to a file of this test.
    void StartServer()
    {
        // One log per test, named after the test, so a test such as the graph-format test can look
        // for the hidden server's messages in its own file.
        m_serverLog = TestRoot() + "/" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".err";
        // Standard error is pointed at the log only while CreateDispatch runs and is restored
        // right afterwards. Server output reaches the log through this window; the test's own
        // output after it does not.
        const int saved = ::dup(2);
        const int log = ::open(m_serverLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(log, 2);
        CString error;
        // error receives the reason when creation fails, and the assertion below prints it.
        const bool created = m_driver.CreateDispatch(CCorvaneApp_ProgID, &error);
        ::dup2(saved, 2);
        ::close(saved);
        ::close(log);
        ASSERT_TRUE(created) << error.ToUtf8();
        // Set after creation. The handler's appends are guarded by m_eventLock, the same mutex
        // WaitForEvent takes while it searches.
        m_driver.SetEventHandler(
            [this](DISPID id, const std::vector<COleVariant>&)
            {
                std::lock_guard<std::mutex> guard(m_eventLock);
                m_events.push_back(id);
            });
    }

    // Calls a member with no arguments and expects exactly one result. A different count is
    // recorded as a failure; an empty result gives an empty variant so the test can go on.
    COleVariant Get(DISPID id)
    {
        const auto results = m_driver.Invoke(id);
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? COleVariant() : results.front();
    }

    // Polls every 10 ms until the DISPID appears among the recorded events or the limit passes.
    // Events are never cleared, so one received before the call also counts.
    bool WaitForEvent(DISPID id, std::chrono::milliseconds limit = 10s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline)
        {
            {
                // The lock covers only the search, so the event handler can append while this loop
                // sleeps.
                std::lock_guard<std::mutex> guard(m_eventLock);
                if (std::find(m_events.begin(), m_events.end(), id) != m_events.end())
                    return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // The version-independent ProgID that the registration test expects /Regserver to write.
    static constexpr const char* CCorvaneApp_ProgID = "Corvane.CorvaneInterface";
    COleDispatchDriver m_driver;
    std::string m_serverLog;
    std::mutex m_eventLock;
    std::vector<DISPID> m_events;
};
} // namespace

// Checks that /Regserver writes the class keys under HKEY_CLASSES_ROOT: the versioned ProgID's
// CLSID, the CurVer link, the class name, and the CLSID's ProgID and AppID. /Unregserver has to
// remove the local server entry and the CLSID key.
TEST(AutomationRegistration, RegserverWritesTheKeysAndUnregserverRemovesThem)
{
    ASSERT_TRUE(g_rootMade);
    ASSERT_EQ(RunProgram("/Regserver"), 0);
    // The registered local server has to be the very program these tests run.
    EXPECT_EQ(ComRegistration::FindLocalServer("Corvane.CorvaneInterface"),
              CString(CORVANE_PROGRAM));
    struct Key
    {
        const char* path;
        const char* value;
    };
    const char* clsid = "CLSID\\{D4C1E286-9D09-4661-A68B-80FB48D0CA96}";
    for (const Key& key :
         {Key{"Corvane.CorvaneInterface.1\\CLSID", "{D4C1E286-9D09-4661-A68B-80FB48D0CA96}"},
          Key{"Corvane.CorvaneInterface\\CurVer", "Corvane.CorvaneInterface.1"},
          Key{"Corvane.CorvaneInterface", "CorvaneInterface Class"}})
    {
        char data[256] = {};
        // RegQueryValue takes the buffer size and writes back the length it stored, so it is set
        // before each query.
        LONG size = sizeof(data);
        ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, key.path, data, &size), ERROR_SUCCESS)
            << key.path;
        EXPECT_STREQ(data, key.value) << key.path;
    }
    char data[256] = {};
    LONG size = sizeof(data);
    ASSERT_EQ(
        RegQueryValue(HKEY_CLASSES_ROOT, (std::string(clsid) + "\\ProgID").c_str(), data, &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(data, "Corvane.CorvaneInterface.1");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, clsid, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD valueSize = sizeof(data);
    EXPECT_EQ(
        RegQueryValueEx(key, "AppID", nullptr, &type, reinterpret_cast<BYTE*>(data), &valueSize),
        ERROR_SUCCESS);
    EXPECT_STREQ(data, "{9AA33F5F-90E4-4cc0-8004-91DC2F031B1E}");
    RegCloseKey(key);

    ASSERT_EQ(RunProgram("/Unregserver"), 0);
    EXPECT_TRUE(ComRegistration::FindLocalServer("Corvane.CorvaneInterface").IsEmpty());
    // After unregistering, the CLSID key must no longer open.
    EXPECT_NE(RegOpenKeyEx(HKEY_CLASSES_ROOT, clsid, 0, KEY_READ, &key), ERROR_SUCCESS);
    // The other tests need the server registered.
    ASSERT_EQ(RunProgram("/Regserver"), 0);
}

// Checks what the server answers for a saved inspection: the status for each result, the trace
// range and samples, indications, header texts and dates, and that refused opens leave the last
// file loaded.
TEST_F(AutomationClientTest, OpenFileAnswersTheInspectionItHolds)
{
    const InspectionFile failed = WriteInspection("failed.crv", CCorvaneDoc::kResultFailed);
    const InspectionFile passed = WriteInspection("passed.crv", CCorvaneDoc::kResultPassed);
    const InspectionFile open = WriteInspection("open.crv", CCorvaneDoc::kResultNotDetermined);
    StartServer();
    // Without a file the range is empty, but a turn is still 1440 samples.
    EXPECT_EQ(m_driver.Invoke(C::idGetTraceRange)[2].GetLong(), 1440);

    // Passed reads 3, not determined 2 and failed 4. The failed file is opened last, so every
    // later query answers for it.
    for (const auto& [file, status] :
         {std::pair{&passed, 3}, std::pair{&open, 2}, std::pair{&failed, 4}})
    {
        SCOPED_TRACE(file->path);
        m_driver.Invoke(C::idOpenFile, {CString(file->path.c_str())});
        EXPECT_EQ(Get(C::idGetStatus).GetByte(), status);
    }

    const auto range = m_driver.Invoke(C::idGetTraceRange);
    ASSERT_EQ(range.size(), 3u);
    EXPECT_EQ(range[0].GetLong(), failed.first);
    EXPECT_EQ(range[1].GetLong(), failed.last);
    EXPECT_EQ(range[2].GetLong(), 1440);
    // The range is inclusive: a trace from 820 to 3819 would give 3000 samples.
    const LONG count = failed.last - failed.first + 1;
    // The arguments are the sample count, the first index and the last index; the count has to
    // agree with the range.
    const auto samples = m_driver.Invoke(C::idGetTraceSamples, {count, failed.first, failed.last});
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].GetLongs(),
              std::vector<LONG>(failed.samples.begin(), failed.samples.end()));
    // The gap left in WriteInspection has to show as -1 inside the returned samples.
    EXPECT_NE(std::find(failed.samples.begin(), failed.samples.end(), -1), failed.samples.end());
    const auto one = m_driver.Invoke(C::idGetTraceSamples, {1, failed.first + 5, failed.first + 5});
    EXPECT_EQ(one[0].GetLongs(), std::vector<LONG>{failed.samples[5]});
    struct Bad
    {
        LONG length;
        LONG first;
        LONG last;
    };
    // Each of these fails with E_FAIL: a count one short of the range, a range shifted one before
    // the first sample, one past the last sample, and a first index after the last.
    for (const Bad& bad :
         {Bad{count - 1, failed.first, failed.last}, Bad{count, failed.first - 1, failed.last - 1},
          Bad{count, failed.first, failed.last + 1}, Bad{count, failed.first + 1, failed.first}})
        EXPECT_EQ(ResultOf(
                      [&] {
                          m_driver.Invoke(C::idGetTraceSamples, {bad.length, bad.first, bad.last});
                      }),
                  E_FAIL)
            << bad.length << " " << bad.first << " " << bad.last;

    EXPECT_EQ(Get(C::idGetIndicationCount).GetLong(), 2);
    // Index 1 is the second indication; with two stored, -1 and 2 are out of range.
    const auto indication = m_driver.Invoke(C::idGetIndication, {1});
    ASSERT_EQ(indication.size(), 5u);
    const LONG expected[] = {900, 960, 930, 480, 9};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(indication[i].GetLong(), expected[i]) << i;
    for (LONG index : {-1, 2})
        EXPECT_EQ(ResultOf([&] { m_driver.Invoke(C::idGetIndication, {index}); }), E_FAIL);

    struct Text
    {
        DISPID id;
        const char* value;
    };
    // The server turns alloy code 2 into the text 6351 and probe ID 10002 into the probe-type
    // text; the other values are the header texts written by WriteInspection.
    for (const Text& text :
         {Text{C::idGetSerialNumber, "SN-4711"}, Text{C::idGetCustomer, "Harbour Dive"},
          Text{C::idGetSpecification, "DOT-3AL"}, Text{C::idGetManufacturer, "LUXFER"},
          Text{C::idGetAlloy, "6351"}, Text{C::idGetInspector, "Robin"},
          Text{C::idGetProbeSerialNumber, "P-77"},
          Text{C::idGetProbeType, "SCBA #2 (0.75\"-16UNF)"},
          Text{C::idGetInstrumentSerialNumber, "CR-9"},
          Text{C::idGetCalStandardSerialNumber, "STD-5"}})
        EXPECT_EQ(Get(text.id).GetString(), CString(text.value)) << text.id;
    // The calibration result for this file must not mention a cracked calibration standard.
    EXPECT_EQ(Get(C::idGetCalibrationResult).GetString().Find("Cal Standard Crack"), -1);
    struct Date
    {
        DISPID id;
        COleDateTime value;
    };
    for (const Date& date : {Date{C::idGetInspectionDate, COleDateTime(2024, 6, 1, 9, 30, 0)},
                             Date{C::idGetManufacturingDate, COleDateTime(1986, 4, 1, 0, 0, 0)},
                             Date{C::idGetLastHydroDate, COleDateTime(2021, 5, 2, 0, 0, 0)},
                             Date{C::idGetLastInspectionDate, COleDateTime(2022, 7, 3, 0, 0, 0)}})
    {
        const COleVariant value = Get(date.id);
        EXPECT_EQ(value.vt, VT_DATE);
        // Dates come back as VT_DATE, and are compared through their underlying day count.
        EXPECT_DOUBLE_EQ(value.GetDouble(), date.value.m_dt) << date.id;
    }

    // A file that does not open leaves the document as it was, and the
    // error says why: a folder is named one, not a file someone else holds.
    const std::string folder = TestRoot() + "/folder.crv";
    // A folder whose name ends in .crv, to check that opening it is refused because it is a
    // folder.
    std::filesystem::create_directory(folder);
    struct Refused
    {
        std::string path;
        const char* says;
    };
    for (const Refused& refused :
         {Refused{"/nonexistent/x.crv", "Cannot find this file."},
          Refused{folder, "This is a folder, not a file, so it cannot be opened."}})
    {
        SCOPED_TRACE(refused.path);
        const auto open = [&] { m_driver.Invoke(C::idOpenFile, {CString(refused.path.c_str())}); };
        // A refused open answers E_ABORT, and the serial number and status still belong to the
        // failed file opened earlier.
        EXPECT_EQ(ResultOf(open), E_ABORT);
        const CString reason = DescriptionOf(open);
        EXPECT_NE(reason.Find(refused.says), -1) << reason.ToUtf8();
        EXPECT_EQ(reason.Find("someone else"), -1) << reason.ToUtf8();
        EXPECT_EQ(Get(C::idGetSerialNumber).GetString(), CString("SN-4711"));
        EXPECT_EQ(Get(C::idGetStatus).GetByte(), 4);
    }
}

// The format names are given in mixed case, and the paths have no extension, so the format has to
// come from the argument. Each file has to start with that format's signature bytes. TIFF is
// refused with E_FAIL and leaves no file.
TEST_F(AutomationClientTest, SaveGraphImageWritesEachFormatAndRefusesOthers)
{
    const InspectionFile file = WriteInspection("graph.crv", CCorvaneDoc::kResultPassed);
    StartServer();
    m_driver.Invoke(C::idOpenFile, {CString(file.path.c_str())});
    struct Format
    {
        const char* name;
        std::string magic;
    };
    for (const Format& format : {Format{"PNG", "\x89PNG"}, Format{"bmp", "BM"},
                                 Format{"JPEG", "\xFF\xD8"}, Format{"gif", "GIF8"}})
    {
        SCOPED_TRACE(format.name);
        const std::string path = TestRoot() + "/graph-" + format.name;
        m_driver.Invoke(C::idSaveGraphImage,
                        {CString(path.c_str()), 640, 480, CString(format.name), true});
        EXPECT_EQ(ReadText(path).substr(0, format.magic.size()), format.magic);
    }
    const std::string tiff = TestRoot() + "/graph.tiff";
    EXPECT_EQ(ResultOf(
                  [&]
                  {
                      m_driver.Invoke(C::idSaveGraphImage,
                                      {CString(tiff.c_str()), 640, 480, CString("TIFF"), true});
                  }),
              E_FAIL);
    // No file may be left behind for the refused format.
    EXPECT_FALSE(std::filesystem::exists(tiff));
    // The hidden program cannot show the message; it is in its log.
    EXPECT_NE(ReadText(m_serverLog).find(C::kUnknownFormatMessage), std::string::npos);
}

// A client names files as it likes: the program keeps the full path, so
// the recent-file list opens the same file from any working folder.
TEST_F(AutomationClientTest, OpenFileKeepsTheFullPathInTheRecentFiles)
{
    // The server starts while the working folder is the test root, and the relative name is
    // resolved against it. The test's own folder is restored straight after start-up; File1 of the
    // recent list has to hold the absolute path.
    const InspectionFile file = WriteInspection("relative.crv", CCorvaneDoc::kResultPassed);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(TestRoot());
    StartServer();
    std::filesystem::current_path(here);
    m_driver.Invoke(C::idOpenFile, {CString("./relative.crv")});
    EXPECT_EQ(Get(C::idGetStatus).GetByte(), 3);
    EXPECT_EQ(ReadSetting("Recent File List", "File1"), file.path);
}

// A picture that cannot be made says why, and the largest side the
// program names is one it makes.
TEST_F(AutomationClientTest, SaveGraphImageTellsWhyItCannotAndTakesTheLargestSide)
{
    // Each side has to be 1 to 8192 pixels, and the area at most 33554432. So 8192 x 8192
    // (67108864) is refused, while 8192 x 64 (524288) is written. A folder that does not exist
    // gets a message naming the file.
    const InspectionFile file = WriteInspection("sizes.crv", CCorvaneDoc::kResultPassed);
    StartServer();
    m_driver.Invoke(C::idOpenFile, {CString(file.path.c_str())});
    const auto save = [&](const std::string& path, LONG width, LONG height)
    {
        return DescriptionOf(
            [&]
            {
                m_driver.Invoke(C::idSaveGraphImage,
                                {CString(path.c_str()), width, height, CString("PNG"), true});
            });
    };
    struct Refused
    {
        std::string path;
        LONG width;
        LONG height;
        const char* says;
    };
    const std::string good = TestRoot() + "/size.png";
    for (const Refused& refused :
         {Refused{good, 0, 480, "1 to 8192 pixels"}, Refused{good, 640, -1, "1 to 8192 pixels"},
          Refused{good, 8193, 64, "1 to 8192 pixels"},
          Refused{good, 8192, 8192, "at most 33554432 pixels (8192 x 4096)"},
          Refused{TestRoot() + "/no/such/folder/x.png", 640, 480, "x.png"}})
    {
        SCOPED_TRACE(refused.path + " " + std::to_string(refused.width));
        EXPECT_EQ(ResultOf(
                      [&]
                      {
                          m_driver.Invoke(C::idSaveGraphImage,
                                          {CString(refused.path.c_str()), refused.width,
                                           refused.height, CString("PNG"), true});
                      }),
                  E_ABORT);
        // The same refused call is made a second time, to read its description.
        const CString reason = save(refused.path, refused.width, refused.height);
        EXPECT_NE(reason.Find(refused.says), -1) << reason.ToUtf8();
    }
    // None of the refused calls may have left the PNG behind.
    EXPECT_FALSE(std::filesystem::exists(good));
    EXPECT_EQ(save(good, 8192, 64), CString());
    EXPECT_EQ(ReadText(good).substr(0, 4), "\x89PNG");
}

namespace
{
// The pixels of a BMP file (24 or 32 bits a pixel) whose channels differ
// widely: the spiral's green and red, never the background or the axes'
// cyan and blue... which only differ in green and blue, so red or green
// above the other two is asked.
int ColouredPixels(const std::string& path)
{
    // Counts pixels in a BMP whose red or green stands well above the other channels. The header
    // fields are read from their standard offsets: pixel data at 10, width at 18, height at 22 and
    // bits per pixel at 28. It returns -1 when the file is not a BMP, has fewer than 3 bytes per
    // pixel, or its pixel data runs past the end of the file.
    const std::string bytes = ReadText(path);
    // 54 bytes are the 14-byte file header plus the 40-byte info header that the offsets below
    // need.
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0)
        return -1;
    // Reads a little-endian unsigned field of size bytes, starting at offset.
    const auto at = [&](std::size_t offset, int size)
    {
        uint32_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i]))
                     << (8 * i);
        return value;
    };
    const uint32_t data = at(10, 4);
    const int width = static_cast<int>(at(18, 4));
    // A negative height means rows are stored top-down. Only the count matters here, so its size
    // is enough.
    const int height = std::abs(static_cast<int32_t>(at(22, 4)));
    const int pixelBytes = static_cast<int>(at(28, 2)) / 8;
    if (pixelBytes < 3)
        return -1;
    // Rows are padded to a multiple of 4 bytes: a width of 641 at 3 bytes a pixel takes 1923
    // bytes, which is padded to 1924.
    const std::size_t row = (static_cast<std::size_t>(width) * pixelBytes + 3) / 4 * 4;
    int coloured = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::size_t offset = data + y * row + static_cast<std::size_t>(x) * pixelBytes;
            if (offset + 3 > bytes.size())
                return -1;
            // BMP stores each pixel as blue, green, red.
            const int blue = static_cast<unsigned char>(bytes[offset]);
            const int green = static_cast<unsigned char>(bytes[offset + 1]);
            const int red = static_cast<unsigned char>(bytes[offset + 2]);
            // Pure green counts, and so does red above 150 whenever blue is low.
            if ((green > 150 && red < 100 && blue < 100) || (red > 150 && blue < 100))
                ++coloured;
        }
    return coloured;
}
} // namespace

// The 3D display's picture is the spiral rendered off screen, not a blank
// file reported as written.
TEST_F(AutomationClientTest, SaveGraphImageOfThe3DDisplayHoldsTheSpiral)
{
    // Display type 4 is stored in the file. For both backgrounds, the picture has to hold more
    // than 200 coloured pixels.
    const InspectionFile file = WriteInspection("spiral.crv", CCorvaneDoc::kResultPassed, 4);
    StartServer();
    m_driver.Invoke(C::idOpenFile, {CString(file.path.c_str())});
    for (const bool white : {false, true})
    {
        SCOPED_TRACE(white);
        const std::string path = TestRoot() + (white ? "/spiral-white.bmp" : "/spiral-black.bmp");
        m_driver.Invoke(C::idSaveGraphImage,
                        {CString(path.c_str()), 640, 480, CString("BMP"), white});
        EXPECT_GT(ColouredPixels(path), 200);
    }
}

// Port 0 is refused with E_FAIL and port 7 is accepted. After Close, the closing event has to
// arrive, and once the connection is released the server process has to be gone.
TEST_F(AutomationClientTest, WindowAndPortMethodsAndTheClosingEvent)
{
    StartServer();
    EXPECT_EQ(ResultOf([&] { m_driver.Invoke(C::idSetComPort, {0}); }), E_FAIL);
    m_driver.Invoke(C::idSetComPort, {7});
    EXPECT_TRUE(Get(C::idIsCloseEnabled).GetBool());
    m_driver.Invoke(C::idEnableClose, {false});
    EXPECT_FALSE(Get(C::idIsCloseEnabled).GetBool());
    m_driver.Invoke(C::idSetDisplayType, {2});
    m_driver.Invoke(C::idShow);
    m_driver.Invoke(C::idHide);
    // Close enables the window's Close again and closes it: event 2.
    m_driver.Invoke(C::idClose);
    EXPECT_TRUE(WaitForEvent(C::idClosing));
    const int server = m_driver.GetServerProcessId();
    m_driver.ReleaseDispatch();
    // kill with signal 0 only checks whether the process exists; a non-zero result means the
    // server has ended.
    EXPECT_NE(::kill(server, 0), 0);
}

// The arguments are the serial number, manufacturer, customer, inspector, three dates and a final
// 0. With no calibrated unit the call aborts, and the status, header and customer folder stay as
// they were.
TEST_F(AutomationClientTest, RecordingWithoutACalibratedUnitAborts)
{
    StartServer();
    const double day = COleDateTime(2020, 1, 1, 0, 0, 0).m_dt;
    EXPECT_EQ(ResultOf(
                  [&]
                  {
                      m_driver.Invoke(C::idNewInspection,
                                      {CString("SN1"), CString("LUXFER"), CString("Shop"),
                                       CString("Robin"), COleVariant::FromDate(day),
                                       COleVariant::FromDate(day), COleVariant::FromDate(day), 0});
                  }),
              E_ABORT);
    // The failed call changed nothing: no header, no customer folder.
    EXPECT_EQ(Get(C::idGetStatus).GetByte(), 0);
    EXPECT_EQ(Get(C::idGetSerialNumber).GetString(), CString());
    EXPECT_EQ(Get(C::idGetCustomer).GetString(), CString());
    // The customer folder would be made under the test's data folder, named after the customer
    // argument.
    EXPECT_FALSE(std::filesystem::exists(TestRoot() + "/data/corvane/Data/Shop"));
    // The error says why: the Specification is mandatory and the method has
    // none.
    const CString reason = DescriptionOf(
        [&]
        {
            m_driver.Invoke(C::idNewInspection,
                            {CString("SN1"), CString("LUXFER"), CString("Shop"), CString("Robin"),
                             COleVariant::FromDate(day), COleVariant::FromDate(day),
                             COleVariant::FromDate(day), 0});
        });
    EXPECT_NE(reason.Find("Please enter the Specification"), -1) << reason.ToUtf8();
    // A refusal that the method did not word itself is the box nobody saw.
    const CString format = DescriptionOf(
        [&]
        {
            // The refused TIFF format carries the unknown-format message as the error's
            // description.
            m_driver.Invoke(C::idSaveGraphImage, {CString((TestRoot() + "/x.tiff").c_str()), 640,
                                                  480, CString("TIFF"), true});
        });
    EXPECT_NE(format.Find(C::kUnknownFormatMessage), -1) << format.ToUtf8();
}

// A unit nobody can reach because another program holds its port: the
// refusal says so, and the status is 0.
TEST_F(AutomationClientTest, RecordingOnAPortAnotherProgramHoldsSaysSo)
{
    // A pseudo-terminal stands in for the serial device, and COM9 is mapped to it in the settings.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string device = ::ptsname(master);
    // Another program has the port, as the serial layer holds one.
    const int holder = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    // The holder takes an exclusive non-blocking flock on the device, so the server finds the port
    // already taken.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    WriteSetting("SerialPortMap", "COM9", device);
    // With the specification not mandatory, the call gets past the header check and reaches the
    // port. The setting is put back to 1 at the end.
    WriteSetting("Preferences", "DOTSpecMandatory", 0);
    StartServer();
    m_driver.Invoke(C::idSetComPort, {9});
    const double day = COleDateTime(2020, 1, 1, 0, 0, 0).m_dt;
    const CString reason = DescriptionOf(
        [&]
        {
            m_driver.Invoke(C::idNewInspection,
                            {CString("SN2"), CString("LUXFER"), CString("Shop"), CString("Robin"),
                             COleVariant::FromDate(day), COleVariant::FromDate(day),
                             COleVariant::FromDate(day), 0});
        });
    EXPECT_NE(reason.Find("COM9 is held by another program"), -1) << reason.ToUtf8();
    EXPECT_EQ(Get(C::idGetStatus).GetByte(), 0);
    // The connection is released before the setting is restored and the pseudo-terminal is closed.
    m_driver.ReleaseDispatch();
    WriteSetting("Preferences", "DOTSpecMandatory", 1);
    ::close(holder);
    ::close(master);
}

// A separate client process creates the server and prints the server's process ID. The client is
// then killed with SIGKILL, so it cannot release the server, and the server still has to exit.
TEST(AutomationServerLife, ServerEndsWhenItsClientIsKilled)
{
    ASSERT_TRUE(g_rootMade);
    ASSERT_EQ(RunProgram("/Regserver"), 0);
    int output = -1;
    // output receives the client's output descriptor, from which the server's process ID is read.
    const pid_t client = ChildProcess::Start({COM_TEST_CLIENT, "Corvane.CorvaneInterface"}, output);
    ASSERT_GT(client, 0);
    // The guard covers the client's process group.
    const ChildProcess::GroupGuard group(client);
    // A loaded machine can take long to start the server.
    const pid_t server = std::atoi(ChildProcess::ReadLine(output, 60s).c_str());
    ::close(output);
    ASSERT_GT(server, 0);
    ::kill(client, SIGKILL);
    ASSERT_TRUE(ChildProcess::WaitForExit(client, 5s));
    // The server notices at once; the deadline only bounds a failure on a
    // machine loaded by other builds.
    EXPECT_TRUE(ChildProcess::WaitForExit(server, 30s));
}
