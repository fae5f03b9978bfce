/*
 * Copies a trace under its lock so displays can draw from a copy that cannot change underneath
 * them. Take fills the copy in one go, and Clear resets it to the empty state. GetValue answers -1
 * outside the copied stretch. SplitIndex and the (turn, step) GetValue convert between an index
 * and a turn and step, with the middle index count / 2 as turn 0, step 0.
 */
#include "graph/TraceSnapshot.h"

#include "signal/AngularTrace.h"

#include <mutex>

void CTraceSnapshot::Take(const CAngularTrace& trace)
{
    std::lock_guard lock(trace.GetLock());
    m_count = trace.GetCount();
    m_firstIndex = trace.GetFirstIndex();
    m_lastIndex = trace.GetLastIndex();
    m_turn = trace.GetTurn();
    m_lastAngle = trace.GetLastAngle();
    m_values.clear();
    // An empty trace has first == last == count / 2 and no sample there.
    if (m_count > 0 && m_firstIndex >= 0 && m_lastIndex < m_count && m_firstIndex <= m_lastIndex)
    {
        m_values.reserve(static_cast<std::size_t>(m_lastIndex - m_firstIndex + 1));
        for (int i = m_firstIndex; i <= m_lastIndex; ++i)
            m_values.push_back(trace.GetValue(i));
        // A single stored sample equal to the empty value means nothing was written, so the copy
        // is cleared and HasSamples answers false.
        if (m_firstIndex == m_lastIndex && m_values.front() == CAngularTrace::kEmptySample)
            m_values.clear();
    }
    m_filled = trace.GetFilledStretches();
    m_indications.clear();
    const CIndicationArray& indications = trace.GetIndications();
    m_indications.reserve(static_cast<std::size_t>(indications.GetSize()));
    for (INT_PTR i = 0; i < indications.GetSize(); ++i)
        if (const CIndication* indication = indications.GetAt(i))
        {
            CIndication copy;
            copy.Copy(*indication);
            m_indications.push_back(copy);
        }
}

void CTraceSnapshot::Clear()
{
    m_count = 0;
    m_firstIndex = 0;
    m_lastIndex = 0;
    m_turn = 0;
    m_lastAngle = kNoAngle;
    m_values.clear();
    m_indications.clear();
    m_filled.clear();
}

int CTraceSnapshot::GetValue(int index) const
{
    if (m_values.empty() || index < m_firstIndex || index > m_lastIndex)
        return CAngularTrace::kEmptySample;
    return m_values[static_cast<std::size_t>(index - m_firstIndex)];
}

int CTraceSnapshot::GetValue(int turn, int step) const
{
    if (step < 0 || step >= kStepsPerTurn)
        return CAngularTrace::kEmptySample;
    // With a count of 2880 the middle is 1440, so turn -1, step 0 maps to index 0 and turn 0, step
    // 5 to index 1445.
    const long long index = static_cast<long long>(turn) * kStepsPerTurn + step + m_count / 2;
    if (index < 0 || index >= m_count)
        return CAngularTrace::kEmptySample;
    return GetValue(static_cast<int>(index));
}

void CTraceSnapshot::SplitIndex(int index, int& turn, int& step) const
{
    const long long offset = static_cast<long long>(index) - m_count / 2;
    long long wholeTurns = offset / kStepsPerTurn;
    // Rounds toward minus infinity: an offset of -1 gives 0 from the division with a remainder of
    // -1, so wholeTurns becomes -1 and step 1439.
    if (offset % kStepsPerTurn < 0)
        --wholeTurns;
    turn = static_cast<int>(wholeTurns);
    step = static_cast<int>(offset - wholeTurns * kStepsPerTurn);
}
