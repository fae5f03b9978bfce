/*
 * Power-cycles the modelled unit, then injects any boot-loader greeting it produced.
 */
#include "simulators/CorvaneSimulator.h"

void CorvaneSimulator::PowerCycle()
{
    std::string greeting;
    Configure([&](CorvaneModel& unit) { unit.PowerCycle(greeting); });
    if (!greeting.empty())
        Inject(greeting);
}
