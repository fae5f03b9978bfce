#pragma once
// The Corvane unit on a pseudo-terminal (see CorvaneModel for what it
// answers and streams).

#include "simulators/CorvaneModel.h"
#include "simulators/DeviceSimulator.h"

class CorvaneSimulator : public DeviceSimulator
{
public:
    CorvaneSimulator() : DeviceSimulator(std::make_unique<CorvaneModel>()) {}

    // Changes the unit's state while it is served, e.g.
    // sim.Configure([](CorvaneModel& unit) { unit.SetProbeSpeed(120); });
    template <typename Change> void Configure(Change&& change)
    {
        Edit<CorvaneModel>(std::forward<Change>(change));
    }
    template <typename Query> auto Inspect(Query&& query) const
    {
        return Read<CorvaneModel>(std::forward<Query>(query));
    }

    // The user switches the unit off and on: it starts in its boot loader.
    void PowerCycle();
};
