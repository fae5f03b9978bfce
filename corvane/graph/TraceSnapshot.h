#pragma once
// A copy of what the trace displays read of a trace, taken in one go under
// the trace's lock: the written stretch of samples (as GetValue chooses
// them), the indices, the turn and last angle, and the indications. The
// acquisition thread keeps adding samples while a picture is drawn; drawing
// from the copy keeps the picture of one moment and never reads a sample
// array while it is written.

#include "signal/FilledStretch.h"
#include "signal/Indication.h"

#include <cstdint>
#include <vector>

class CAngularTrace;

class CTraceSnapshot
{
public:
    static constexpr int kStepsPerTurn = 1440;
    static constexpr int kNoAngle = 1000000;

    // Replaces the copy with the trace's present state.
    void Take(const CAngularTrace& trace);
    void Clear();

    int GetCount() const { return m_count; }
    int GetFirstIndex() const { return m_firstIndex; }
    int GetLastIndex() const { return m_lastIndex; }
    int GetTurn() const { return m_turn; }
    int GetLastAngle() const { return m_lastAngle; }
    // Whether any sample has been written.
    bool HasSamples() const { return !m_values.empty(); }
    // -1 outside the written stretch, as the trace answers outside its array.
    int GetValue(int index) const;
    // The sample of (turn, step): -1 when the step is outside 0..1439 or the
    // index outside the array.
    int GetValue(int turn, int step) const;
    void SplitIndex(int index, int& turn, int& step) const;
    const std::vector<CIndication>& GetIndications() const { return m_indications; }
    // The stretches filled in for signal the line lost.
    const std::vector<FilledStretch>& GetFilledStretches() const { return m_filled; }

private:
    int m_count = 0;
    int m_firstIndex = 0;
    int m_lastIndex = 0;
    int m_turn = 0;
    int m_lastAngle = kNoAngle;
    std::vector<std::int32_t> m_values; // m_firstIndex .. m_lastIndex
    std::vector<CIndication> m_indications;
    std::vector<FilledStretch> m_filled;
};
