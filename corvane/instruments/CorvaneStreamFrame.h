#pragma once
// One packet of the Corvane unit's stream, decoded: a 10-bit eddy-current
// signal value, two 12-bit accelerometer readings and the probe-present bit.

#include "base/WinTypes.h"

struct CorvaneStreamFrame
{
    WORD signal = 0; // 0 to 1023
    WORD x = 0;      // 0 to 4095
    WORD y = 0;      // 0 to 4095
    bool probePresent = false;
};
