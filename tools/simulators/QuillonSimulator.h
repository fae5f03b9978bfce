#pragma once
// The Quillon unit on a pseudo-terminal (see QuillonModel for what it answers).

#include "simulators/DeviceSimulator.h"
#include "simulators/QuillonModel.h"

class QuillonSimulator : public DeviceSimulator
{
public:
    QuillonSimulator() : DeviceSimulator(std::make_unique<QuillonModel>()) {}

    // Changes the unit's state while it is served, e.g.
    // sim.Configure([](QuillonModel& unit) { unit.SetDepthInches(0.25); });
    template <typename Change> void Configure(Change&& change)
    {
        Edit<QuillonModel>(std::forward<Change>(change));
    }
    template <typename Query> auto Inspect(Query&& query) const
    {
        return Read<QuillonModel>(std::forward<Query>(query));
    }

    // The user switches the unit off and on: it greets from its boot loader.
    void PowerCycle();
};
