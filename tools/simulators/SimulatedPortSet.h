#pragma once
// The simulated units a port search meets, each behind its COM number: a
// unit that answers nothing, the Corvane unit and the Quillon unit. The
// per-user settings the COM numbers are mapped in must exist first.

#include "simulators/CorvaneSimulator.h"
#include "simulators/QuillonSimulator.h"

struct SimulatedPortSet
{
    static constexpr int kSilentPort = 7;
    static constexpr int kCorvanePort = 8;
    static constexpr int kQuillonPort = 9;

    bool Start()
    {
        if (!m_silent.Start() || !m_silent.MapToComPort(kSilentPort))
            return false;
        m_silent.SetSilent(true);
        return m_corvane.Start() && m_corvane.MapToComPort(kCorvanePort) && m_quillon.Start() &&
               m_quillon.MapToComPort(kQuillonPort);
    }

    CorvaneSimulator m_silent;
    CorvaneSimulator m_corvane;
    QuillonSimulator m_quillon;
};
