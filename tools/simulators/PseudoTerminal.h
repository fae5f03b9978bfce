#pragma once
// A pseudo-terminal pair for a simulated device: the simulator works the
// master side, the program opens the slave (DevicePath) like a serial port.
// A slave descriptor stays open for the simulator's lifetime, so the line
// never hangs up between the program's opens and keeps its raw settings.

#include <string>

class PseudoTerminal
{
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Opens a new pair; false (with errno) when the system has none to give.
    bool Open();
    void Close();

    bool IsOpen() const { return m_master >= 0; }
    int MasterFd() const { return m_master; }
    const std::string& DevicePath() const { return m_path; }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};
