#include "signal/AngularTrace.h"

#include "signal/AngularTraceShared.h"
#include "signal/CalibrationResult.h"
#include "signal/FilteredStatistics.h"
#include "base/MessageBox.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
using angulartrace::kDegreesPerTurn;
using angulartrace::SaturateToInt;

// Indication detection.
constexpr double kDefaultDeviation = 5.0;
constexpr int kStatisticsMaxWidth = 30;
constexpr int kStatisticsMinHeight = 100;
constexpr int kAlloy6061 = 1;
constexpr double kHeightFraction6061 = 0.3;
constexpr double kHeightFractionOther = 0.25;
constexpr int kWidthMargin6061 = 5;
constexpr int kWidthMarginOther = 8;
constexpr int kMinWidthLimit = 20;

// Crack grouping: indications further than this many steps from the group's
// first are taken from the neighbouring turn's side of the seam.
constexpr int kSameSideSteps = 180;

// Calibration standard.
constexpr int kCalibrationGroupMinimum = 3;
constexpr int kCalibrationMinIndications = 5;
constexpr int kCalibrationMaxWidth = 30;
constexpr int kCalibrationMinHeight = 100;
constexpr int kAveragedIndications = 3;

// The first of from .. end - 1 whose filtered sample lies above the level
// (`above`) or not above it; end when there is none. Sixteen samples a
// step: the comparisons of all of them make a mask whose lowest bit set is
// the position, where comparing one sample after another costs a branch a
// sample, and the samples cross the levels all the time.
int NextOnSide(const std::int32_t* filtered, int from, int end, int level, bool above)
{
#if defined(__SSE2__)
    const __m128i levels = _mm_set1_epi32(level);
    const auto compare = [filtered, levels](int at)
    {
        return _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(filtered + at)),
                               levels);
    };
    const unsigned flip = above ? 0u : 0xFFFFu;
    for (; from + 16 <= end; from += 16)
    {
        const __m128i low = _mm_packs_epi32(compare(from), compare(from + 4));
        const __m128i high = _mm_packs_epi32(compare(from + 8), compare(from + 12));
        const unsigned sides =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high))) ^ flip;
        if (sides != 0)
            return from + std::countr_zero(sides);
    }
#endif
    while (from < end && (filtered[from] > level) != above)
        ++from;
    return from;
}

// Whether any smoothed sample of from .. to (both included) is `needed` or
// more.
bool Reaches(const std::int32_t* smoothed, int from, int to, long long needed)
{
    if (needed > std::numeric_limits<int>::max())
        return false;
    if (needed <= std::numeric_limits<int>::min())
        return true;
    const int below = static_cast<int>(needed - 1);
    int i = from;
#if defined(__SSE2__)
    const __m128i belows = _mm_set1_epi32(below);
    const auto above = [smoothed, belows](int at)
    {
        return _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(smoothed + at)),
                               belows);
    };
    __m128i any = _mm_setzero_si128();
    // Sixteen a step: most stretches are passed over whole.
    for (; i + 16 <= to + 1; i += 16)
        any = _mm_or_si128(any, _mm_or_si128(_mm_or_si128(above(i), above(i + 4)),
                                             _mm_or_si128(above(i + 8), above(i + 12))));
    for (; i + 4 <= to + 1; i += 4)
        any = _mm_or_si128(any, above(i));
    if (_mm_movemask_epi8(any) != 0)
        return true;
#endif
    for (; i <= to; ++i)
    {
        if (smoothed[i] > below)
            return true;
    }
    return false;
}

bool FitsInt(long long value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}
} // namespace

// ---- analysis

std::unique_ptr<CIndication> CAngularTrace::MeasureIndication(int startIndex, int endIndex) const
{
    std::lock_guard lock(m_lock);
    auto indication = std::make_unique<CIndication>();
    if (!Measure(startIndex, endIndex, *indication))
        return nullptr;
    return indication;
}

