#pragma once
// The boot-loader operations of the Corvane and the Quillon unit, which speak
// the same boot-loader protocol: take the unit into its boot loader (the
// running firmware is sent there with "E319"; a unit that is off greets when
// it is switched on), identify it, erase, program and verify the flash page by
// page, and start the firmware again. The firmware update runs them on its
// worker thread while the user-interface thread waits.
//
// They talk through the unit's link (its port and readers). Nothing here
// connects a closed port the link's way: the link's full connect sequence may
// offer a firmware update itself. Only the abort flag is shared with another
// thread. Messages go through AfxMessageBox, whose handler the GUI marshals
// to the main thread.

#include "base/String.h"
#include "base/WinTypes.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <span>

class CUnitLink;

class CUnitBootLoader
{
public:
    static constexpr int kPageCount = 112;
    static constexpr int kWordsPerPage = 32;
    static constexpr std::size_t kPageBytes = kWordsPerPage * 2;
    static constexpr std::size_t kProgrammedBytes = kPageCount * kPageBytes;
    // The boot loader greets when the unit is switched on, which the user is
    // told to do and may take their time over: the greeting and the log-in
    // handshake are waited for without a time limit, until they come or the
    // operation is aborted (the dialog's Cancel).
    // The unit answers a raw command (an address, a page sum) within this.
    static constexpr DWORD kRawReplyTimeoutMs = 200;
    static constexpr DWORD kPageWriteTimeoutMs = 500;
    static constexpr DWORD kLineTimeoutMs = 1000;

    // No reply is waited for less than this (0, the unit's own timings,
    // unless set). A simulated unit on a machine that is busy with other
    // work may answer later than the unit does; its tests widen the waits
    // instead of failing at random.
    static void SetShortestReplyWaitMs(DWORD ms) { s_shortestReplyWaitMs = ms; }

    // Progress of the page loops in percent (0 to 99).
    using Progress = std::function<void(int percent)>;

    // `identity` is the boot loader's answer to "S" ("CRBOOT", "QDBOOT").
    CUnitBootLoader(CUnitLink& link, const char* identity);
    virtual ~CUnitBootLoader() = default;
    CUnitBootLoader(const CUnitBootLoader&) = delete;
    CUnitBootLoader& operator=(const CUnitBootLoader&) = delete;

    bool EnterBootloader();
    // True when the boot loader names the unit kind this loader is for.
    bool QueryBootLoader();
    bool EraseFlash();
    // `image` holds at least kProgrammedBytes; the words are little-endian.
    bool ProgramPages(std::span<const BYTE> image, const Progress& progress = {});
    bool VerifyPages(std::span<const BYTE> image, const Progress& progress = {});
    bool RestartFirmware();

    // Set from the dialog's thread to stop a running operation.
    void SetAbort(bool abort) { m_abort = abort; }
    bool IsAbortSet() const { return m_abort.load(); }
    // True while EnterBootloader listens for the greeting of a unit being
    // switched on (after its ping went unanswered): from then on nothing
    // the unit sends is purged.
    bool IsWaitingForGreeting() const { return m_waitingForGreeting.load(); }

protected:
    // Whether the unit answers from its running firmware (and is ready for
    // "E319"); a unit that is off or already in its boot loader does not.
    virtual bool RunsFirmware();

    CUnitLink& m_unitLink;

private:
    static DWORD ReplyWait(DWORD unitMs);

    static inline std::atomic<DWORD> s_shortestReplyWaitMs{0};

    // The port as it is, or opened without the link's checks.
    bool OpenPort();
    bool Send(const char* command);
    bool SendWithWord(const char* command, WORD value);
    bool WriteByte(BYTE byte);
    // A raw boot-loader reply whose first byte is `first`.
    bool RawReplyStartsWith(char first);
    // The next byte, however long it takes; false on abort or when the port
    // closes.
    bool WaitForByte(char& byte);
    bool WaitForGreeting();
    // Reports the page loop's progress; false when the operation is aborted.
    bool StartPage(int page, const Progress& progress);

    CString m_identity;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_waitingForGreeting{false};
};
