// hydro-scale-sim: a hydro jacket's scale on a pseudo-terminal.

#include "simulators/HydroScaleSimulator.h"
#include "simulators/SimulatorMain.h"

int main(int argc, char** argv)
{
    HydroScaleSimulator simulator;
    SimulatorMain main("hydro-scale-sim", "[--weight GRAMS] [--stable 0|1] [--silent 0|1]");
    // Each option or standard-input setting comes here; false means an unknown one.
    return main.Run(
        argc, argv, simulator,
        [&](const std::string& name, const std::string& value)
        {
            double grams = 0.0;
            if (name == "weight" && SimulatorMain::ParseDouble(value, grams))
                simulator.Configure([&](HydroScaleModel& scale) { scale.SetGross(grams); });
            else if (name == "stable" && (value == "0" || value == "1"))
                simulator.Configure([&](HydroScaleModel& scale) { scale.SetStable(value == "1"); });
            else if (name == "silent" && (value == "0" || value == "1"))
                simulator.SetSilent(value == "1");
            else
                return false;
            return true;
        });
}
