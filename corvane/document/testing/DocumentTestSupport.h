#pragma once
// What the document tests share: a setting of their own (registry in a
// temporary configuration folder, data folder in a temporary data home, a
// fixed time zone, recorded message boxes, a fake clock so that the
// document's waits take no time), a host with a fake database and a fake
// unit link, fake panes, and traces with cracks for the analysis.

#include "document/ApplicationPreferences.h"
#include "document/CorvaneDoc.h"
#include "document/ICommentPane.h"
#include "document/IDocumentDatabase.h"
#include "document/IDocumentHost.h"
#include "document/IInspectionInfoPane.h"
#include "base/Exception.h"
#include "base/MemFile.h"
#include "base/ScriptedMessageBoxes.h"
#include "base/SteadyClock.h"
#include "base/View.h"
#include "registry/WinApp.h"
#include "registry/testing/TempConfigHome.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace doctest
{

// Sets an environment variable for the object's lifetime.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
        if (m_name == "TZ")
            ::tzset();
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
        if (m_name == "TZ")
            ::tzset();
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// A unit that answers as told and whose acquisition thread runs until it
// is stopped.
class FakeUnitLink : public ICorvaneUnitLink
{
public:
    void SetPortName(const CString& portName) override { m_strPortName = portName; }
    bool Connect() override
    {
        ++m_nConnects;
        return m_bConnectResult;
    }
    bool Ping(bool reconnect) override
    {
        ++m_nPings;
        m_bLastPingReconnect = reconnect;
        return m_bPingResult;
    }
    void SetStopFlag(bool stop) override { m_bStop = stop; }
    bool GetStopFlag() const override { return m_bStop; }
    void SetAcquisitionMode(int mode) override { m_nMode = mode; }
    int GetAcquisitionMode() const override { return m_nMode; }
    void SetCalibrationTarget(int target) override { m_nCalibrationTarget = target; }
    int GetCalibrationTarget() const override { return m_nCalibrationTarget; }
    void SetMaxSpeed(int speed) override { m_nMaxSpeed = speed; }
    int GetMaxSpeed() const override { return m_nMaxSpeed; }
    unsigned RunAcquisition(CCorvaneDoc&) override
    {
        m_bStop = false;
        ++m_nThreadsStarted;
        m_bThreadInside = true;
        while (!m_bStop && !m_bEndOnItsOwn)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_bThreadInside = false;
        return 0;
    }

    CString m_strPortName;
    bool m_bConnectResult = true;
    bool m_bPingResult = true;
    std::atomic<int> m_nConnects{0};
    std::atomic<int> m_nPings{0};
    std::atomic<bool> m_bLastPingReconnect{false};
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nMode{0};
    std::atomic<int> m_nCalibrationTarget{0};
    std::atomic<int> m_nMaxSpeed{0};
    std::atomic<int> m_nThreadsStarted{0};
    std::atomic<bool> m_bThreadInside{false};
    // Ends the thread as a lost connection would.
    std::atomic<bool> m_bEndOnItsOwn{false};
};

class FakeDatabase : public IDocumentDatabase
{
public:
    bool IsOpen() const override { return m_bOpen; }
    bool WriteDatabaseRecords(CCorvaneDoc& document, LPCTSTR fileName, int, int, int, int,
                              bool) override
    {
        ++m_nWrites;
        m_lastFileName = fileName != nullptr ? CString(fileName) : CString("-None-");
        m_log.push_back("write");
        if (m_bWriteThrows)
            throw CException();
        if (m_bWriteResult)
        {
            document.m_nInspectionRecordID = 77;
            document.m_nSavedToDatabase = 1;
        }
        return m_bWriteResult;
    }
    bool LoadShopInfo(CCorvaneDoc& document) override
    {
        ++m_nShopLoads;
        if (!m_shopName)
            return false;
        document.m_strShopName = *m_shopName;
        return true;
    }
    bool FindPSIInspectorNumber(const CString& inspectorName, CString& number) override
    {
        const auto found = m_psiNumbers.find(inspectorName.str());
        if (found == m_psiNumbers.end())
            return false;
        number = found->second.c_str();
        return true;
    }

    void BeginTransaction() override { m_log.push_back("begin"); }
    void CommitTransaction() override
    {
        m_log.push_back("commit");
        if (m_onCommit)
            m_onCommit();
        if (m_bCommitThrows)
            throw CException();
    }
    void RollbackTransaction() override { m_log.push_back("rollback"); }

    // The stored inspections: data files by key, and the inspection rows
    // that name them.
    int SaveDataFile(CMemFile& file, ULONGLONG length, int dataFileID) override
    {
        std::vector<BYTE> bytes(static_cast<size_t>(length));
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        const int id = dataFileID != 0 ? dataFileID : static_cast<int>(m_dataFiles.size()) + 1;
        m_dataFiles[id] = std::move(bytes);
        return id;
    }
    bool FindInspectionFile(int recordID, CInspectionFileInfo& info) override
    {
        const auto found = m_inspectionFiles.find(recordID);
        if (found == m_inspectionFiles.end())
            return false;
        info = found->second;
        return true;
    }
    bool LoadDataFile(int dataFileID, CMemFile& file) override
    {
        const auto found = m_dataFiles.find(dataFileID);
        if (found == m_dataFiles.end())
            return false;
        file.Write(found->second.data(), static_cast<UINT>(found->second.size()));
        file.SeekToBegin();
        return true;
    }

    bool m_bOpen = false;
    bool m_bWriteResult = true;
    // Database errors where the real database can raise them.
    bool m_bWriteThrows = false;
    bool m_bCommitThrows = false;
    std::function<void()> m_onCommit;
    // "begin", "write", "commit", "rollback" as they happen.
    std::vector<std::string> m_log;
    int m_nWrites = 0;
    int m_nShopLoads = 0;
    CString m_lastFileName;
    std::optional<CString> m_shopName;
    std::map<std::string, std::string> m_psiNumbers;
    std::map<int, std::vector<BYTE>> m_dataFiles;
    std::map<int, CInspectionFileInfo> m_inspectionFiles;
};

class TestDocumentHost : public IDocumentHost
{
public:
    CApplicationPreferences& GetPreferences() override { return m_preferences; }
    int GetVersionNumber() override { return m_nVersionNumber; }
    bool IsAutomationStarted() const override { return m_bAutomationStarted; }
    int GetHydroScaleCount() const override { return m_nScaleCount; }
    void SetQuillonPort(const CString& portName) override { m_strQuillonPort = portName; }
    void SetHydroGaugePort(const CString& portName) override { m_strGaugePort = portName; }
    void SetHydroScalePort(int scale, const CString& portName) override
    {
        m_scalePorts[scale] = portName;
    }
    IDocumentDatabase& GetDatabase() override { return m_database; }
    std::unique_ptr<ICorvaneUnitLink> CreateUnitLink() override
    {
        auto link = std::make_unique<FakeUnitLink>();
        m_pLastLink = link.get();
        return link;
    }
    void InitialUpdateFrame(CCorvaneDoc&) override { ++m_nFrameUpdates; }

    CApplicationPreferences m_preferences;
    int m_nVersionNumber = 4000;
    bool m_bAutomationStarted = false;
    int m_nScaleCount = 2;
    CString m_strQuillonPort;
    CString m_strGaugePort;
    std::map<int, CString> m_scalePorts;
    FakeDatabase m_database;
    FakeUnitLink* m_pLastLink = nullptr;
    int m_nFrameUpdates = 0;
};

// One test's world: settings, data folder and host of its own.
class DocumentTestEnvironment
{
public:
    DocumentTestEnvironment()
        : m_dataHome(MakeFolder()), m_dataHomeVariable("XDG_DATA_HOME", m_dataHome.string()),
          m_timeZone("TZ", "America/New_York"), m_app("Corvane")
    {
        m_app.SetRegistryKey("ZEM");
        m_previousHost = SetDocumentHost(&m_host);
    }
    ~DocumentTestEnvironment()
    {
        SetDocumentHost(m_previousHost);
        std::error_code ignored;
        std::filesystem::remove_all(m_dataHome, ignored);
    }
    DocumentTestEnvironment(const DocumentTestEnvironment&) = delete;
    DocumentTestEnvironment& operator=(const DocumentTestEnvironment&) = delete;

    // A path in a folder of the test's own.
    std::string Path(const std::string& name) const { return (m_dataHome / name).string(); }

    TempConfigHome m_config;
    std::filesystem::path m_dataHome;
    ScopedVariable m_dataHomeVariable;
    ScopedVariable m_timeZone;
    CWinApp m_app;
    ScopedFakeClock m_clock;
    ScriptedMessageBoxes m_boxes;
    TestDocumentHost m_host;

private:
    static std::filesystem::path MakeFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane-doc-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        return pattern;
    }

    IDocumentHost* m_previousHost = nullptr;
};