// MeasureIndication under the lock, into an indication the caller holds.
bool CAngularTrace::Measure(int startIndex, int endIndex, CIndication& indication) const
{
    if (startIndex < 0 || endIndex >= GetCount() || startIndex > endIndex)
        return false;
    const std::int32_t* smoothed = m_smoothedSamples.get();

    const int baseline = std::max(smoothed[startIndex], smoothed[endIndex]);
    int peak = startIndex;
    for (int i = startIndex + 1; i <= endIndex; ++i)
    {
        if (smoothed[i] > smoothed[peak])
            peak = i;
    }
    const int peakValue = smoothed[peak];

    int lowerBound = peak;
    while (lowerBound >= startIndex && smoothed[lowerBound] >= baseline)
        --lowerBound;
    int upperBound = peak;
    while (upperBound <= endIndex && smoothed[upperBound] >= baseline)
        ++upperBound;

    const long long height = static_cast<long long>(peakValue) - baseline;
    const long long halfLevel = baseline + height / 2;
    int leftHalf = peak;
    while (leftHalf >= startIndex && smoothed[leftHalf] > halfLevel)
        --leftHalf;
    int rightHalf = peak;
    while (rightHalf <= endIndex && smoothed[rightHalf] > halfLevel)
        ++rightHalf;

    indication.m_lowerBound = lowerBound;
    indication.m_upperBound = upperBound;
    indication.m_peakIndex = peak;
    indication.m_height = SaturateToInt(height);
    indication.m_width = (rightHalf - leftHalf) / (kStepsPerTurn / kDegreesPerTurn);
    indication.m_leftHalfPoint = leftHalf;
    indication.m_rightHalfPoint = rightHalf;
    indication.m_baseline = baseline;
    return true;
}

int CAngularTrace::FindIndications(BOOL statistics, const CCalibrationResult* calibration,
                                   int alloyCode)
{
    std::lock_guard lock(m_lock);
    m_indications.RemoveAllIndications();
    if (GetFirstIndex() == GetLastIndex())
        return 0;
    const int first = std::max(GetFirstIndex(), 0);
    const int last = std::min(GetLastIndex(), GetCount() - 1);

    const CCalibrationResult noCalibration;
    const CCalibrationResult& standard = calibration != nullptr ? *calibration : noCalibration;
    const bool alloy6061 = alloyCode == kAlloy6061;
    IndicationScan scan;
    scan.m_statistics = statistics != FALSE;
    scan.m_minHeight = static_cast<long long>(
        standard.m_nHeight * (alloy6061 ? kHeightFraction6061 : kHeightFractionOther));
    scan.m_maxWidth = std::max<long long>(static_cast<long long>(standard.m_nWidth) +
                                              (alloy6061 ? kWidthMargin6061 : kWidthMarginOther),
                                          kMinWidthLimit);
    // Below this height a stretch is rejected whatever its width.
    scan.m_heightLimit = scan.m_statistics ? kStatisticsMinHeight : scan.m_minHeight;
    scan.m_start = first;

    // The scan compares integers with the levels' floors. Without
    // statistics the levels are fixed, and the scan goes along with the
    // filtering.
    const auto setLevels = [&scan](const FilteredStatistics::Levels& levels)
    {
        scan.m_upperLevel = levels.m_upper;
        scan.m_lowerLevel = levels.m_lower;
    };
    if (!scan.m_statistics)
    {
        setLevels(FilteredStatistics::FromDeviation(0.0, kDefaultDeviation));
        FilterRecorded(&scan, nullptr);
        return static_cast<int>(m_indications.GetSize());
    }

    FilteredStatistics moments;
    const std::int32_t* filtered = FilterRecorded(nullptr, &moments);
    if (first >= last)
        return 0;
    FilteredStatistics::Levels levels;
    if (!moments.Settle(last - first, levels))
        levels = FilteredStatistics::FromOrderedSum(filtered + first, last - first);
    if (levels.m_tooLow)
    {
        AfxMessageBox("The signal for calibration standard is too low for accurate detection. "
                      "Please check the probe.");
        return 0;
    }
    setLevels(levels);
    Scan(scan, last);
    return static_cast<int>(m_indications.GetSize());
}

