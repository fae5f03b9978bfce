// hydro-gauge-sim: the hydro station's pressure gauge on a pseudo-terminal.

#include "simulators/HydroGaugeSimulator.h"
#include "simulators/SimulatorMain.h"

int main(int argc, char** argv)
{
    HydroGaugeSimulator simulator;
    SimulatorMain main("hydro-gauge-sim", "[--pressure PSI] [--silent 0|1]");
    // Both the start-up "--name value" options and the later "name value" lines on standard input
    // come here; false means an unknown option or setting.
    return main.Run(argc, argv, simulator,
                    [&](const std::string& name, const std::string& value)
                    {
                        // The lambda captures psi by reference, and Configure calls it before
                        // returning.
                        double psi = 0.0;
                        if (name == "pressure" && SimulatorMain::ParseDouble(value, psi))
                            simulator.Configure([&](HydroGaugeModel& gauge)
                                                { gauge.SetPressure(psi); });
                        else if (name == "silent" && (value == "0" || value == "1"))
                            simulator.SetSilent(value == "1");
                        else
                            return false;
                        return true;
                    });
}
