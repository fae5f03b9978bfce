#pragma once
// The program's serial link to the Quillon unit, the pit-depth measuring
// device with an internal video probe and an external depth probe. The
// application owns one link; the dialogs drive it from the main thread.
// Commands are one or two letters, some followed by a 16-bit value;
// replies are lines. The link also carries the unit's boot-loader
// operations, which the firmware update runs on its worker thread while the
// main thread waits; only the abort flag is shared between the two.
//
// Every message goes through AfxMessageBox, whose handler the GUI marshals
// to the main thread, so the boot-loader operations may report from the
// worker thread.

#include "base/Object.h"
#include "base/String.h"
#include "serial/WinSerial.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <span>

class CQuillonLink : public CObject
{
public:
    static constexpr LONG kBaudRate = 38400;
    static constexpr LONG kRequiredFirmwareVersion = 6;
    static constexpr int kMaxLevel = 1023;
    // The firmware image the boot loader programs: 112 pages of 32 words.
    static constexpr int kPageCount = 112;
    static constexpr int kWordsPerPage = 32;
    static constexpr std::size_t kPageBytes = kWordsPerPage * 2;
    static constexpr std::size_t kProgrammedBytes = kPageCount * kPageBytes;
    // The boot loader greets when the unit is switched on; the user is told
    // to do that, so the wait is long, but it ends (or on an abort).
    static constexpr DWORD kBootGreetingTimeoutMs = 60000;
    static constexpr DWORD kBootHandshakeTimeoutMs = 1000;

    // Shows the firmware update for a link and tells whether it completed;
    // the GUI installs the dialog. Without one, RunFirmwareUpdate fails.
    using FirmwareUpdateRunner = std::function<bool(CQuillonLink& link)>;
    static void SetFirmwareUpdateRunner(FirmwareUpdateRunner runner);
    // Progress of the page loops in percent (0 to 99), for the update dialog.
    using Progress = std::function<void(int percent)>;

    CQuillonLink() = default;
    ~CQuillonLink() override;
    CQuillonLink(const CQuillonLink&) = delete;
    CQuillonLink& operator=(const CQuillonLink&) = delete;

    // Closes the port; the next command opens the named one.
    void SetPortName(const CString& portName);
    const CString& GetPortName() const { return m_portName; }
    bool OpenPort(LONG baudRate, DWORD& error, bool quick, bool silent);
    bool Connect(bool checkVersion, bool skipSerial, bool quick);
    // Connects when needed (version and serial number checked), then
    // identifies the unit and sets data mode 0; closes the port on failure.
    virtual bool Reconnect();
    bool IsOpen() const { return m_port != INVALID_HANDLE_VALUE; }
    void Close();

    bool Ping();
    bool GetFirmwareVersion();
    bool Identify(CString& reply);
    // With `ask`, reads the number from the unit; 0xFFFF when it did not
    // answer (the number kept stays as it was). Without, the number kept.
    WORD ReadSerialNumber(bool ask);
    // Reads the serial number; false when the unit gave none.
    bool TryReadSerialNumber(WORD& serial);
    bool SendA();
    bool SetDataMode(bool on);
    // The current depth in inches and whether the unit holds a capture.
    bool DecodeDepthData(double& inches, bool& captured);
    // The captured depth in inches.
    bool ReadG(double& inches);
    bool SetLevel(int level);
    // The LED level read back (1023 when the unit did not answer).
    bool GetLevel(int& level);
    bool SendJ();
    bool RunFirmwareUpdate();

    // Boot-loader operations of the firmware update.
    bool EnterBootloader();
    bool QueryBootLoader();
    bool EraseFlash();
    // `image` holds at least kProgrammedBytes; the words are little-endian.
    bool ProgramPages(std::span<const BYTE> image, const Progress& progress = {});
    bool VerifyPages(std::span<const BYTE> image, const Progress& progress = {});
    bool RestartFirmware();
    // Set from the dialog's thread to stop a running boot-loader operation.
    void SetAbort(bool abort) { m_abort = abort ? 1 : 0; }
    bool IsAbortSet() const { return m_abort.load() != 0; }

    LONG GetBaudRate() const { return m_baudRate; }
    LONG GetFirmwareVersionNumber() const { return m_firmwareVersion; }
    WORD GetSerialNumber() const { return m_serialNumber; }

    // The protocol's messages: 0 no response, 1 wrong reply, 2 not sent.
    void ReportCommandError(int type, const CString& command);

protected:
    bool Send(const CString& command);
    bool SendWithWord(const CString& command, WORD value, bool bigEndian);
    bool Query(const CString& command, DWORD timeoutMs, CString& reply);
    bool WordCommand(const CString& command, WORD value, WORD& result);
    CString ReadLine(DWORD timeoutMs);
    bool ReadResponse(DWORD timeoutMs, bool refuseB, CString& reply);
    // Bytes up to a CR LF pair into `buffer`; `count` is the bytes before it.
    bool ReadRawReply(BYTE* buffer, DWORD capacity, DWORD timeoutMs, DWORD& count);
    void ReportOpenError(DWORD error);

private:
    bool WriteBytes(const char* bytes, DWORD length);
    void Purge();
    // The next byte within `timeoutMs`; false on time-out or abort.
    bool WaitForByte(DWORD timeoutMs, char& byte);
    bool WaitForGreeting();
    // A raw boot-loader reply whose first byte is `first`.
    bool RawReplyStartsWith(char first);

    CString m_portName;
    HANDLE m_port = INVALID_HANDLE_VALUE;
    LONG m_baudRate = kBaudRate;
    LONG m_firmwareVersion = 0;
    WORD m_serialNumber = 0;
    LONG m_requiredFirmwareVersion = kRequiredFirmwareVersion;
    std::atomic<int> m_abort{0};
};
