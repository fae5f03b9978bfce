#pragma once
// What the program's links to the Corvane and the Quillon unit share: the
// unit's COM port (8 data bits, no parity, DTR on; connected at 38400 baud
// with the DSR question and a ping), the connect sequence with its
// firmware-version check and its offer of a firmware update, the line and
// raw-reply readers, the sending forms and the protocol's messages, which
// name the unit.
//
// The port handle is atomic: the Corvane link closes it from its acquisition
// thread when the connection is lost while the user-interface thread looks.
// So is the unit's serial number: the COM-port search's worker reads it from
// the unit while the instrument pane's timer shows it.

#include "base/Object.h"
#include "base/String.h"
#include "serial/WinSerial.h"

#include <atomic>
#include <mutex>

class CUnitLink : public CObject
{
public:
    static constexpr LONG kBaudRate = 38400;

    ~CUnitLink() override;
    CUnitLink(const CUnitLink&) = delete;
    CUnitLink& operator=(const CUnitLink&) = delete;

    // The ping's answer is not waited for less than this (0, the unit's own
    // 250 ms, unless set): tests of a simulated unit on a busy machine widen
    // it where the unit is to answer.
    static void SetShortestPingWaitMs(DWORD ms) { s_shortestPingWaitMs = ms; }

    // ---- Port

    // Closes the port; the next command opens the named one.
    void SetPortName(const CString& portName);
    const CString& GetPortName() const { return m_portName; }
    bool IsOpen() const { return m_port.load() != INVALID_HANDLE_VALUE; }
    // `skipChecks`: no DSR question and no ping; `quiet`: no message when
    // the port cannot be opened. `error` is the system error, 0 when the
    // port opened but the unit did not answer (or the user chose to stop).
    bool OpenPort(LONG baudRate, DWORD& error, bool skipChecks, bool quiet);
    // Opens the port unless it is open: with `quick` only the port;
    // otherwise with the checks, then reads the serial number (unless
    // `skipSerialNumber`) and with `checkVersion` the firmware version,
    // offering the firmware update where the unit cannot be used.
    bool Connect(bool checkVersion, bool skipSerialNumber, bool quick);
    // True when the port was closed already or closes cleanly.
    bool ClosePort();
    void SetNonBlockingReads();
    // Clears both of the port's buffers (nothing when it is closed).
    void Purge();
    void PurgeInput();

    // ---- Protocol primitives (also for the boot-loader operations)

    // One reply line without its line end; empty on time-out.
    CString ReadLine(DWORD timeoutMs);
    // Bytes into `buffer` until CR LF; `count` is the bytes before the CR.
    bool ReadRawReply(BYTE* buffer, DWORD capacity, DWORD timeoutMs, DWORD& count);
    // Exactly `count` bytes into `buffer` within the time-out.
    bool ReadExactly(BYTE* buffer, DWORD count, DWORD timeoutMs);
    // The sending forms connect a closed port first; a short write reports
    // "Unable to send '%s' command to <unit> unit." and fails.
    bool SendCommand(const CString& text);
    // The command and a 16-bit value, most significant byte first.
    bool SendCommandWithWord(const CString& text, WORD value);
    // Writes without connecting; true when every byte went out.
    bool WriteBytes(const char* bytes, DWORD length);
    // 0 no response, 1 wrong reply, 2 not sent; purges and returns false.
    bool ReportCommandError(int kind, const CString& command);
    enum CommandError
    {
        errorNone = -1,
        errorNoResponse = 0,
        errorWrongReply = 1,
        errorNotSent = 2,
    };
    // While quiet, a failed command's message is kept for the caller
    // instead of shown: a thread that polls the unit four times a second
    // leaves it to its window to tell the user once, not at every poll.
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    void ClearCommandError();
    // The kind and message of the last command that failed while quiet.
    int GetLastCommandError() const { return m_lastCommandError; }
    CString GetLastCommandErrorText() const;

    // ---- Commands both units know

    bool GetFirmwareVersion();
    bool Identify(CString& reply);
    // With `ask`, reads the number from the unit and keeps it; a unit that
    // did not answer is kept as 0xFFFF, the number that says so, never as
    // the number of a unit that answered before on the port. Without, the
    // number kept.
    WORD ReadSerialNumber(bool ask);
    // Reads the serial number as above; false when the unit gave none.
    bool TryReadSerialNumber(WORD& serial);
    // Shows the installed firmware update for this unit; false without one.
    virtual bool RunFirmwareUpdate() = 0;

    LONG GetBaudRate() const { return m_baudRate; }
    LONG GetFirmwareVersionNumber() const { return m_firmwareVersion; }
    // The number kept; 0 before the unit was first asked.
    WORD GetSerialNumber() const;
    // False until the unit was first asked for its number.
    bool IsSerialNumberRead() const { return m_serialNumber.load() != kSerialNumberNotRead; }

protected:
    // `unitName` goes into the messages ("Corvane"), `identifyPrefix` begins
    // the unit's identify reply.
    CUnitLink(const char* unitName, const char* identifyPrefix, LONG requiredFirmwareVersion);

    // The ping on an open port: "T" twice, the second answered by "t".
    // A port that takes no bytes is closed.
    bool Ping();
    // Clears what a query must not read as its reply. The Corvane unit may
    // still be taking a command written just before, so its link clears only
    // the input; the Quillon link clears both buffers.
    virtual void PurgeBeforeQuery() { Purge(); }
    // The reply line to a command sent; an empty one is reported as no response.
    bool ReplyLine(const CString& command, DWORD timeoutMs, CString& reply);
    // The command with a 16-bit value, answered by "c=XXXX"; `result` is set
    // only when the reply has that form.
    bool WordReplyCommand(const CString& command, WORD value, WORD& result);
    void ReportOpenError(DWORD error);
    // `text` with the 16-bit value appended, most significant byte first.
    static CString WithWord(const CString& text, WORD value);

    static inline std::atomic<DWORD> s_shortestPingWaitMs{0};

    CString m_portName;
    std::atomic<HANDLE> m_port{INVALID_HANDLE_VALUE};
    LONG m_baudRate = kBaudRate;
    LONG m_firmwareVersion = 0;
    // One atomic value, so that a reader never sees a number half kept.
    static constexpr LONG kSerialNumberNotRead = -1;
    std::atomic<LONG> m_serialNumber{kSerialNumberNotRead};
    LONG m_requiredFirmwareVersion;

private:
    friend class CUnitBootLoader;

    // The message with "<unit>" replaced by the unit's name.
    CString UnitMessage(const char* text) const;

    CString m_unitName;
    CString m_identifyPrefix;
    std::atomic<bool> m_quiet{false};
    std::atomic<int> m_lastCommandError{errorNone};
    mutable std::mutex m_errorLock;
    CString m_lastCommandErrorText;
};
