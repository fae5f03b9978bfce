#pragma once
// The shared main loop of the simulator programs: options "--name value",
// the device path printed as the first line of standard output, an
// optional COM number in the per-user port map ("--com 7"), and serving
// until SIGINT or SIGTERM. While it runs, each line typed on standard input
// ("pressure 2500") is applied like the option of that name.

#include "simulators/DeviceSimulator.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class SimulatorMain
{
public:
    // Applies one option; false when the name is unknown or the value bad.
    using Apply = std::function<bool(const std::string& name, const std::string& value)>;

    SimulatorMain(std::string program, std::string usage)
        : m_program(std::move(program)), m_usage(std::move(usage))
    {
    }

    // Parses the command line, applies every option but "--com", starts the
    // simulator and serves until stopped. Returns the exit code.
    int Run(int argc, char** argv, DeviceSimulator& simulator, const Apply& apply);

    static bool ParseDouble(const std::string& text, double& value);
    static bool ParseInt(const std::string& text, int base, long& value);

private:
    void ServeUntilStopped(const Apply& apply);
    int Usage(const std::string& problem) const;

    std::string m_program;
    std::string m_usage;
};
