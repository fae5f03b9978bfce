/*
 * Binds a HydroGaugeModel to DeviceSimulator; Configure and Inspect run a lambda on the typed
 * model under the simulator's lock through Edit and Read.
 */
#pragma once
// The hydro pressure gauge on a pseudo-terminal (see HydroGaugeModel).

#include "simulators/DeviceSimulator.h"
#include "simulators/HydroGaugeModel.h"

class HydroGaugeSimulator : public DeviceSimulator
{
public:
    HydroGaugeSimulator() : DeviceSimulator(std::make_unique<HydroGaugeModel>()) {}

    template <typename Change> void Configure(Change&& change)
    {
        Edit<HydroGaugeModel>(std::forward<Change>(change));
    }
    template <typename Query> auto Inspect(Query&& query) const
    {
        return Read<HydroGaugeModel>(std::forward<Query>(query));
    }
};
