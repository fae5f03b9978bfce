#pragma once
// A cylinder neck as the Corvane probe sees it while it is screwed in: a
// number of threads (turns of the probe), a flat signal with an optional
// ripple along the thread, and cracks. A crack raises the signal by its
// depth (in counts of the unit's 10-bit signal) over its width, at its angle
// on each thread from its first to its last. Angles count from where the
// probe starts, so a recording places a crack at its own angle.

#include <vector>

class SyntheticCylinder
{
public:
    static constexpr int kMaxSignal = 1023;

    struct Crack
    {
        double angleDegrees = 0.0; // where the crack begins
        double widthDegrees = 10.0;
        int depth = 300;
        int firstThread = 0;
        int lastThread = 0;
    };

    void SetThreads(int threads) { m_threads = threads < 1 ? 1 : threads; }
    int GetThreads() const { return m_threads; }
    void SetBaseline(int baseline) { m_baseline = baseline; }
    int GetBaseline() const { return m_baseline; }
    // A slow wave along the thread of this amplitude (0: flat).
    void SetRipple(int amplitude) { m_ripple = amplitude; }
    void AddCrack(const Crack& crack) { m_cracks.push_back(crack); }
    void ClearCracks() { m_cracks.clear(); }
    const std::vector<Crack>& GetCracks() const { return m_cracks; }

    // The signal with the probe `turns` turns in (0 to the thread count).
    int Signal(double turns) const;

private:
    int m_threads = 10;
    int m_baseline = 300;
    int m_ripple = 0;
    std::vector<Crack> m_cracks;
};
