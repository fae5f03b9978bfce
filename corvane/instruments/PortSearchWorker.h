#pragma once
// The COM-port search for one unit on a worker thread: every port of the
// list is opened in turn (quietly, without the DSR question or a ping) and
// sent the unit's identify command ("I"); the first port whose unit answers
// as the unit sought ("Corvane XP v…" or "Quillon v…") is the one found,
// and the link stays open there.
//
// The "Find Com Port" dialog subscribes to the two events the worker raises
// on its own thread (log changed, finished) and marshals them to its window;
// it reads the log and the position with GetLog/GetPosition (under the
// worker's lock), and after the end IsFound/GetFoundPort. The messages at
// the end ("Found …", "Could not find …") go through AfxMessageBox.
//
// The worker uses the link while the document's acquisition is stopped and
// the modal dialog keeps the user from other commands.

#include "base/String.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CCorvaneLink;
class CQuillonLink;

class CPortSearchWorker
{
public:
    enum class Unit
    {
        Corvane = 0,
        Quillon = 1
    };
    static constexpr const char* kInitialLog = "Looking for com port.";
    static constexpr const char* kNoPortList = "Could not find com port information.";

    // Called on the worker thread; each may be empty.
    struct Listener
    {
        std::function<void()> logChanged;
        std::function<void()> finished;
    };

    // The system's serial ports ("COM1", …) in the order the registry lists
    // them under HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM; false when
    // that key cannot be read.
    static bool ListSystemPorts(std::vector<CString>& ports);
    // What the user is asked to do before the search starts.
    static CString InstructionText(Unit unit);

    CPortSearchWorker(CCorvaneLink& link, std::vector<CString> ports, Listener listener = {});
    CPortSearchWorker(CQuillonLink& link, std::vector<CString> ports, Listener listener = {});
    // Asks a running search to stop and waits for it.
    ~CPortSearchWorker();
    CPortSearchWorker(const CPortSearchWorker&) = delete;
    CPortSearchWorker& operator=(const CPortSearchWorker&) = delete;

    Unit GetUnit() const { return m_unit; }
    void Start();
    // The search stops before the next port (a port being tried finishes
    // first, up to the identify time-out).
    void RequestStop() { m_stopRequested = true; }
    void Wait();
    bool IsRunning() const { return m_running.load(); }

    CString GetLog() const;
    // Ports tried so far (the number of ports at the end).
    int GetPosition() const;
    bool IsFound() const { return m_found.load(); }
    CString GetFoundPort() const;

private:
    void Run();
    // Opens `port` quietly and asks the unit who it is.
    bool Identifies(const CString& port);
    void AddLogLine(const CString& line, int position);
    void EndSearch();
    CString UnitName() const;

    Unit m_unit;
    CCorvaneLink* m_corvane = nullptr;
    CQuillonLink* m_quillon = nullptr;
    std::vector<CString> m_ports;
    Listener m_listener;
    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_found{false};
    mutable std::mutex m_lock;
    CString m_log = kInitialLog;
    int m_position = 0;
    CString m_foundPort;
};
