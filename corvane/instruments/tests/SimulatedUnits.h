#pragma once
// The two units the program talks to, as the tests that run one behaviour
// against both of them see them: the link and the simulator, the port the
// simulator is mapped to, the firmware texts around the required version
// and the texts that name the unit.

#include "instruments/CorvaneLink.h"
#include "instruments/CorvaneReply.h"
#include "instruments/QuillonLink.h"
#include "instruments/QuillonReply.h"
#include "simulators/BootLoaderModel.h"
#include "simulators/CorvaneSimulator.h"
#include "simulators/QuillonSimulator.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

struct CorvaneUnit
{
    using Link = CCorvaneLink;
    using Simulator = CorvaneSimulator;
    using Model = CorvaneModel;
    using Reply = CorvaneReply;
    static constexpr int kPort = 4;
    static constexpr const char* kName = "Corvane";
    static constexpr const char* kIdentifyPrefix = CCorvaneLink::kIdentifyPrefix;
    // The identify line of the other unit, and its boot loader's name.
    static constexpr const char* kOtherIdentity = "Quillon v0.0.0.6";
    static constexpr const char* kOtherBootLoader = "QDBOOT\r\n";
    // The simulator's firmware, one below the required version, and one above.
    static constexpr const char* kFirmware = "0.2.0.1";
    static constexpr LONG kFirmwareNumber = 201;
    static constexpr const char* kOldFirmware = "0.2.0.0";
    static constexpr LONG kOldFirmwareNumber = 200;
    static constexpr const char* kNewerFirmware = "2.0.1.5";
    static constexpr LONG kNewerFirmwareNumber = 2015;
    static constexpr const char* kUpdateCompleted = "Corvane update completed successfully.";

    static bool Ping(Link& link) { return link.Ping(false); }
};

struct QuillonUnit
{
    using Link = CQuillonLink;
    using Simulator = QuillonSimulator;
    using Model = QuillonModel;
    using Reply = QuillonReply;
    static constexpr int kPort = 2;
    static constexpr const char* kName = "Quillon";
    static constexpr const char* kIdentifyPrefix = QuillonReply::kIdentifyPrefix;
    static constexpr const char* kOtherIdentity = "Corvane XP v2.0.1.5";
    static constexpr const char* kOtherBootLoader = "CRBOOT\r\n";
    static constexpr const char* kFirmware = "0.0.0.6";
    static constexpr LONG kFirmwareNumber = 6;
    static constexpr const char* kOldFirmware = "0.0.0.5";
    static constexpr LONG kOldFirmwareNumber = 5;
    static constexpr const char* kNewerFirmware = "0.0.1.2";
    static constexpr LONG kNewerFirmwareNumber = 12;
    // The Quillon unit must be switched off and on after its update.
    static constexpr const char* kUpdateCompleted =
        "Quillon update completed successfully. Please turn the device off and then back on.";

    static bool Ping(Link& link) { return link.Ping(); }
};

using BothUnits = ::testing::Types<CorvaneUnit, QuillonUnit>;

// Names the typed tests "Corvane" and "Quillon" instead of 0 and 1.
class UnitNames
{
public:
    template <typename Unit> static std::string GetName(int) { return Unit::kName; }
};

// The simulated unit's boot loader, whichever unit it belongs to.
template <typename Model> const BootLoaderModel& BootLoaderOf(const Model& unit)
{
    return static_cast<const BootLoaderModel&>(unit.BootLoader());
}
template <typename Model> BootLoaderModel& BootLoaderOf(Model& unit)
{
    return static_cast<BootLoaderModel&>(unit.BootLoader());
}