// The stretches the scan finds: from a filtered sample above the upper level
// on while they stay above the lower one, then on while they are not, to the
// first one above it again. The scan stops where the filtered samples are
// not yet written (`end`), and goes on from there when called again; a
// stretch that reaches the range's end is no indication.
void CAngularTrace::Scan(IndicationScan& scan, int end)
{
    const std::int32_t* filtered = m_filteredSamples.get();
    const long long upperLevel = scan.m_upperLevel;
    const long long lowerLevel = scan.m_lowerLevel;
    // Levels outside the samples' range leave the scan to its plain loop.
    const bool quick = FitsInt(upperLevel) && FitsInt(lowerLevel);
    const auto next = [filtered, end, quick](int from, long long level, bool above)
    {
        if (quick)
            return NextOnSide(filtered, from, end, static_cast<int>(level), above);
        while (from < end && (filtered[from] > level) != above)
            ++from;
        return from;
    };
    int d = scan.m_start;
    int j = scan.m_end;
    while (!scan.m_finished)
    {
        if (scan.m_phase == IndicationScan::kSeeking)
        {
            d = next(d, upperLevel, true);
            if (d >= end)
                break;
            j = d;
            scan.m_phase = IndicationScan::kAbove;
        }
        if (scan.m_phase == IndicationScan::kAbove)
        {
            j = next(j, lowerLevel, false);
            if (j >= end)
                break;
            scan.m_phase = IndicationScan::kBelow;
        }
        j = next(j, lowerLevel, true);
        if (j >= end)
            break;
        scan.m_finished = !TakeStretch(scan, d, j);
        d = j + 1;
        scan.m_phase = IndicationScan::kSeeking;
    }
    scan.m_start = d;
    scan.m_end = j;
}

// Measures the stretch d .. j and keeps it when it passes; false when the
// scan is to end here.
bool CAngularTrace::TakeStretch(const IndicationScan& scan, int d, int j)
{
    if (d < 0 || j >= GetCount())
        return false;
    // Most stretches are noise, rejected for their height alone: whether
    // any smoothed sample of the stretch rises that far above the higher of
    // its ends (the baseline) is all that is asked of them, and once the
    // scan has reached the stretch's end the smoothed samples of all of it
    // are final.
    const std::int32_t* smoothed = m_smoothedSamples.get();
    const long long baseline = std::max(smoothed[d], smoothed[j]);
    if (!Reaches(smoothed, d, j, baseline + scan.m_heightLimit))
        return true;
    CIndication measured;
    if (!Measure(d, j, measured))
        return false;
    bool rejected = false;
    if (scan.m_statistics)
        rejected =
            measured.m_width > kStatisticsMaxWidth || measured.m_height < kStatisticsMinHeight;
    else
        rejected = measured.m_height < scan.m_minHeight || measured.m_width >= scan.m_maxWidth;
    if (!rejected)
    {
        auto indication = std::make_unique<CIndication>();
        indication->Copy(measured);
        m_indications.Add(indication.release());
    }
    return true;
}

int CAngularTrace::GroupIntoCracks(int minimumIndications)
{
    std::lock_guard lock(m_lock);
    m_cracks.RemoveAllCracks();
    const INT_PTR total = m_indications.GetSize();
    for (INT_PTR i = 0; i < total; ++i)
    {
        const CIndication* start = m_indications.GetAt(i);
        if (start == nullptr)
            continue;
        auto crack = std::make_unique<CDetectedCrack>();
        crack->m_indications.Add(static_cast<DWORD>(i));
        long long turn = 0;
        int firstStep = 0;
        SplitIndex64(start->m_peakIndex, turn, firstStep);
        long long angleSum = firstStep;
        long long heightSum = start->m_height;
        long long widthSum = start->m_width;
        long long members = 1;
        crack->m_firstThread = static_cast<int>(turn);
        crack->m_lastThread = static_cast<int>(turn);
        long long low = 0;
        long long high = 0;
        GetAngularWindow64(start->m_peakIndex, low, high);

        for (INT_PTR k = i + 1; k < total; ++k)
        {
            const CIndication* next = m_indications.GetAt(k);
            if (next == nullptr || next->m_peakIndex < low || next->m_peakIndex > high)
                continue;
            int step = 0;
            SplitIndex64(next->m_peakIndex, turn, step);
            // A group that drifts across the seam keeps counting its angles
            // on the side of its first indication.
            if (std::abs(step - firstStep) <= kSameSideSteps)
                angleSum += step;
            else if (step > firstStep)
                angleSum += step - kStepsPerTurn;
            else
                angleSum += step + kStepsPerTurn;
            heightSum += next->m_height;
            widthSum += next->m_width;
            crack->m_lastThread = static_cast<int>(turn);
            ++members;
            crack->m_indications.Add(static_cast<DWORD>(k));
            GetAngularWindow64(next->m_peakIndex, low, high);
        }

        if (members < minimumIndications)
            continue;
        long long position = (angleSum / members) * kDegreesPerTurn / kStepsPerTurn;
        if (position < 0)
            position += kDegreesPerTurn;
        crack->m_position = static_cast<int>(position % kDegreesPerTurn);
        crack->m_height = SaturateToInt(heightSum / members);
        crack->m_width = SaturateToInt(widthSum / members);
        m_cracks.Add(crack.release());
    }

    // A group that lies wholly inside an earlier one is the same crack seen
    // from a later start.
    for (INT_PTR i = 0; i < m_cracks.GetSize(); ++i)
    {
        const CDetectedCrack* container = m_cracks.GetAt(i);
        if (container == nullptr)
            continue;
        for (INT_PTR k = i + 1; k < m_cracks.GetSize(); ++k)
        {
            const CDetectedCrack* other = m_cracks.GetAt(k);
            if (other != nullptr && container->Contains(*other))
                m_cracks.DeleteAt(k);
        }
    }
    m_cracks.Compact();
    return static_cast<int>(m_cracks.GetSize());
}

