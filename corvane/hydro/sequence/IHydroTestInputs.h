#pragma once
// Where a hydro test's readings come from: the pressure gauge and the
// jackets' scales, or the rows of a loaded "*.hydrosim" file. Jackets are
// counted from 0. Every call is made from the test's timer, one tick at a
// time.

#include "base/String.h"

class IHydroTestInputs
{
public:
    virtual ~IHydroTestInputs() = default;

    // Simulated input: no scale is tared before the test.
    virtual bool IsSimulation() const = 0;
    // Zeroes the jacket's scale; false when it did not answer.
    virtual bool Tare(int jacket) = 0;

    // The test starts over: a simulation goes back to its first row.
    virtual void Restart() = 0;
    // The test time the input dictates for this tick; false keeps the clock's.
    virtual bool ReadTime(double& seconds) = 0;
    virtual bool ReadPressure(double& psi) = 0;
    // `stable` is 1 when the jacket's scale is stable, 0 when not.
    virtual bool ReadJacket(int jacket, double& cc, int& stable) = 0;
    // The tick's readings are taken: a simulation moves to its next row.
    virtual void EndTick() = 0;
};
