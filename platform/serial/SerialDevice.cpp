/*
 * Provides a Windows-style serial port on top of a Linux terminal file descriptor. Open locks the
 * device, makes the line raw and creates an eventfd. Close writes to that eventfd to wake any
 * poll, then takes all three locks before closing the descriptor. Read and Write each hold their
 * own lock, copy the time-outs under the state lock, and alternate non-blocking read or write
 * calls with WaitFor. Purge raises a generation counter to abort them. The other state calls
 * serialize on m_stateLock. Devices without modem lines report their modem status from a
 * process-wide map keyed by path.
 */
#include "serial/SerialDevice.h"

#include "base/SteadyClock.h"
#include "serial/LineSettings.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{

// Waits wake at least this often to see aborts and a clock that a test moves.
constexpr std::int64_t kWaitSliceMs = 50;
// Reported for a device that has no modem lines and no simulated status: CTS, DSR and carrier on,
// ring off.
constexpr DWORD kNoModemLinesStatus = MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON;

// The clock in use when the program started is the system's. Waits on it
// sleep in poll(); a clock a test installed moves only when slept on, so
// waits then look once and sleep on that clock instead.
IClock* const g_systemClock = &GetClock();

bool UsingSystemClock()
{
    // Compares addresses, so a test clock counts as installed whenever GetClock returns any other
    // object.
    return &GetClock() == g_systemClock;
}

std::int64_t Now()
{
    return GetClock().NowMs();
}

std::mutex g_simulatedLock;
// A function-local static, so the map exists on first use. Every access goes through
// g_simulatedLock.
std::map<std::string, DWORD>& SimulatedStatus()
{
    static std::map<std::string, DWORD> status;
    return status;
}

// Errors of a device that has no modem lines or no such control.
bool IsMissingControl(int error)
{
    return error == EINVAL || error == ENOTTY || error == ENOSYS;
}

bool IsNoData(int error)
{
    // EINTR is treated like EAGAIN: the caller waits and tries again.
    return error == EAGAIN || error == EINTR;
}

// The slave sides of the system's pseudo-terminals (majors 136 to 143).
bool IsPseudoTerminal(int fd)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode))
        return false;
    const unsigned int major = major(status.st_rdev);
    return major >= 136 && major <= 143;
}

} // namespace

std::shared_ptr<SerialDevice> SerialDevice::Open(const std::string& path)
{
    // O_NONBLOCK keeps read and write from ever blocking, which leaves all waiting to WaitFor.
    // O_NOCTTY keeps the port from becoming the process's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        SetLastErrorFromErrno();
        return nullptr;
    }
    // Closes the descriptor and records the error. Its nullptr converts to Open's empty result.
    auto fail = [fd](int error)
    {
        ::close(fd);
        SetLastErrorFromErrno(error);
        return nullptr;
    };
    // Another program (or another handle of this one) holds the port.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(errno == EWOULDBLOCK ? EBUSY : errno);
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return fail(errno);
    // The raw settings are applied before the object is built, so FromTermios in the constructor
    // reads them.
    LineSettings::MakeRaw(settings);
    if (::tcsetattr(fd, TCSANOW, &settings) != 0)
        return fail(errno);
    // Keeps other programs from opening the terminal while it is ours
    // (root is not kept out; the lock above covers cooperating programs).
    ::ioctl(fd, TIOCEXCL);
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0)
    {
        const int error = errno;
        ::ioctl(fd, TIOCNXCL);
        return fail(error);
    }
    return std::shared_ptr<SerialDevice>(new SerialDevice(path, fd, wakeFd, settings));
}

SerialDevice::SerialDevice(std::string path, int fd, int wakeFd, const termios& settings)
    : m_path(std::move(path)), m_fd(fd), m_wakeFd(wakeFd),
      m_dcb(LineSettings::FromTermios(settings)), m_pseudoTerminal(IsPseudoTerminal(fd))
{
    // Takes the current line-error counters as the baseline, so ClearError reports only errors
    // that came after opening. If the counters cannot be read, the baseline is left as it was.
    ReadErrorCounts(m_errorBase);
}

SerialDevice::~SerialDevice()
{
    Close();
    ::close(m_wakeFd);
}

