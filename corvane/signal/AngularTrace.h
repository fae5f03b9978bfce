#pragma once
// The eddy-current signal of one thread inspection as a function of probe
// position. Each reading arrives with the probe's angle in quarter degrees
// (0..1439, 1440 steps a turn); the trace lays the helix of the thread out in
// one long array, index = count / 2 + turn * 1440 + step, so that consecutive
// turns follow each other. From the raw samples it derives a smoothed and a
// filtered signal, finds indications and groups them into detected cracks,
// and checks a recording of the calibration standard.
//
// Threads: the acquisition thread adds samples while the user-interface
// thread draws them and may run the analysis. Every write to the sample
// arrays and to the first and last index happens under the trace lock (a
// re-entrant one: Filter takes it and calls Smooth, which takes it again).
// Single raw and filtered samples and the indices are read without the
// lock, so every such sample that another thread may be reading or writing
// at the time is accessed atomically (relaxed), and the indices are atomics.
// The smoothed samples, which only the analysis needs, are read under the
// lock, so the smoothing writes them as plain values. Allocate, Clear and
// Copy rewrite the arrays wholesale (Allocate also reallocates them): they
// run only while no other thread uses the trace, as when the document starts
// or loads an inspection. The turn, last angle and pending sample belong to
// the adding thread.

#include "signal/DetectedCrackArray.h"
#include "signal/FilledStretch.h"
#include "signal/IndicationArray.h"
#include "base/Object.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CCalibrationResult;
class FilteredStatistics;

class CAngularTrace : public CObject
{
    DECLARE_SERIAL(CAngularTrace)

public:
    static constexpr int kVersion = 8;
    static constexpr int kStepsPerTurn = 1440;
    static constexpr int kDefaultCount = 100 * kStepsPerTurn;
    // The most entries a stored trace may claim. Every trace the program
    // makes has kDefaultCount; this leaves ample room while refusing a count
    // that would only come from a damaged file.
    static constexpr int kMaxCount = 1000 * kStepsPerTurn;
    // The last angle while no sample has been placed; an angle of this value
    // is ignored.
    static constexpr int kNoAngle = 1000000;
    static constexpr int kEmptySample = -1;
    // Two readings further apart than this many steps (4 degrees) leave a
    // filled stretch that is kept and reported: a crack is some 10 degrees
    // wide, and a healthy line never comes near it (readings at most 8
    // steps apart at 300 turns a minute, twice the fastest the probe may be
    // turned; ReportedFillLimits in the stream's tests measures clean and
    // noisy lines).
    static constexpr int kFilledStepsToReport = 16;

    CAngularTrace();
    ~CAngularTrace() override;
    CAngularTrace(const CAngularTrace&) = delete;
    CAngularTrace& operator=(const CAngularTrace&) = delete;

    // Stores version 8; loads every version (see the .cpp). A damaged record
    // fails with CArchiveException; a failed check of the coded samples on
    // storing shows its message and throws CArchiveException as well, so the
    // save is aborted.
    void Serialize(CArchive& ar) override;

    // The samples a stored record holds: the range, low end first, and its
    // coded block, decoded again and compared with the samples.
    struct CodedSamples
    {
        int first = 0;
        int last = 0;
        std::vector<BYTE> bytes; // none when first == last
        bool failed = false;     // the block did not decode to the samples
    };
    // Codes and checks the samples as they are now, under the trace lock,
    // from any thread: a document codes its two traces at once, on two
    // cores, while it gets on with the rest of a save, and then stores each
    // with StoreCoded. The coding and its check are most of a save's work.
    CodedSamples CodeSamples() const;
    // Serialize for storing, with the samples CodeSamples coded: the record
    // holds them as they were then. A failed block shows its message and
    // throws CArchiveException before anything is written, as Serialize
    // does.
    void StoreCoded(CArchive& ar, const CodedSamples& coded);

    // Frees and reallocates the three arrays (when the count changes), fills
    // them with -1 and puts first and last index at count / 2. On failure the
    // trace has no entries and the result is FALSE.
    BOOL Allocate(int count);
    void Clear();
    void Copy(const CAngularTrace& source);
    // As Copy, but takes the source's arrays instead of copying them; the
    // source is left with this trace's former arrays. For a trace that was
    // loaded into a temporary document and is adopted whole.
    void MoveFrom(CAngularTrace& source);

