#pragma once
// One open serial device behind a port handle: the terminal's descriptor,
// the line settings and time-outs the program set, and the waits of reads
// and writes on the platform's steady clock. Closing wakes every read or
// write that waits on the device and releases the device before it returns,
// so the port can be opened again at once.

#include "serial/WinSerial.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <termios.h>

class SerialDevice
{
public:
    // Opens `path` exclusively as a raw terminal; null with the thread's last
    // error set when it cannot.
    static std::shared_ptr<SerialDevice> Open(const std::string& path);

    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    const std::string& Path() const { return m_path; }
    void Close();

    BOOL Read(void* buffer, DWORD size, DWORD& done);
    BOOL Write(const void* buffer, DWORD size, DWORD& done);
    BOOL GetState(DCB& dcb);
    BOOL SetState(const DCB& dcb);
    BOOL GetTimeouts(COMMTIMEOUTS& timeouts);
    BOOL SetTimeouts(const COMMTIMEOUTS& timeouts);
    BOOL Purge(DWORD flags);
    BOOL ClearError(DWORD* errors, COMSTAT* status);
    BOOL GetModemStatus(DWORD& status);
    BOOL Escape(DWORD function);

    // The status a device without modem lines reports (see
    // SetSimulatedModemStatus in WinSerial.h).
    static void SetSimulatedModemStatus(const std::string& path, DWORD status);

private:
    enum class WaitResult
    {
        Ready,
        TimedOut,
        HungUp,
        Closed,
        Aborted
    };
    struct ErrorCounts
    {
        int frame = 0;
        int overrun = 0;
        int parity = 0;
        int brk = 0;
        int bufferOverrun = 0;
    };

    SerialDevice(std::string path, int fd, int wakeFd, const termios& settings);

    // Waits until the descriptor is ready for `events`, at most until
    // `deadline` on the steady clock (-1: no deadline).
    WaitResult WaitFor(short events, std::int64_t deadline, const std::atomic<int>& generation,
                       int startGeneration);
    BOOL SetModemLine(int line, bool on);
    bool ReadErrorCounts(ErrorCounts& counts) const;
    bool CheckOpen() const;

    std::string m_path;
    int m_fd;
    int m_wakeFd;
    std::atomic<bool> m_closed{false};
    // PURGE_RXABORT and PURGE_TXABORT end the waits that began before them.
    std::atomic<int> m_readGeneration{0};
    std::atomic<int> m_writeGeneration{0};

    // Lock order: read, write, state. Close takes all three, so it waits
    // until no operation uses the descriptor any more.
    std::mutex m_readLock;
    std::mutex m_writeLock;
    std::mutex m_stateLock;
    DCB m_dcb;
    // A pseudo-terminal's line has no frame: the kernel keeps it 8N1.
    bool m_pseudoTerminal = false;
    COMMTIMEOUTS m_timeouts{};
    ErrorCounts m_errorBase;
};
