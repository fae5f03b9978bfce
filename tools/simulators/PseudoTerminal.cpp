/*
 * Opens a POSIX pseudo-terminal pair: a non-blocking master for the simulator and a slave set to
 * raw mode that stays open, whose path the program opens as its port.
 */
#include "simulators/PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::~PseudoTerminal()
{
    Close();
}

bool PseudoTerminal::Open()
{
    // Opening again first discards any earlier pair.
    Close();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    char name[128] = {};
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof(name)) != 0)
    {
        // Close may change errno, so the value is saved and restored for the caller.
        const int error = errno;
        Close();
        errno = error;
        return false;
    }
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (m_slave < 0)
    {
        const int error = errno;
        Close();
        errno = error;
        return false;
    }
    termios settings{};
    // If the attributes cannot be read, the line keeps its default settings and Open still
    // succeeds.
    if (::tcgetattr(m_slave, &settings) == 0)
    {
        ::cfmakeraw(&settings);
        ::tcsetattr(m_slave, TCSANOW, &settings);
    }
    m_path = name;
    return true;
}

void PseudoTerminal::Close()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
    m_path.clear();
}