    // The stretches filled between readings more than kFilledStepsToReport
    // apart, in the order they were filled; neighbours closer than that are
    // one stretch.
    std::vector<FilledStretch> GetFilledStretches() const;
    // All the steps filled in, counted once.
    int GetFilledSteps() const;
    bool HasFilledStretches() const;
    // Records a stretch (a loaded file, or a stretch the stream knows was
    // lost although its ends lie close); merges it with the last one when
    // they meet.
    void AddFilledStretch(FilledStretch stretch);
    void SetFilledStretches(std::vector<FilledStretch> stretches);

    void AddSample(WORD value, int angle);
    // A reading after a stretch of the stream was lost while the probe
    // turned on: its position is taken as many whole turns on as make the
    // move nearest `expectedSteps` (what the probe turned in the meantime
    // at its speed before), instead of the half-turn rule of PlaceSample,
    // which would fold a lost turn or more away and count the threads after
    // it wrong. What lies between is filled as always.
    void AddSampleAfterGap(WORD value, int angle, int expectedSteps);
    void PlaceSample(int value, int angle);
    void SetSample(int index, int value);
    // -1 outside the array; else the raw sample, or the filtered one when raw
    // values are switched off.
    int GetValue(int index) const;

    void SplitIndex(int index, int& turn, int& angle) const;
    // The window one turn on at the same angle, plus or minus 10 degrees.
    void GetAngularWindow(int index, int& lowIndex, int& highIndex) const;

    void Smooth(int window);
    void Filter();
    // Null when the stretch is not inside the array.
    std::unique_ptr<CIndication> MeasureIndication(int startIndex, int endIndex) const;
    // `calibration` may be null when `statistics` is set; without it the
    // thresholds are those of a calibration crack of height and width 0.
    int FindIndications(BOOL statistics, const CCalibrationResult* calibration, int alloyCode);
    int GroupIntoCracks(int minimumIndications);
    BOOL CheckCalibrationStandard(CCalibrationResult& result);

    int GetCount() const { return m_count.load(std::memory_order_relaxed); }
    int GetFirstIndex() const { return m_firstIndex.load(std::memory_order_relaxed); }
    int GetLastIndex() const { return m_lastIndex.load(std::memory_order_relaxed); }
    // The separate signals, -1 outside the array.
    int GetRawSample(int index) const;
    // Takes the trace lock.
    int GetSmoothedSample(int index) const;
    int GetFilteredSample(int index) const;
    bool IsRawValues() const { return m_rawValues.load(std::memory_order_relaxed); }
    void SetRawValues(bool raw) { m_rawValues.store(raw, std::memory_order_relaxed); }
    int GetTurn() const { return m_turn.load(std::memory_order_relaxed); }
    int GetLastAngle() const { return m_lastAngle.load(std::memory_order_relaxed); }
    // The version of the record last loaded (0 before any): the document
    // tells an unsupported version 4 or 5 from it.
    int GetLoadedVersion() const { return m_loadedVersion; }

    CIndicationArray& GetIndications() { return m_indications; }
    const CIndicationArray& GetIndications() const { return m_indications; }
    CDetectedCrackArray& GetCracks() { return m_cracks; }
    const CDetectedCrackArray& GetCracks() const { return m_cracks; }
    // For a reader that needs several samples and the indices to agree.
    std::recursive_mutex& GetLock() const { return m_lock; }

private:
    // Arrays of the default size are kept for the next trace when released,
    // not given back to the system (see NewSampleArray).
    struct SampleArrayRelease
    {
        std::size_t size; // 0 in an empty array (value-initialised)
        void operator()(std::int32_t* samples) const;
    };
    using SampleArray = std::unique_ptr<std::int32_t[], SampleArrayRelease>;
    // Uninitialised; throws std::bad_alloc.
    static SampleArray NewSampleArray(std::size_t size);

