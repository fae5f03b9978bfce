#pragma once
// The probe's response over a frequency sweep made during calibration: one
// amplitude per step, evenly spaced from the start to the end frequency. It
// is drawn as a curve, searched for the probe's resonance and exported as
// text.

#include "base/Archive.h"
#include "base/DWordArray.h"
#include "base/Object.h"
#include "base/String.h"

class CFrequencySweepData : public CObject
{
    DECLARE_SERIAL(CFrequencySweepData)

public:
    // The record version written; version 1 held a step in place of the end
    // frequency.
    static constexpr int kVersion = 2;
    // A sweep of fewer amplitudes has no frequencies.
    static constexpr INT_PTR kMinAmplitudes = 3;

    CFrequencySweepData() = default;

    void Clear() { m_amplitudes.RemoveAll(); }
    void Copy(const CFrequencySweepData& source);

    // The frequency of amplitude `index`: start + (end - start) * index / (n - 1),
    // or 0 while the sweep is empty.
    int GetFrequency(INT_PTR index) const;
    // From the amplitude at frequency `frequency` upwards, the frequency of the
    // first amplitude above `level`. False (and 0) when there is none, when
    // `frequency` lies outside the sweep, or when the sweep is empty.
    bool FindFrequencyAbove(DWORD frequency, DWORD level, int& found) const;
    // The smallest and largest amplitude with their frequencies (the first
    // of equal ones); all 0 while the sweep is empty.
    void GetMinMax(DWORD& minimum, int& minimumFrequency, DWORD& maximum,
                   int& maximumFrequency) const;
    // Writes "frequency,amplitude" lines; shows "Error opening file '<path>'"
    // and returns false when the file cannot be created.
    bool ExportCSV(LPCTSTR path) const;

    void Serialize(CArchive& ar) override;

    CDWordArray m_amplitudes;      // lowest frequency first
    int m_nStartFrequency = 0;     // Hz, of the first amplitude
    int m_nEndFrequency = 0;       // Hz, of the last amplitude
    int m_nOperatingFrequency = 0; // Hz, set after calibration; 0 when none

private:
    bool IsEmptySweep() const { return m_amplitudes.GetSize() < kMinAmplitudes; }
};
