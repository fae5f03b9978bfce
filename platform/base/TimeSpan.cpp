/*
 * Builds spans from parts, formats them by their signed parts, and archives them as 32-bit
 * seconds.
 */
#include "base/TimeSpan.h"

#include "base/Archive.h"
#include "base/DateTimeText.h"
#include "base/InvalidArgException.h"

#include <limits>

// Each part multiplies in time_t, so parts may differ in sign: 1 day and -1 hour give 82,800
// seconds.
CTimeSpan::CTimeSpan(LONG days, int hours, int minutes, int seconds)
    : m_timeSpan(static_cast<std::time_t>(days) * kSecondsPerDay + hours * kSecondsPerHour +
                 minutes * kSecondsPerMinute + seconds)
{
}

CString CTimeSpan::Format(const char* format) const
{
    return datetext::FormatSpan(format, GetDays(), GetHours(), GetMinutes(), GetSeconds());
}

CArchive& operator<<(CArchive& ar, CTimeSpan span)
{
    const std::time_t seconds = span.GetTimeSpan();
    // Spans beyond about 68 years either way exceed LONG and are refused.
    if (seconds < std::numeric_limits<LONG>::min() || seconds > std::numeric_limits<LONG>::max())
        AfxThrowInvalidArgException("The time span does not fit the stored 32-bit form.");
    return ar << static_cast<LONG>(seconds);
}

CArchive& operator>>(CArchive& ar, CTimeSpan& span)
{
    LONG seconds = 0;
    ar >> seconds;
    span = CTimeSpan(static_cast<std::time_t>(seconds));
    return ar;
}
