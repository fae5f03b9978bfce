/*
 * Power-cycles the model under the simulator's lock, then puts the greeting it returns on the
 * line.
 */
#include "simulators/QuillonSimulator.h"

void QuillonSimulator::PowerCycle()
{
    std::string greeting;
    Configure([&](QuillonModel& unit) { greeting = unit.PowerCycle(); });
    Inject(greeting);
}
