#pragma once
// The Corvane unit's boot loader (BootLoaderModel): it names itself "CRBOOT"
// and answers nothing before its log-in. Served alone (DeviceSimulator) it
// plays a unit that is already in its boot loader; a test calls Start() and
// injects the greeting. An override of "S" → "QDBOOT\r\n" plays a Quillon
// unit on the Corvane port.

#include "simulators/BootLoaderModel.h"

class CCorvaneBootLoaderModel : public BootLoaderModel
{
public:
    static constexpr const char* kIdentity = "CRBOOT";

    CCorvaneBootLoaderModel() : BootLoaderModel(kIdentity, true) {}
};
