/*
 * Binds a HydroScaleModel to DeviceSimulator; Configure and Inspect run a lambda on the typed
 * model under the simulator's lock through Edit and Read.
 */
#pragma once
// A hydro jacket's scale on a pseudo-terminal (see HydroScaleModel).

#include "simulators/DeviceSimulator.h"
#include "simulators/HydroScaleModel.h"

class HydroScaleSimulator : public DeviceSimulator
{
public:
    HydroScaleSimulator() : DeviceSimulator(std::make_unique<HydroScaleModel>()) {}

    template <typename Change> void Configure(Change&& change)
    {
        Edit<HydroScaleModel>(std::forward<Change>(change));
    }
    template <typename Query> auto Inspect(Query&& query) const
    {
        return Read<HydroScaleModel>(std::forward<Query>(query));
    }
};
