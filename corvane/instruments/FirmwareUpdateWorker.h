#pragma once
// The firmware update of one unit on a worker thread: load the unit's HEX
// image, take the unit into its boot loader, check that the boot loader is
// the unit's, erase, program and verify the flash, restart the firmware and
// close the port (so the next command reconnects and reads the new version).
//
// The "Update Firmware" dialog subscribes to the three events the worker
// raises on its own thread (status changed, progress, finished) and marshals
// them to its window; it reads the report (step, status text, percent) with
// GetReport, which takes the worker's lock. Steps: 0 loading and boot-loader
// log-in, 1 connected, 2 erased, 3 programmed, 4 verified, 5 done.
// Messages (the HEX reader's, the verification's) go through AfxMessageBox.
//
// While it runs the worker owns the unit's link; the dialog keeps the user
// from other commands and the document's acquisition is stopped before.

#include "base/String.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CCorvaneBootLoader;
class CCorvaneLink;
class CIntelHexFile;
class CQuillonLink;

class CFirmwareUpdateWorker
{
public:
    enum class Unit
    {
        Corvane,
        Quillon
    };
    static constexpr const char* kCorvaneFirmwareFile = "corvane.bin";
    static constexpr const char* kQuillonFirmwareFile = "qd.bin";
    static constexpr int kCompletedStep = 5;

    struct Report
    {
        int step = 0;
        CString text = "Starting firmware update thread.";
        int percent = 0;
    };
    // Called on the worker thread; each may be empty.
    struct Listener
    {
        std::function<void()> statusChanged;
        std::function<void(int percent)> progress;
        std::function<void()> finished;
    };

    // The shipped image of a unit kind: in the user's folder when it is
    // there, else in the program's share folder.
    static CString DefaultFirmwarePath(Unit unit);

    CFirmwareUpdateWorker(CCorvaneLink& link, const CString& firmwarePath, Listener listener = {});
    CFirmwareUpdateWorker(CQuillonLink& link, const CString& firmwarePath, Listener listener = {});
    // Cancels a running update and waits for it.
    ~CFirmwareUpdateWorker();
    CFirmwareUpdateWorker(const CFirmwareUpdateWorker&) = delete;
    CFirmwareUpdateWorker& operator=(const CFirmwareUpdateWorker&) = delete;

    Unit GetUnit() const { return m_unit; }
    // Clears the unit's abort flag and starts the thread (once).
    void Start();
    // Stops the running boot-loader operation at its next poll; the worker
    // then reports "Operation aborted." and finishes.
    void Cancel();
    // Waits for the thread to end (repeating a cancel until it does).
    void Wait();
    bool IsFinished() const { return m_finished.load(); }
    // True while the update waits for the greeting of a unit being switched on.
    bool IsWaitingForGreeting() const;

    Report GetReport() const;
    // True when the update went through to the restart.
    bool IsCompleted() const { return GetReport().step == kCompletedStep; }

private:
    template <typename BootLoader> void Run(BootLoader& bootLoader);
    // The image, or null after its failure was reported.
    std::unique_ptr<CIntelHexFile> LoadImage();
    bool IsAborted() const;
    void ReportStep(int step, const CString& text, int percent);
    void ReportProgress(int percent);
    void Finish();
    void SetAbort(bool abort);
    void ClosePort();
    CString UnitName() const;

    Unit m_unit;
    CString m_firmwarePath;
    Listener m_listener;
    CQuillonLink* m_quillon = nullptr;
    std::unique_ptr<CCorvaneBootLoader> m_corvane;
    std::thread m_thread;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
    mutable std::mutex m_lock;
    Report m_report;
};