void SerialDevice::Close()
{
    // The exchange lets only the first caller proceed, so the destructor's call after an explicit
    // Close does nothing.
    if (m_closed.exchange(true))
        return;
    const std::uint64_t one = 1;
    // Written before taking the locks. A Read or Write sleeping in poll holds its lock, so waking
    // it lets it return Closed and release the lock at once rather than after its slice. The
    // eventfd stays readable from then on.
    const ssize_t ignored = ::write(m_wakeFd, &one, sizeof(one));
    (void)ignored;
    // Taking all three locks together means no call is using m_fd while it is closed.
    std::scoped_lock all(m_readLock, m_writeLock, m_stateLock);
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
}

bool SerialDevice::CheckOpen() const
{
    if (m_closed.load())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return true;
}

SerialDevice::WaitResult SerialDevice::WaitFor(short events, std::int64_t deadline,
                                               const std::atomic<int>& generation,
                                               int startGeneration)
{
    // Close is checked before abort, so a closed port wins over a purge.
    if (m_closed.load())
        return WaitResult::Closed;
    if (generation.load() != startGeneration)
        return WaitResult::Aborted;
    const std::int64_t now = Now();
    if (deadline >= 0 && now >= deadline)
        return WaitResult::TimedOut;
    std::int64_t slice = kWaitSliceMs;
    // Example: a deadline 20 ms away gives a 20 ms slice. No deadline, or one further away, gives
    // 50 ms.
    if (deadline >= 0)
        slice = std::min(slice, deadline - now);
    const bool systemClock = UsingSystemClock();
    pollfd fds[2] = {{m_fd, events, 0}, {m_wakeFd, POLLIN, 0}};
    // On a test clock poll only looks, with 0 ms, and the wait happens in SleepMs below, which is
    // what moves that clock.
    const int ready = ::poll(fds, 2, systemClock ? static_cast<int>(slice) : 0);
    // EINTR falls through as nothing ready and ends in TimedOut, so the caller tries again.
    if (ready < 0 && errno != EINTR)
        return WaitResult::HungUp;
    // Only Close writes the eventfd.
    if (fds[1].revents & POLLIN)
        return WaitResult::Closed;
    // A hung-up terminal also reports itself readable; the caller reads
    // what is left and then fails.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
        return WaitResult::HungUp;
    if (fds[0].revents & events)
        return WaitResult::Ready;
    if (!systemClock)
        GetClock().SleepMs(slice);
    // TimedOut here may only mean the slice ended. Callers compare Now() against their own
    // deadline.
    return WaitResult::TimedOut;
}