const CIndication* CAngularTrace::IndicationAt(DWORD index) const
{
    if (index >= static_cast<DWORD>(m_indications.GetSize()))
        return nullptr;
    return m_indications.GetAt(static_cast<INT_PTR>(index));
}

BOOL CAngularTrace::CheckCalibrationStandard(CCalibrationResult& result)
{
    std::lock_guard lock(m_lock);
    result.Clear();
    FindIndications(TRUE, nullptr, 0);
    const int cracks = GroupIntoCracks(kCalibrationGroupMinimum);
    CString text;
    if (cracks != 1)
    {
        text.Format("Detected %d cracks in the calibration standard, there should only be a single "
                    "crack. Please check the calibration standard and probe to make sure that "
                    "there is no contamination.",
                    cracks);
        AfxMessageBox(text);
        return FALSE;
    }

    const CDetectedCrack* crack = m_cracks.GetLargest();
    const auto count = crack != nullptr ? crack->GetIndicationCount() : 0;
    if (crack == nullptr)
    {
        AfxMessageBox("Could not find the calibration crack information. Please try calibration "
                      "again.");
        return FALSE;
    }
    if (count < kCalibrationMinIndications)
    {
        text.Format("Detected %d indications in the calibration crack, there should be at least "
                    "%d. Please run calibration again, make sure that you start with the probe all "
                    "the way in the standard and you back it all the way out when recording trace.",
                    static_cast<int>(count), kCalibrationMinIndications);
        AfxMessageBox(text);
        return FALSE;
    }

    // The three middle indications of the crack stand for it: the ends of
    // the standard's slot read lower as the probe enters and leaves it.
    long long heightSum = 0;
    long long widthSum = 0;
    long long baselineSum = 0;
    for (INT_PTR position = count / 2 - 1; position <= count / 2 + 1; ++position)
    {
        const CIndication* indication = IndicationAt(crack->m_indications.GetAt(position));
        if (indication == nullptr)
        {
            AfxMessageBox("Could not find the calibration crack information. Please try "
                          "calibration again.");
            return FALSE;
        }
        heightSum += indication->m_height;
        widthSum += indication->m_width;
        baselineSum += indication->m_baseline;
    }
    result.m_nHeight = SaturateToInt(heightSum / kAveragedIndications);
    result.m_nWidth = SaturateToInt(widthSum / kAveragedIndications);
    result.m_nBaseline = SaturateToInt(baselineSum / kAveragedIndications);

    if (result.m_nWidth > kCalibrationMaxWidth)
    {
        text.Format("Detected calibration crack width of %d\xB0, the calibration crack should be "
                    "less than %d\xB0. Please run calibration again, make sure that the probe and "
                    "calibration standard are clean.",
                    result.m_nWidth, kCalibrationMaxWidth);
        AfxMessageBox(text);
        return FALSE;
    }
    if (result.m_nHeight < kCalibrationMinHeight)
    {
        text.Format("Detected calibration crack height of %d, the calibration crack height should "
                    "be greater than %d. Please run calibration again, make sure that the probe "
                    "and calibration standard are clean.",
                    result.m_nHeight, kCalibrationMinHeight);
        AfxMessageBox(text);
        return FALSE;
    }
    return TRUE;
}
