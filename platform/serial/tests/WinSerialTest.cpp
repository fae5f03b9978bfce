/*
 * Tests the Win32 serial calls end to end on a pseudo-terminal. The fixture maps COM7 to the slave
 * side, the test plays the device through the master, and each call's result and last error are
 * checked against the behaviour the header promises. BlockedReader lets a test act only once a
 * read really sleeps in its wait. ScopedFakeClock separates time-out arithmetic from real time.
 * The last tests exercise LineSettings, handle checks and errno translation without a port.
 */
#include "serial/tests/PtyPair.h"
#include "base/testing/TemporaryUserSettings.h"

#include "base/ProcessStat.h"
#include "base/SteadyClock.h"
#include "serial/LineSettings.h"
#include "serial/SerialPortTable.h"
#include "serial/WinSerial.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{

// Must agree with the default name "COM7" that Open uses.
constexpr int kPort = 7;

// Reads std::chrono::steady_clock directly, so it keeps measuring real time while a
// ScopedFakeClock drives the program's own clock.
std::int64_t RealMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A thread that reads on the port and says when it has gone to sleep in the
// read's wait (state S of its /proc entry), so a test acts on a waiting read.
class BlockedReader
{
public:
    // read is captured by value, so the callable outlives the constructor's argument. m_thread is
    // declared after m_tid and m_started, so both are initialised before the thread starts writing
    // them. m_tid is stored before m_started, so a caller who sees m_started also sees the thread
    // id.
    template <typename Read>
    explicit BlockedReader(Read&& read)
        : m_thread(
              [this, read]
              {
                  m_tid = static_cast<pid_t>(::gettid());
                  m_started = true;
                  read();
              })
    {
    }
    // Joins because destroying a joinable std::thread ends the program, and because the read
    // lambdas refer to the test's locals.
    ~BlockedReader() { Join(); }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // True once the reader sleeps, within `ms`.
    bool WaitUntilBlocked(int ms) const
    {
        // Polls every millisecond. It returns false when the thread was not seen asleep within ms,
        // which the tests assert on before acting.
        const std::int64_t until = RealMs() + ms;
        while (RealMs() < until)
        {
            // m_started is checked first, so m_tid is no longer 0 when the /proc path is built.
            if (m_started.load() && Sleeping())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

private:
    bool Sleeping() const
    {
        // An unreadable stat file counts as not sleeping; 'S' is the interruptible sleep state
        // that a waiting read shows.
        const std::optional<ProcessStat> stat =
            ReadProcessStat("/proc/self/task/" + std::to_string(m_tid.load()) + "/stat");
        return stat && stat->state == 'S';
    }

    std::atomic<pid_t> m_tid{0};
    std::atomic<bool> m_started{false};
    std::thread m_thread;
};

// A pseudo-terminal mapped to COM7, with no system devices in sight.
class WinSerialTest : public ::testing::Test
{
protected:
    // Both device roots point at an empty folder under the temporary settings, so the table finds
    // no devices of the machine and COM7 is reached only through the map.
    void SetUp() override
    {
        ASSERT_TRUE(m_pty.Ok());
        m_devRoot = m_settings.Root() + "/dev";
        std::filesystem::create_directories(m_devRoot);
        SerialPortTable::SetDeviceRoots(m_devRoot, m_devRoot);
        ASSERT_TRUE(SerialPortTable::MapPort(kPort, m_pty.Path()));
    }
    void TearDown() override
    {
        // Closes only a port the test left open; tests that close it themselves reassign or reset
        // m_port. The system roots are then put back for later tests.
        if (m_port != INVALID_HANDLE_VALUE)
            CloseHandle(m_port);
        SerialPortTable::SetDeviceRoots("/dev", "/sys");
    }

    HANDLE Open(const char* name = "COM7")
    {
        // shareMode is ignored and overlapped I/O is not offered, so 0 is passed for both.
        return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    }
    void OpenPort()
    {
        m_port = Open();
        // On failure the message carries the system text of the last error.
        ASSERT_NE(m_port, INVALID_HANDLE_VALUE) << GetSystemErrorText(GetLastError()).str();
    }
    void SetReadTimeouts(DWORD interval, DWORD multiplier, DWORD constant)
    {
        // Both write time-outs are left at 0, which means writes have no limit.
        COMMTIMEOUTS timeouts{interval, multiplier, constant, 0, 0};
        ASSERT_TRUE(SetCommTimeouts(m_port, &timeouts));
    }
    std::string Read(DWORD size, BOOL* result = nullptr)
    {
        // The buffer is shrunk to the count returned, so a read that gets fewer bytes gives a
        // shorter string.
        std::string buffer(size, '\0');
        DWORD got = 0;
        const BOOL ok = ReadFile(m_port, buffer.data(), size, &got, nullptr);
        // The BOOL is reported only on request; most checks look at the bytes alone.
        if (result)
            *result = ok;
        buffer.resize(got);
        return buffer;
    }
    void Write(const std::string& bytes)
    {
        DWORD written = 0;
        ASSERT_TRUE(
            WriteFile(m_port, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        ASSERT_EQ(written, bytes.size());
    }

    TemporaryUserSettings m_settings;
    std::string m_devRoot;
    PtyPair m_pty;
    HANDLE m_port = INVALID_HANDLE_VALUE;
};

} // namespace

TEST_F(WinSerialTest, OpensAMappedPortByEitherNameAndCarriesBytesBothWays)
{
    OpenPort();
    // The length is given explicitly because the literal contains a NUL, which would otherwise end
    // the string.
    Write(std::string("T\x00\xFF\r\n", 5));
    EXPECT_EQ(m_pty.Receive(5), std::string("T\x00\xFF\r\n", 5));
    CloseHandle(m_port);

    m_port = Open("\\\\.\\COM7");
    ASSERT_NE(m_port, INVALID_HANDLE_VALUE);
    SetReadTimeouts(0, 0, 2000);
    m_pty.Send(std::string("t\r\n\x80", 4));
    // The line is raw: no CR/LF translation, no echo, bytes with bit 7 intact.
    EXPECT_EQ(Read(4), std::string("t\r\n\x80", 4));
    // Nothing comes back on the master, so the slave does not echo what it received.
    EXPECT_EQ(m_pty.Receive(1, 100), "");
}

TEST_F(WinSerialTest, APortIsHeldExclusivelyUntilClosed)
{
    OpenPort();
    // A second open while the first handle is held fails with the sharing code and its Windows
    // text.
    EXPECT_EQ(Open(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(GetSystemErrorText(GetLastError()),
              "The process cannot access the file because it is being used by another process.");

    EXPECT_TRUE(CloseHandle(m_port));
    // A closed handle is no longer valid, so a second close fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(CloseHandle(m_port));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // After the close the device can be opened again.
    m_port = Open();
    EXPECT_NE(m_port, INVALID_HANDLE_VALUE);
}

TEST_F(WinSerialTest, PortsThatDoNotExistFailWithTheSystemsText)
{
    // Unmapped COM8, COM0, LPT1, a number above 255 and a device path that is no COM name all fail
    // in the same way.
    for (const char* name : {"COM8", "COM0", "LPT1", "\\\\.\\COM300", "/dev/null"})
    {
        EXPECT_EQ(Open(name), INVALID_HANDLE_VALUE) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << name;
    }
    char text[256];
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND,
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof(text), nullptr);
    EXPECT_EQ(std::string(text, length), "The system cannot find the file specified.");
    // An 8-byte buffer is too small for the text, so the call returns 0 and sets
    // ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, text, 8,
                             nullptr),
              0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    // A device that went away since it was mapped.
    ASSERT_TRUE(SerialPortTable::MapPort(9, m_devRoot + "/ttyGone"));
    // MapPort accepts a path with no node behind it; only the open fails, with file-not-found.
    EXPECT_EQ(Open("COM9"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(WinSerialTest, NonBlockingReadsReturnAtOnceWithWhatHasArrived)
{
    OpenPort();
    // A MAXDWORD interval with both totals 0 selects the non-blocking mode.
    SetReadTimeouts(MAXDWORD, 0, 0);
    const std::int64_t start = RealMs();
    BOOL ok = FALSE;
    EXPECT_EQ(Read(1, &ok), "");
    EXPECT_TRUE(ok);
    // An empty read still succeeds, and does so within 50 ms.
    EXPECT_LT(RealMs() - start, 50);

    m_pty.Send("abc");
    // Bytes sent on the master reach the slave's queue a moment later; without this wait the read
    // could return before they arrive.
    m_pty.WaitQueued(3);
    EXPECT_EQ(Read(10), "abc");
    EXPECT_EQ(Read(10), "");
}

TEST_F(WinSerialTest, TotalTimeoutsRunOnTheSteadyClock)
{
    OpenPort();
    SetReadTimeouts(0, 10, 5000);
    // The read's wait must move this clock. The real-time bound below shows the 5040 ms were not
    // slept for real.
    ScopedFakeClock clock;
    const std::int64_t fakeStart = clock.NowMs();
    const std::int64_t realStart = RealMs();
    BOOL ok = FALSE;
    EXPECT_EQ(Read(4, &ok), "");
    EXPECT_TRUE(ok);
    // 10 ms a byte for four bytes plus 5000 ms, on the fake clock only.
    EXPECT_GE(clock.NowMs() - fakeStart, 5040);
    EXPECT_LT(clock.NowMs() - fakeStart, 5040 + 100);
    EXPECT_LT(RealMs() - realStart, 1000);
}

TEST_F(WinSerialTest, ReadTimeoutModesWithTheSystemClock)
{
    OpenPort();

    // A 150 ms total with no interval: nothing arrives, so the read ends empty after the whole
    // constant.
    SetReadTimeouts(0, 0, 150);
    std::int64_t start = RealMs();
    EXPECT_EQ(Read(8), "");
    EXPECT_GE(RealMs() - start, 150);

    // MAXDWORD interval and multiplier: wait for the first byte only.
    SetReadTimeouts(MAXDWORD, MAXDWORD, 3000);
    std::string got;
    start = RealMs();
    BlockedReader late([&] { got = Read(8); });
    // The byte is sent only once the reader sleeps, so the read is known to be waiting for its
    // first byte. It returns with that one byte out of eight, long before 3000 ms.
    ASSERT_TRUE(late.WaitUntilBlocked(2000));
    m_pty.Send("x");
    late.Join();
    EXPECT_EQ(got, "x");
    EXPECT_LT(RealMs() - start, 2000);

    // The interval ends a read at the first gap after data; what comes
    // later is left for the next read.
    SetReadTimeouts(100, 0, 0);
    // With both totals 0 the read has no overall limit and waits for a first byte. After "ab", the
    // 100 ms gap ends it with 2 of the 10 bytes asked for.
    m_pty.Send("ab");
    EXPECT_EQ(Read(10), "ab");
    m_pty.Send("cd");
    // "cd" stays queued for this read; the 1000 ms total keeps the check from waiting without
    // limit.
    SetReadTimeouts(0, 0, 1000);
    EXPECT_EQ(Read(2), "cd");
}

TEST_F(WinSerialTest, ClosingAPortEndsAReadThatWaitsWithoutLimit)
{
    OpenPort();
    // All zero means no time-out, so only the close can end this read.
    SetReadTimeouts(0, 0, 0);
    DWORD error = 0;
    BOOL ok = TRUE;
    BlockedReader reader(
        [&]
        {
            char byte = 0;
            DWORD got = 0;
            ok = ReadFile(m_port, &byte, 1, &got, nullptr);
            // GetLastError is read inside the reader's thread, since the last error is kept per
            // thread.
            error = GetLastError();
        });
    // Closing before the reader sleeps would test a closed handle, not an aborted wait.
    ASSERT_TRUE(reader.WaitUntilBlocked(5000));
    ASSERT_TRUE(CloseHandle(m_port));
    reader.Join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
    // The device is free again at once.
    m_port = Open();
    EXPECT_NE(m_port, INVALID_HANDLE_VALUE);
}

TEST_F(WinSerialTest, WriteTimeoutsReturnWithTheBytesThatWentOut)
{
    OpenPort();
    // The MAXDWORD interval affects reads only. The write total is 0 × bytes + 200 = 200 ms.
    COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 200};
    ASSERT_TRUE(SetCommTimeouts(m_port, &timeouts));
    // Nobody reads the other side: the terminal's buffers fill up.
    const std::string bytes(1 << 20, 'w');
    DWORD written = 0;
    const std::int64_t start = RealMs();
    EXPECT_TRUE(
        WriteFile(m_port, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    // WriteFile still returns TRUE; the count tells how much of the 1 MiB went out before the
    // time-out.
    EXPECT_LT(written, bytes.size());
    EXPECT_GE(RealMs() - start, 200);
}

TEST_F(WinSerialTest, LineSettingsRoundTripThroughTheDcb)
{
    OpenPort();
    DCB dcb{};
    // GetCommState fills in DCBlength and sets fBinary.
    ASSERT_TRUE(GetCommState(m_port, &dcb));
    EXPECT_EQ(dcb.fBinary, 1u);
    EXPECT_EQ(dcb.DCBlength, sizeof(DCB));

    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 7;
    dcb.Parity = ODDPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDsrSensitivity = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = 1;
    // The DTR, RTS and abort-on-error settings come back as set, even though a pseudo-terminal
    // ignores DTR and RTS.
    ASSERT_TRUE(SetCommState(m_port, &dcb));
    DCB back{};
    ASSERT_TRUE(GetCommState(m_port, &back));
    EXPECT_EQ(back.BaudRate, CBR_9600);
    EXPECT_EQ(back.ByteSize, 7);
    EXPECT_EQ(back.Parity, ODDPARITY);
    EXPECT_EQ(back.fDtrControl, DTR_CONTROL_DISABLE);
    EXPECT_EQ(back.fRtsControl, RTS_CONTROL_DISABLE);
    EXPECT_EQ(back.fAbortOnError, 1u);

    struct Bad
    {
        const char* what;
        void (*spoil)(DCB&);
    };
    const Bad bad[] = {
        {"odd rate", [](DCB& d) { d.BaudRate = 12345; }},
        {"no rate", [](DCB& d) { d.BaudRate = 0; }},
        {"9 bits", [](DCB& d) { d.ByteSize = 9; }},
        {"4 bits", [](DCB& d) { d.ByteSize = 4; }},
        {"parity 5", [](DCB& d) { d.Parity = 5; }},
        {"1.5 stop bits with 8 bits", [](DCB& d) { d.StopBits = ONE5STOPBITS; }},
        {"XON equals XOFF",
         [](DCB& d)
         {
             d.fOutX = 1;
             d.XonChar = d.XoffChar = 0x11;
         }},
    };
    for (const Bad& entry : bad)
    {
        // Each case spoils a copy of the accepted settings, so one bad field is tried at a time.
        DCB spoilt = back;
        entry.spoil(spoilt);
        EXPECT_FALSE(SetCommState(m_port, &spoilt)) << entry.what;
        // Every rejection sets ERROR_INVALID_PARAMETER.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << entry.what;
    }
    DCB unchanged{};
    ASSERT_TRUE(GetCommState(m_port, &unchanged));
    // A rejected SetCommState leaves the line as it was, still at 7 bits.
    EXPECT_EQ(unchanged.ByteSize, 7);
}

TEST_F(WinSerialTest, APseudoTerminalTakesSevenBitFramesOnEveryOpen)
{
    // A terminal keeps its settings between opens while its device holds it
    // (a simulator that outlives the program): the second and later opens
    // must take the same 7O1 line again, not fail as an invalid parameter.
    for (int open = 0; open < 3; ++open)
    {
        OpenPort();
        DCB dcb{};
        ASSERT_TRUE(GetCommState(m_port, &dcb));
        dcb.BaudRate = CBR_19200;
        dcb.ByteSize = 7;
        dcb.Parity = ODDPARITY;
        dcb.StopBits = ONESTOPBIT;
        ASSERT_TRUE(SetCommState(m_port, &dcb))
            << "open " << open << ": " << GetSystemErrorText(GetLastError()).str();
        DCB back{};
        ASSERT_TRUE(GetCommState(m_port, &back));
        EXPECT_EQ(back.ByteSize, 7);
        EXPECT_EQ(back.Parity, ODDPARITY);
        // A byte written after each SetCommState still reaches the master.
        Write("I");
        EXPECT_EQ(m_pty.Receive(1), "I");
        ASSERT_TRUE(CloseHandle(m_port));
        // Reset so that the next pass, and TearDown, do not use the closed handle.
        m_port = INVALID_HANDLE_VALUE;
    }
}

TEST(LineSettingsTest, DcbFieldsBecomeTermiosFlags)
{
    // A zeroed termios and no port: ToTermios is tested on its own.
    termios settings{};
    DCB dcb{};
    dcb.BaudRate = CBR_19200;
    dcb.ByteSize = 7;
    dcb.Parity = ODDPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    ASSERT_TRUE(LineSettings::ToTermios(dcb, settings));
    // 7O1 at 19200 gives CS7, parity on and odd, one stop bit and no hardware flow.
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
    EXPECT_TRUE(settings.c_cflag & PARENB);
    EXPECT_TRUE(settings.c_cflag & PARODD);
    EXPECT_FALSE(settings.c_cflag & CSTOPB);
    EXPECT_FALSE(settings.c_cflag & CRTSCTS);
    EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B19200));

    dcb.BaudRate = CBR_115200;
    dcb.ByteSize = 8;
    // The same settings are reused, so the second conversion must clear CS7 as well as set new
    // bits. Mark parity becomes CMSPAR with PARODD, and fInX becomes IXOFF; with fOutX clear, IXON
    // stays off.
    dcb.Parity = MARKPARITY;
    dcb.StopBits = TWOSTOPBITS;
    dcb.fOutxCtsFlow = 1;
    dcb.fInX = 1;
    ASSERT_TRUE(LineSettings::ToTermios(dcb, settings));
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(settings.c_cflag & CMSPAR);
    EXPECT_TRUE(settings.c_cflag & PARODD);
    EXPECT_TRUE(settings.c_cflag & CSTOPB);
    EXPECT_TRUE(settings.c_cflag & CRTSCTS);
    EXPECT_TRUE(settings.c_iflag & IXOFF);
    EXPECT_FALSE(settings.c_iflag & IXON);

    // FromTermios gives the converted fields back.
    const DCB back = LineSettings::FromTermios(settings);
    EXPECT_EQ(back.BaudRate, CBR_115200);
    EXPECT_EQ(back.Parity, MARKPARITY);
    EXPECT_EQ(back.StopBits, TWOSTOPBITS);
    EXPECT_EQ(back.fOutxCtsFlow, 1u);
    EXPECT_EQ(back.fInX, 1u);
}

TEST_F(WinSerialTest, PseudoTerminalsReportModemLinesOnAndIgnoreTheirControl)
{
    OpenPort();
    DWORD status = 0;
    ASSERT_TRUE(GetCommModemStatus(m_port, &status));
    // A pseudo-terminal reports CTS, DSR and RLSD on and RING off.
    EXPECT_EQ(status, MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON);
    for (DWORD function : {SETDTR, CLRDTR, SETRTS, CLRRTS, SETBREAK, CLRBREAK, RESETDEV})
        EXPECT_TRUE(EscapeCommFunction(m_port, function)) << function;
    // 99 is no escape function, so the call fails.
    EXPECT_FALSE(EscapeCommFunction(m_port, 99));
    // SetupComm succeeds because the handle is open; the queue sizes have no effect.
    EXPECT_TRUE(SetupComm(m_port, 4096, 4096));

    // A simulator playing a unit that is switched off.
    SetSimulatedModemStatus(m_pty.Path(), MS_CTS_ON);
    // The simulated status is keyed by the slave's path and shows through the open handle at once.
    ASSERT_TRUE(GetCommModemStatus(m_port, &status));
    EXPECT_EQ(status, MS_CTS_ON);
    // MAXDWORD turns all lines back on.
    SetSimulatedModemStatus(m_pty.Path(), MAXDWORD);
    ASSERT_TRUE(GetCommModemStatus(m_port, &status));
    EXPECT_EQ(status, MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON);
}

TEST_F(WinSerialTest, PurgeDiscardsWhatWaitsAndClearCommErrorCountsIt)
{
    OpenPort();
    SetReadTimeouts(MAXDWORD, 0, 0);
    m_pty.Send("stale");
    m_pty.WaitQueued(5);
    // The 99 is overwritten with 0 when no errors are pending.
    DWORD errors = 99;
    COMSTAT status{};
    ASSERT_TRUE(ClearCommError(m_port, &errors, &status));
    EXPECT_EQ(errors, 0u);
    // cbInQue counts the five queued bytes.
    EXPECT_EQ(status.cbInQue, 5u);

    ASSERT_TRUE(PurgeComm(m_port, PURGE_TXCLEAR | PURGE_RXCLEAR));
    // The purge dropped the stale bytes, and the MAXDWORD interval makes this read return at once.
    EXPECT_EQ(Read(8), "");
    m_pty.Send("t\r\n");
    m_pty.WaitQueued(3);
    // Bytes sent after the purge arrive normally.
    EXPECT_EQ(Read(8), "t\r\n");
    // 0x100 is no PURGE_ flag, so the call is refused.
    EXPECT_FALSE(PurgeComm(m_port, 0x100));
}

TEST(WinSerialHandleTest, CallsOnHandlesThatAreNotOpenFail)
{
    char byte = 0;
    DWORD count = 7;
    DCB dcb{};
    COMMTIMEOUTS timeouts{};
    DWORD status = 0;
    // INVALID_HANDLE_VALUE, null and a value that CreateFile never returned are all treated as not
    // open.
    for (HANDLE handle : {INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr),
                          reinterpret_cast<HANDLE>(std::uintptr_t{0x1234})})
    {
        EXPECT_FALSE(ReadFile(handle, &byte, 1, &count, nullptr));
        // count starts at 7, so this check shows that ReadFile sets it to 0 on failure.
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(WriteFile(handle, &byte, 1, &count, nullptr));
        EXPECT_FALSE(GetCommState(handle, &dcb));
        EXPECT_FALSE(SetCommTimeouts(handle, &timeouts));
        EXPECT_FALSE(PurgeComm(handle, PURGE_RXCLEAR));
        EXPECT_FALSE(GetCommModemStatus(handle, &status));
        EXPECT_FALSE(CloseHandle(handle));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
}

TEST(SystemErrorTest, ErrnoBecomesTheWin32Code)
{
    // errno values without an entry, such as 9999, map to ERROR_GEN_FAILURE.
    const std::pair<int, LONG> cases[] = {
        {0, ERROR_SUCCESS},
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED},
        {EBUSY, ERROR_SHARING_VIOLATION},
        {EBADF, ERROR_INVALID_HANDLE},
        {EINVAL, ERROR_INVALID_PARAMETER},
        {ENXIO, ERROR_DEVICE_NOT_CONNECTED},
        {EIO, ERROR_IO_DEVICE},
        {ENOTTY, ERROR_INVALID_FUNCTION},
        {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
        {9999, ERROR_GEN_FAILURE},
    };
    for (const auto& [error, code] : cases)
        EXPECT_EQ(Win32ErrorFromErrno(error), static_cast<DWORD>(code)) << error;
    // A code with no text gets "Unknown error (n)."
    EXPECT_EQ(GetSystemErrorText(123456), "Unknown error (123456).");
    SetLastError(ERROR_SEM_TIMEOUT);
    // The last error is per thread: a new thread sees 0, and the main thread keeps its own value.
    std::thread([] { EXPECT_EQ(GetLastError(), 0u); }).join();
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SEM_TIMEOUT));
}