BOOL SerialDevice::Read(void* buffer, DWORD size, DWORD& done)
{
    done = 0;
    std::lock_guard<std::mutex> guard(m_readLock);
    if (!CheckOpen())
        return FALSE;
    COMMTIMEOUTS timeouts;
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        timeouts = m_timeouts;
    }
    // A zero-byte read succeeds without touching the device.
    if (size == 0)
        return TRUE;
    const int generation = m_readGeneration.load();
    // Interval MAXDWORD with both total time-outs zero means: return whatever is buffered, without
    // waiting.
    const bool returnAtOnce = timeouts.ReadIntervalTimeout == MAXDWORD &&
                              timeouts.ReadTotalTimeoutMultiplier == 0 &&
                              timeouts.ReadTotalTimeoutConstant == 0;
    // Interval and multiplier at MAXDWORD with a real constant means: wait up to the constant for
    // the first bytes, then return with them.
    const bool returnOnFirst = timeouts.ReadIntervalTimeout == MAXDWORD &&
                               timeouts.ReadTotalTimeoutMultiplier == MAXDWORD &&
                               timeouts.ReadTotalTimeoutConstant != 0 &&
                               timeouts.ReadTotalTimeoutConstant != MAXDWORD;
    const std::int64_t start = Now();
    std::int64_t totalDeadline = -1;
    // Example: multiplier 10, constant 100 and size 8 give a deadline 180 ms after start. Both at
    // zero leave no total deadline.
    if (returnOnFirst)
        totalDeadline = start + timeouts.ReadTotalTimeoutConstant;
    else if (timeouts.ReadTotalTimeoutMultiplier != 0 || timeouts.ReadTotalTimeoutConstant != 0)
        totalDeadline = start +
                        static_cast<std::int64_t>(timeouts.ReadTotalTimeoutMultiplier) * size +
                        timeouts.ReadTotalTimeoutConstant;
    // The interval counts from the last byte received and applies only once at least one byte has
    // arrived.
    const bool useInterval =
        timeouts.ReadIntervalTimeout != 0 && timeouts.ReadIntervalTimeout != MAXDWORD;
    std::int64_t lastByte = start;
    auto* bytes = static_cast<BYTE*>(buffer);

    for (;;)
    {
        // A zero return is treated like no data and leads to a wait.
        const ssize_t got = ::read(m_fd, bytes + done, size - done);
        if (got > 0)
        {
            done += static_cast<DWORD>(got);
            lastByte = Now();
            if (done == size || returnOnFirst)
                return TRUE;
            // Reads again at once, since more bytes may already be buffered.
            continue;
        }
        if (got < 0 && !IsNoData(errno))
        {
            SetLastErrorFromErrno();
            return FALSE;
        }
        if (returnAtOnce)
            return TRUE;
        std::int64_t deadline = totalDeadline;
        if (useInterval && done > 0)
        {
            // Example: interval 30, last byte at 100 and total deadline 500 give a deadline of
            // 130.
            const std::int64_t gapEnd = lastByte + timeouts.ReadIntervalTimeout;
            deadline = deadline < 0 ? gapEnd : std::min(deadline, gapEnd);
        }
        switch (WaitFor(POLLIN, deadline, m_readGeneration, generation))
        {
        case WaitResult::Ready:
        case WaitResult::TimedOut:
            // Only a passed deadline ends the call. Otherwise the loop reads again, whether poll
            // reported data or only the slice ended.
            if (deadline >= 0 && Now() >= deadline)
            {
                // One last look: bytes that came with the deadline count.
                const ssize_t last = ::read(m_fd, bytes + done, size - done);
                if (last > 0)
                    done += static_cast<DWORD>(last);
                return TRUE;
            }
            break;
        case WaitResult::HungUp:
        {
            // Drains what is left. If bytes came, the loop continues, and a later HungUp with
            // nothing left returns the error.
            const ssize_t last = ::read(m_fd, bytes + done, size - done);
            if (last > 0)
            {
                done += static_cast<DWORD>(last);
                break;
            }
            // An empty read, such as end of file or no data, becomes ERROR_DEVICE_NOT_CONNECTED.
            SetLastError(last < 0 && !IsNoData(errno) ? Win32ErrorFromErrno(errno)
                                                      : ERROR_DEVICE_NOT_CONNECTED);
            return FALSE;
        }
        case WaitResult::Closed:
        case WaitResult::Aborted:
            // Both Close and a Purge with PURGE_RXABORT end the read here. Bytes already read
            // remain counted in done.
            SetLastError(ERROR_OPERATION_ABORTED);
            return FALSE;
        }
    }
}

