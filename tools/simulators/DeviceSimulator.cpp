/*
 * Runs a DeviceModel on the master side of a pseudo-terminal from a thread of its own. Start opens
 * the terminal and an eventfd, then starts Serve. Stop writes to that eventfd to wake Serve and
 * any blocked WriteOut, joins the thread, unmaps the COM number, restores the modem status and
 * closes everything. Serve feeds each byte it reads both to m_received and to the model, ticks the
 * model, and writes the gathered reply unless the device is silent. m_lock guards the model and
 * m_received, while m_writeLock keeps writes from Serve and Inject from interleaving.
 */
#include "simulators/DeviceSimulator.h"

#include "serial/SerialPortTable.h"
#include "serial/WinSerial.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{
// Sets the poll timeout in Serve and the least spacing between Tick calls, in milliseconds.
constexpr int kTickMs = 5;
constexpr std::size_t kChunk = 4096;

std::int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

DeviceSimulator::DeviceSimulator(std::unique_ptr<DeviceModel> model) : m_model(std::move(model)) {}

DeviceSimulator::~DeviceSimulator()
{
    Stop();
}

bool DeviceSimulator::Start()
{
    if (IsRunning())
        return true;
    if (!m_terminal.Open())
        return false;
    // This eventfd serves only to signal a stop: writing 1 makes it readable in every poll that
    // watches it, in both Serve and WriteOut.
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0)
    {
        m_terminal.Close();
        return false;
    }
    // The thread uses this object, so it must be joined before destruction; the destructor calls
    // Stop for that.
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void DeviceSimulator::Stop()
{
    if (m_thread.joinable())
    {
        // Makes the eventfd readable so that Serve returns from its poll and any WriteOut waiting
        // for room gives up before the join.
        const std::uint64_t one = 1;
        const ssize_t ignored = ::write(m_wakeFd, &one, sizeof(one));
        (void)ignored;
        m_thread.join();
    }
    // The COM mapping is removed while the terminal is still open, and only when MapToComPort
    // succeeded.
    if (m_comPort != 0)
    {
        SerialPortTable::UnmapPort(m_comPort);
        m_comPort = 0;
    }
    // MAXDWORD gives back the "all on" status for this line before its path is cleared.
    if (m_terminal.IsOpen())
        ::SetSimulatedModemStatus(m_terminal.DevicePath(), MAXDWORD);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    // After the reset, a second Stop or the destructor closes nothing twice.
    m_wakeFd = -1;
    m_terminal.Close();
}

bool DeviceSimulator::MapToComPort(int number)
{
    // Mapping needs an open terminal, so it works only after a successful Start.
    if (!m_terminal.IsOpen() || !SerialPortTable::MapPort(number, m_terminal.DevicePath()))
        return false;
    m_comPort = number;
    return true;
}

void DeviceSimulator::SetModemStatus(std::uint32_t status)
{
    ::SetSimulatedModemStatus(m_terminal.DevicePath(), status);
}

void DeviceSimulator::Inject(const std::string& bytes)
{
    WriteOut(bytes);
}

std::string DeviceSimulator::Received() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_received;
}

void DeviceSimulator::ClearReceived()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_received.clear();
}

bool DeviceSimulator::WaitForReceived(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The predicate is checked under m_lock; Serve's notify_all wakes the wait after each chunk is
    // recorded.
    return m_receivedChanged.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                      [&] { return m_received.size() >= count; });
}

void DeviceSimulator::WriteOut(const std::string& bytes)
{
    std::lock_guard<std::mutex> guard(m_writeLock);
    std::size_t done = 0;
    // Writes until every byte is out, or until the terminal is closed.
    while (done < bytes.size() && m_terminal.IsOpen())
    {
        const ssize_t put =
            ::write(m_terminal.MasterFd(), bytes.data() + done, bytes.size() - done);
        if (put > 0)
        {
            done += static_cast<std::size_t>(put);
            continue;
        }
        // Any error other than EAGAIN or EINTR drops the rest of the bytes.
        if (put < 0 && errno != EAGAIN && errno != EINTR)
            return;
        // The program does not read: wait for room, but not past a stop.
        pollfd fds[2] = {{m_terminal.MasterFd(), POLLOUT, 0}, {m_wakeFd, POLLIN, 0}};
        // A timeout or room to write loops back and retries the write; a readable stop fd abandons
        // the rest.
        if (::poll(fds, 2, 100) > 0 && (fds[1].revents & POLLIN))
            return;
    }
}

void DeviceSimulator::Serve()
{
    std::int64_t nextTick = SteadyMs();
    for (;;)
    {
        pollfd fds[2] = {{m_terminal.MasterFd(), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        // Waits at most kTickMs for input or a stop, so the model can tick even while the line is
        // quiet.
        const int ready = ::poll(fds, 2, kTickMs);
        if (ready > 0 && (fds[1].revents & POLLIN))
            return;
        std::string reply;
        if (ready > 0 && (fds[0].revents & POLLIN))
        {
            unsigned char chunk[kChunk];
            const ssize_t got = ::read(m_terminal.MasterFd(), chunk, sizeof(chunk));
            if (got > 0)
            {
                // The lock is held over the whole chunk, so Edit and Read never see the model in
                // the middle of a chunk.
                std::lock_guard<std::mutex> guard(m_lock);
                for (ssize_t i = 0; i < got; ++i)
                {
                    m_received.push_back(static_cast<char>(chunk[i]));
                    m_model->Receive(chunk[i], reply);
                }
                m_receivedChanged.notify_all();
            }
        }
        const std::int64_t now = SteadyMs();
        // Tick runs at most once per kTickMs, with the current steady time; nextTick is measured
        // from this tick, not the last one.
        if (now >= nextTick)
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_model->Tick(now, reply);
            nextTick = now + kTickMs;
        }
        // While silent, the reply is dropped, but the bytes are still recorded and the model's
        // state has already changed.
        if (reply.empty() || m_silent)
            continue;
        // The delay sleeps the serving thread, so input arriving meanwhile waits as well.
        if (const int delay = m_replyDelayMs.load(); delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        WriteOut(reply);
    }
}