// ---- Panes

class FakeInfoPane : public CView, public IInspectionInfoPane
{
    DECLARE_DYNAMIC(FakeInfoPane)

public:
    bool IsPaneSetUp() const override { return m_bSetUp; }
    bool SaveHeader(CInspectionHeader& header, CString& customerTrackingNumber) override
    {
        ++m_nSaves;
        if (!m_bAccept)
            return false;
        header = m_header;
        customerTrackingNumber = m_strCustomerTrackingNumber;
        return true;
    }
    void ClearCustomerSelection() override { ++m_nSelectionClears; }
    void FocusFirstField() override { ++m_nFocusRequests; }
    void OnUpdate(CView*, LPARAM, CObject*) override { ++m_nUpdates; }

    CInspectionHeader m_header;
    CString m_strCustomerTrackingNumber;
    bool m_bSetUp = true;
    bool m_bAccept = true;
    int m_nSaves = 0;
    int m_nSelectionClears = 0;
    int m_nFocusRequests = 0;
    int m_nUpdates = 0;
};

class FakeCommentPane : public CView, public ICommentPane
{
    DECLARE_DYNAMIC(FakeCommentPane)

public:
    CString GetCommentText() const override { return m_strText; }
    void SetCommentText(const CString& text) override { m_strText = text; }

