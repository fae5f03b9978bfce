#include "base/TimeSpan.h"

#include "base/DateTimeText.h"

CTimeSpan::CTimeSpan(LONG days, int hours, int minutes, int seconds)
    : m_timeSpan(static_cast<std::time_t>(days) * kSecondsPerDay + hours * kSecondsPerHour +
                 minutes * kSecondsPerMinute + seconds)
{
}

CString CTimeSpan::Format(const char* format) const
{
    return datetext::FormatSpan(format, GetDays(), GetHours(), GetMinutes(), GetSeconds());
}