BOOL SerialDevice::Write(const void* buffer, DWORD size, DWORD& done)
{
    done = 0;
    std::lock_guard<std::mutex> guard(m_writeLock);
    if (!CheckOpen())
        return FALSE;
    COMMTIMEOUTS timeouts;
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        timeouts = m_timeouts;
    }
    // Read before the first write, so a Purge with PURGE_TXABORT at any point during the call
    // aborts it.
    const int generation = m_writeGeneration.load();
    std::int64_t deadline = -1;
    // Same total formula as Read. Writes have no interval time-out.
    if (timeouts.WriteTotalTimeoutMultiplier != 0 || timeouts.WriteTotalTimeoutConstant != 0)
        deadline = Now() + static_cast<std::int64_t>(timeouts.WriteTotalTimeoutMultiplier) * size +
                   timeouts.WriteTotalTimeoutConstant;
    const auto* bytes = static_cast<const BYTE*>(buffer);
    while (done < size)
    {
        const ssize_t put = ::write(m_fd, bytes + done, size - done);
        if (put > 0)
        {
            done += static_cast<DWORD>(put);
            continue;
        }
        if (put < 0 && !IsNoData(errno))
        {
            SetLastErrorFromErrno();
            return FALSE;
        }
        switch (WaitFor(POLLOUT, deadline, m_writeGeneration, generation))
        {
        case WaitResult::Ready:
            break;
        case WaitResult::TimedOut:
            // A write time-out is no failure on Windows either: the call
            // succeeds with the bytes that went out.
            if (deadline >= 0 && Now() >= deadline)
                return TRUE;
            // The deadline has not passed; only a slice ended, so writing is tried again.
            break;
        case WaitResult::HungUp:
            SetLastError(ERROR_DEVICE_NOT_CONNECTED);
            return FALSE;
        case WaitResult::Closed:
        case WaitResult::Aborted:
            SetLastError(ERROR_OPERATION_ABORTED);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL SerialDevice::GetState(DCB& dcb)
{
    std::lock_guard<std::mutex> state(m_stateLock);
    if (!CheckOpen())
        return FALSE;
    // Returns the stored DCB rather than the terminal's state, since a pseudo-terminal keeps its
    // own frame whatever was set.
    dcb = m_dcb;
    return TRUE;
}

BOOL SerialDevice::SetState(const DCB& dcb)
{
    std::lock_guard<std::mutex> state(m_stateLock);
    if (!CheckOpen())
        return FALSE;
    termios settings{};
    // Starts from the terminal's current settings, so fields the DCB does not cover are kept.
    if (::tcgetattr(m_fd, &settings) != 0)
    {
        SetLastErrorFromErrno();
        return FALSE;
    }
    if (!LineSettings::ToTermios(dcb, settings))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A pseudo-terminal drops any other frame, and the C library then calls
    // the whole request invalid (once the line held such a frame before, as
    // when a simulator outlives the program that set it): ask it for the
    // frame it keeps.
    if (m_pseudoTerminal)
        LineSettings::KeepPseudoTerminalFrame(settings);
    if (::tcsetattr(m_fd, TCSANOW, &settings) != 0)
    {
        SetLastErrorFromErrno();
        return FALSE;
    }
    // Pseudo-terminals keep 8N1 whatever is set; the port still reports the
    // settings the program chose, as a real port would.
    m_dcb = dcb;
    m_dcb.DCBlength = sizeof(DCB);
    m_dcb.fBinary = 1;
    // A line in handshake mode is left alone. For RTS, any mode other than disable raises the
    // line.
    if (dcb.fDtrControl != DTR_CONTROL_HANDSHAKE)
        SetModemLine(TIOCM_DTR, dcb.fDtrControl == DTR_CONTROL_ENABLE);
    if (dcb.fRtsControl != RTS_CONTROL_HANDSHAKE)
        SetModemLine(TIOCM_RTS, dcb.fRtsControl != RTS_CONTROL_DISABLE);
    return TRUE;
}

BOOL SerialDevice::GetTimeouts(COMMTIMEOUTS& timeouts)
{
    std::lock_guard<std::mutex> state(m_stateLock);
    if (!CheckOpen())
        return FALSE;
    timeouts = m_timeouts;
    return TRUE;
}

BOOL SerialDevice::SetTimeouts(const COMMTIMEOUTS& timeouts)
{
    std::lock_guard<std::mutex> state(m_stateLock);
    if (!CheckOpen())
        return FALSE;
    // Takes effect at the next Read or Write, since each copies the time-outs only when it starts.
    m_timeouts = timeouts;
    return TRUE;
}

BOOL SerialDevice::Purge(DWORD flags)
{
    std::lock_guard<std::mutex> state(m_stateLock);
    if (!CheckOpen())
        return FALSE;
    // A bit outside the four purge flags is rejected before anything is done.
    if (flags & ~(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A waiting Read or Write sees the new generation at its next WaitFor. Purge does not write
    // the eventfd, so that happens within one wait slice.
    if (flags & PURGE_RXABORT)
        ++m_readGeneration;
    if (flags & PURGE_TXABORT)
        ++m_writeGeneration;
    const bool input = flags & PURGE_RXCLEAR;
    const bool output = flags & PURGE_TXCLEAR;
    // Flushes both queues, only input or only output, matching the flags given.
    if ((input || output) && ::tcflush(m_fd, input && output ? TCIOFLUSH
                                             : input         ? TCIFLUSH
                                                             : TCOFLUSH) != 0)
    {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

bool SerialDevice::ReadErrorCounts(ErrorCounts& counts) const
{
    serial_icounter_struct icount{};
    // When the driver offers no counters, this returns false and leaves counts untouched.
    if (::ioctl(m_fd, TIOCGICOUNT, &icount) != 0)
        return false;
    counts = {icount.frame, icount.overrun, icount.parity, icount.brk, icount.buf_overrun};
    return true;
}

BOOL SerialDevice::ClearError(DWORD* errors, COMSTAT* status)
{
    std::lock_guard<std::mutex> state(m_stateLock);
    if (!CheckOpen())
        return FALSE;
    DWORD found = 0;
    ErrorCounts now;
    // Each error type is flagged when its counter changed since the last call or since opening,
    // and the baseline then moves on. Unreadable counters report no errors.
    if (ReadErrorCounts(now))
    {
        if (now.frame != m_errorBase.frame)
            found |= CE_FRAME;
        if (now.overrun != m_errorBase.overrun)
            found |= CE_OVERRUN;
        if (now.parity != m_errorBase.parity)
            found |= CE_RXPARITY;
        if (now.brk != m_errorBase.brk)
            found |= CE_BREAK;
        if (now.bufferOverrun != m_errorBase.bufferOverrun)
            found |= CE_RXOVER;
        m_errorBase = now;
    }
    if (errors)
        *errors = found;
    if (status)
    {
        *status = COMSTAT{};
        int queued = 0;
        // A failed or negative queue query leaves that count at 0.
        if (::ioctl(m_fd, TIOCINQ, &queued) == 0 && queued > 0)
            status->cbInQue = static_cast<DWORD>(queued);
        queued = 0;
        if (::ioctl(m_fd, TIOCOUTQ, &queued) == 0 && queued > 0)
            status->cbOutQue = static_cast<DWORD>(queued);
    }
    return TRUE;
}

BOOL SerialDevice::GetModemStatus(DWORD& status)
{
    std::lock_guard<std::mutex> state(m_stateLock);
    if (!CheckOpen())
        return FALSE;
    int lines = 0;
    if (::ioctl(m_fd, TIOCMGET, &lines) != 0)
    {
        // Only errors meaning the device lacks modem controls fall back to the simulated status.
        // Any other error fails the call.
        if (!IsMissingControl(errno))
        {
            SetLastErrorFromErrno();
            return FALSE;
        }
        std::lock_guard<std::mutex> guard(g_simulatedLock);
        const auto found = SimulatedStatus().find(m_path);
        status = found == SimulatedStatus().end() ? kNoModemLinesStatus : found->second;
        return TRUE;
    }
    status = 0;
    if (lines & TIOCM_CTS)
        status |= MS_CTS_ON;
    if (lines & TIOCM_DSR)
        status |= MS_DSR_ON;
    if (lines & TIOCM_RNG)
        status |= MS_RING_ON;
    if (lines & TIOCM_CAR)
        status |= MS_RLSD_ON;
    return TRUE;
}

// Called from SetState and Escape with m_stateLock already held. An error meaning the device has
// no such line counts as success.
BOOL SerialDevice::SetModemLine(int line, bool on)
{
    if (::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &line) != 0 && !IsMissingControl(errno))
    {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL SerialDevice::Escape(DWORD function)
{
    std::lock_guard<std::mutex> state(m_stateLock);
    if (!CheckOpen())
        return FALSE;
    int result = 0;
    switch (function)
    {
    case SETDTR:
        return SetModemLine(TIOCM_DTR, true);
    case CLRDTR:
        return SetModemLine(TIOCM_DTR, false);
    case SETRTS:
        return SetModemLine(TIOCM_RTS, true);
    case CLRRTS:
        return SetModemLine(TIOCM_RTS, false);
    case SETBREAK:
        result = ::ioctl(m_fd, TIOCSBRK);
        break;
    case CLRBREAK:
        result = ::ioctl(m_fd, TIOCCBRK);
        break;
    case SETXOFF:
        result = ::tcflow(m_fd, TCOOFF);
        break;
    case SETXON:
        result = ::tcflow(m_fd, TCOON);
        break;
    // RESETDEV does nothing here and succeeds.
    case RESETDEV:
        return TRUE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Break and flow control on a device without them succeed as well.
    if (result != 0 && !IsMissingControl(errno))
    {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

void SerialDevice::SetSimulatedModemStatus(const std::string& path, DWORD status)
{
    std::lock_guard<std::mutex> guard(g_simulatedLock);
    // MAXDWORD removes the path's entry, which returns the device to kNoModemLinesStatus.
    if (status == MAXDWORD)
        SimulatedStatus().erase(path);
    else
        SimulatedStatus()[path] = status;
}
