#pragma once
// A pseudo-terminal for the serial tests: the test plays the device on the
// master side while the code under test opens the slave through a COM name.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

class PtyPair
{
public:
    PtyPair()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        char name[128] = {};
        if (::ptsname_r(m_master, name, sizeof(name)) != 0)
            return;
        m_path = name;
        // Held open so the master never sees the line hang up between opens.
        m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios settings{};
        if (m_slave >= 0 && ::tcgetattr(m_slave, &settings) == 0)
        {
            ::cfmakeraw(&settings);
            ::tcsetattr(m_slave, TCSANOW, &settings);
        }
    }
    ~PtyPair()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return m_master >= 0 && m_slave >= 0 && !m_path.empty(); }
    const std::string& Path() const { return m_path; }

    void Send(const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t put = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (put <= 0)
                return;
            done += static_cast<std::size_t>(put);
        }
    }

    // What the code under test wrote, waiting up to `ms` for `count` bytes.
    std::string Receive(std::size_t count, int ms = 2000)
    {
        std::string bytes;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (bytes.size() < count)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  end - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0)
                break;
            pollfd fd{m_master, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left)) <= 0)
                continue;
            char chunk[256];
            const ssize_t got =
                ::read(m_master, chunk, std::min(sizeof(chunk), count - bytes.size()));
            if (got <= 0)
                break;
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    // Bytes already written to the line by the test reach the slave's
    // queue a moment later; waits until the slave can read `count` of them.
    void WaitQueued(int count)
    {
        for (int i = 0; i < 200; ++i)
        {
            int queued = 0;
            if (::ioctl(m_slave, FIONREAD, &queued) == 0 && queued >= count)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};