    CString m_strText;
};

// ---- Traces (samples laid out as the trace's index = count / 2 + turn *
// 1440 + step)

constexpr int kTraceCount = CAngularTrace::kDefaultCount;
constexpr int kTraceMiddle = kTraceCount / 2;
constexpr int kStepsPerTurn = CAngularTrace::kStepsPerTurn;
constexpr int kSignalBaseline = 500;
constexpr int kBumpWidth = 40;

inline int TraceIndex(int turn, int step)
{
    return kTraceMiddle + turn * kStepsPerTurn + step;
}

// Flat signal over whole turns.
inline void FillTurns(CAngularTrace& trace, int firstTurn, int lastTurn)
{
    for (int turn = firstTurn; turn <= lastTurn; ++turn)
        for (int step = 0; step < kStepsPerTurn; ++step)
            trace.SetSample(TraceIndex(turn, step), kSignalBaseline);
}

// A rectangular bump of 40 steps: it measures as an indication of its
// height and 10 degrees wide, peaking 10 steps in.
inline void AddBump(CAngularTrace& trace, int start, int height)
{
    for (int i = start; i < start + kBumpWidth; ++i)
        trace.SetSample(i, kSignalBaseline + height);
}

// Bumps peaking at `peakStep` on each turn from `firstTurn` to `lastTurn`.
inline void AddCrack(CAngularTrace& trace, int peakStep, int firstTurn, int lastTurn, int height)
{
    for (int turn = firstTurn; turn <= lastTurn; ++turn)
        AddBump(trace, TraceIndex(turn, peakStep - 10), height);
}

// A calibration standard that passes its check: one crack of seven
// indications 600 high and 10 degrees wide.
inline void RecordCalibrationStandard(CAngularTrace& trace)
{
    FillTurns(trace, -1, 9);
    AddCrack(trace, 400, 0, 6, 600);
}

} // namespace doctest
