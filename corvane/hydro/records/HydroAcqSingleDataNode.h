#pragma once
// One sample of a jacket's hydro test: the time since the test started, the
// pressure, the expansion of the jacket whose results were saved, and
// whether that jacket's scale was stable.
//
// Stored record: version (1), time, pressure, expansion, stability.

#include "base/Archive.h"
#include "base/Object.h"

class CHydroAcqSingleDataNode : public CObject
{
    DECLARE_SERIAL(CHydroAcqSingleDataNode)

public:
    static constexpr int kVersion = 1;

    CHydroAcqSingleDataNode() = default;
    CHydroAcqSingleDataNode(double time, double pressure, double expansion, int stability)
        : m_time(time), m_pressure(pressure), m_expansion(expansion), m_stability(stability)
    {
    }
    ~CHydroAcqSingleDataNode() override = default;
    CHydroAcqSingleDataNode(const CHydroAcqSingleDataNode&) = default;
    CHydroAcqSingleDataNode& operator=(const CHydroAcqSingleDataNode&) = default;

    void Serialize(CArchive& ar) override;

    double m_time = 0.0;      // seconds since the start of the test
    double m_pressure = 0.0;  // psi
    double m_expansion = 0.0; // cc
    int m_stability = 0;      // 1 stable, 0 not
};
