#pragma once
// The Corvane unit's boot-loader operations, used by the firmware update on
// its worker thread while the user-interface thread waits: take the unit
// into its boot loader (the running firmware is sent there with "E319"; a
// unit that is off greets when it is switched on), identify it, erase,
// program and verify the flash page by page, and start the firmware again.
//
// They talk through the document's link (its port and readers). Nothing
// here connects a closed port the link's way: the link's full connect
// sequence may offer a firmware update itself. After an update the caller
// closes the link's port, so the next command reconnects and reads the new
// version. Only the abort flag is shared with another thread. Messages go
// through AfxMessageBox, whose handler the GUI marshals to the main thread.

#include "base/WinTypes.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <span>

class CCorvaneLink;

class CCorvaneBootLoader
{
public:
    static constexpr int kPageCount = 112;
    static constexpr int kWordsPerPage = 32;
    static constexpr std::size_t kPageBytes = kWordsPerPage * 2;
    static constexpr std::size_t kProgrammedBytes = kPageCount * kPageBytes;
    // A "V" reply above this comes from the running firmware.
    static constexpr LONG kHighestBootLoaderVersion = 128;
    // The boot loader greets when the unit is switched on; the user is told
    // to do that, so the wait is long, but it ends (or on an abort).
    static constexpr DWORD kGreetingTimeoutMs = 60000;
    static constexpr DWORD kHandshakeTimeoutMs = 1000;

    // Progress of the page loops in percent (0 to 99).
    using Progress = std::function<void(int percent)>;

    explicit CCorvaneBootLoader(CCorvaneLink& link) : m_link(link) {}
    CCorvaneBootLoader(const CCorvaneBootLoader&) = delete;
    CCorvaneBootLoader& operator=(const CCorvaneBootLoader&) = delete;

    CCorvaneLink& GetLink() { return m_link; }

    bool EnterBootloader();
    // The boot loader names the unit kind: "CRBOOT" for the Corvane unit.
    bool QueryBootLoader();
    bool EraseFlash();
    // `image` holds at least kProgrammedBytes; the words are little-endian.
    bool ProgramPages(std::span<const BYTE> image, const Progress& progress = {});
    bool VerifyPages(std::span<const BYTE> image, const Progress& progress = {});
    bool RestartFirmware();

    // Set from the dialog's thread to stop a running operation. Only
    // SetAbort(false) clears it (the update does as it starts), so a cancel
    // that comes before the greeting wait begins is not lost.
    void SetAbort(bool abort) { m_abort = abort; }
    bool IsAbortSet() const { return m_abort.load(); }

private:
    bool OpenPort();
    bool Send(const char* command);
    bool SendWithWord(const char* command, WORD value);
    bool WriteByte(BYTE byte);
    // A raw boot-loader reply whose first byte is `first`.
    bool RawReplyStartsWith(char first);
    // The next byte within `timeoutMs`; false on time-out or abort.
    bool WaitForByte(DWORD timeoutMs, char& byte);
    bool WaitForGreeting();

    CCorvaneLink& m_link;
    std::atomic<bool> m_abort{false};
};