    // Relaxed atomic access to one sample. Defined here: the library is
    // position-independent code, where a call to an out-of-line member stays
    // a call, once per sample.
    static int Load(const SampleArray& array, long long index)
    {
        return std::atomic_ref<std::int32_t>(array[static_cast<size_t>(index)])
            .load(std::memory_order_relaxed);
    }
    static void Store(const SampleArray& array, long long index, int value)
    {
        std::atomic_ref<std::int32_t>(array[static_cast<size_t>(index)])
            .store(value, std::memory_order_relaxed);
    }
    bool InArray(long long index) const { return index >= 0 && index < GetCount(); }
    // Places a reading on the given turn; fills from the previous one.
    void PlaceAt(int value, int angle, int turn);
    void FillEmpty();
    void FillEmptyAll();
    void RawExtent(long long& low, long long& high) const;
    bool PrepareSmoothing(int window, long long& from, long long& to);
    // The smoothed samples of the blocks of ten-bit readings the analysis
    // has just smoothed, as 16-bit values, for the filtering that follows
    // each block: the block's, and the 40 before it that the filtering of
    // its start reaches back to when they are such samples too.
    struct NarrowSmoothed
    {
        static constexpr long long kBlock = 2048;
        static constexpr long long kKept = 40;
        std::array<std::int16_t, kBlock + kKept> values{};
        long long base = 0; // the position of values[0]
        // The positions whose values are held; none when from > to.
        long long from = 0;
        long long to = -2;
        // Before the block from `start` is smoothed: keeps the last kKept
        // positions held when they end just before it.
        void MoveOn(long long start);
        // The block start .. end is held as well.
        void Extend(long long start, long long end);
        void Drop()
        {
            from = 0;
            to = -2;
        }
    };
    bool SmoothStretch(int window, long long from, long long to, NarrowSmoothed* narrow = nullptr);
    // Where a scan for indications stands between the blocks it is given.
    struct IndicationScan
    {
        enum Phase
        {
            kSeeking,
            kAbove,
            kBelow
        };
        bool m_statistics = false;
        long long m_upperLevel = 0;
        long long m_lowerLevel = 0;
        long long m_minHeight = 0;
        long long m_maxWidth = 0;
        long long m_heightLimit = 0;
        Phase m_phase = kSeeking;
        int m_start = 0;
        int m_end = 0;
        bool m_finished = false;
    };

    const std::int32_t* FilterRecorded(IndicationScan* scan, FilteredStatistics* statistics);
    void Scan(IndicationScan& scan, int end);
    bool TakeStretch(const IndicationScan& scan, int d, int j);
    void FilterRange(int first, int last, int start, int end, FilteredStatistics* statistics,
                     const NarrowSmoothed& narrow);
    void CopySamples(const CAngularTrace& source);
    void SetSampleAt(long long index, int value);
    void SplitIndex64(long long index, long long& turn, int& angle) const;
    void GetAngularWindow64(long long index, long long& lowIndex, long long& highIndex) const;
    const CIndication* IndicationAt(DWORD index) const;
    bool Measure(int startIndex, int endIndex, CIndication& indication) const;

    void LoadRecord(CArchive& ar);
    int ReadStoredCount(CArchive& ar);
    void ReadAllRaw(CArchive& ar, int count);
    void ReadRawRange(CArchive& ar, int first, int last);
    void ReadCodedRange(CArchive& ar, int first, int last);
    void SetLoadedRange(int first, int last);

    std::atomic<int> m_firstIndex{0};
    std::atomic<int> m_lastIndex{0};
    CIndicationArray m_indications;
    CDetectedCrackArray m_cracks;
    SampleArray m_rawSamples;
    SampleArray m_smoothedSamples;
    SampleArray m_filteredSamples;
    std::atomic<int> m_count{0};
    std::atomic<bool> m_rawValues{true};
    mutable std::recursive_mutex m_lock;
    std::atomic<int> m_lastAngle{kNoAngle};
    std::atomic<int> m_turn{0};
    std::atomic<int> m_pendingValue{0};
    std::atomic<int> m_pendingAngle{0};
    std::atomic<int> m_pendingCount{0};
    int m_loadedVersion = 0;
    // Under the lock.
    std::vector<FilledStretch> m_filledStretches;
    // Where the arrays may hold anything but -1 since they were last filled
    // (every write holds the lock, and so do these): the raw and filtered
    // samples only inside the recorded range, unless a record of the oldest
    // versions stored the whole array; the smoothed ones only from
    // m_smoothedLow to m_smoothedHigh. Filling and smoothing touch that much
    // and no more, which is a few turns of the hundred in most inspections.
    bool m_rawBeyondRange = false;
    long long m_smoothedLow = 0;
    long long m_smoothedHigh = -1;
};
