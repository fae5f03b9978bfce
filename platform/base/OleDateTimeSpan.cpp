/*
 * Keeps a time span as a double count of days beside a status. Construction, assignment and
 * SetDateTimeSpan set the value and run CheckRange, which marks a non-finite value or one beyond
 * kMaxDaysInSpan in either direction invalid. Binary arithmetic combines the two statuses, null
 * ahead of invalid, and builds any valid result through the double constructor so that it is
 * range-checked again. Every part and total getter reads RoundedSeconds, so they agree with one
 * another and give 0 for a span that is not valid. Format and the archive operators keep the same
 * status rules.
 */
#include "base/OleDateTimeSpan.h"

#include "base/Archive.h"
#include "base/DateTimeText.h"
#include "base/TimeSpan.h"

#include <cmath>

namespace
{

constexpr double kSpanSecondsPerDay = 86400.0;
constexpr double kSpanMillisecondsPerDay = 86400000.0;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr const char* kInvalidSpanText = "Invalid DateTimeSpan";

// Null wins over invalid, as in every OLE operation on two values.
COleDateTimeSpan::DateTimeSpanStatus CombinedStatus(const COleDateTimeSpan& a,
                                                    const COleDateTimeSpan& b)
{
    if (a.GetStatus() == COleDateTimeSpan::null || b.GetStatus() == COleDateTimeSpan::null)
        return COleDateTimeSpan::null;
    if (a.GetStatus() != COleDateTimeSpan::valid || b.GetStatus() != COleDateTimeSpan::valid)
        return COleDateTimeSpan::invalid;
    return COleDateTimeSpan::valid;
}

// A result carrying only a status, with the value 0.
COleDateTimeSpan WithStatus(COleDateTimeSpan::DateTimeSpanStatus status)
{
    COleDateTimeSpan span;
    span.SetStatus(status);
    return span;
}

} // namespace

COleDateTimeSpan COleDateTimeSpan::FromTimeSpan(const CTimeSpan& span)
{
    // Whole days, hours, minutes and seconds are rebuilt through SetDateTimeSpan, so the result
    // lands on whole seconds.
    return COleDateTimeSpan(static_cast<LONG>(span.GetDays()), span.GetHours(), span.GetMinutes(),
                            span.GetSeconds());
}

COleDateTimeSpan::COleDateTimeSpan(double days) : m_span(days)
{
    CheckRange();
}

// Parts may have mixed signs and are simply summed: 1 day and -6 hours gives 0.75 days.
COleDateTimeSpan::COleDateTimeSpan(LONG days, int hours, int minutes, int seconds)
{
    SetDateTimeSpan(days, hours, minutes, seconds);
}

COleDateTimeSpan& COleDateTimeSpan::operator=(double days)
{
    m_span = days;
    m_status = valid;
    CheckRange();
    return *this;
}

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds)
{
    // Summed in seconds first, so that whole seconds come back whole.
    const double totalSeconds = static_cast<double>(days) * kSpanSecondsPerDay +
                                static_cast<double>(hours) * kSecondsPerHour +
                                static_cast<double>(minutes) * kSecondsPerMinute + seconds;
    // Example: 1 day and 6 hours is 86400 + 21600 = 108000 s, divided by 86400 gives 1.25.
    m_span = totalSeconds / kSpanSecondsPerDay;
    m_status = valid;
    CheckRange();
}

void COleDateTimeSpan::CheckRange()
{
    // The bound is inclusive and symmetric, so a valid span stays valid when negated.
    if (!std::isfinite(m_span) || m_span < -kMaxDaysInSpan || m_span > kMaxDaysInSpan)
        m_status = invalid;
}

bool COleDateTimeSpan::BothValid(const COleDateTimeSpan& other) const
{
    return m_status == valid && other.m_status == valid;
}

std::int64_t COleDateTimeSpan::RoundedSeconds() const
{
    // The range is checked again because m_span is public and may have changed since the status
    // was set.
    if (m_status != valid || !std::isfinite(m_span) || std::fabs(m_span) > kMaxDaysInSpan)
        return 0;
    // Through whole milliseconds first, so that the binary noise of a fraction
    // does not decide which way half a second goes.
    const std::int64_t ms = std::llround(m_span * kSpanMillisecondsPerDay);
    // Rounding the magnitude sends half a second away from zero: -500 ms gives -1 s, 500 ms gives
    // 1 s.
    const std::int64_t magnitude = ((ms < 0 ? -ms : ms) + 500) / 1000;
    return ms < 0 ? -magnitude : magnitude;
}

LONG COleDateTimeSpan::GetDays() const
{
    // Integer division truncates toward zero, so every part keeps the span's sign. Example: -1.25
    // days is -108000 s, giving days -1, hours -30 % 24 = -6, minutes 0.
    return static_cast<LONG>(RoundedSeconds() / static_cast<std::int64_t>(kSpanSecondsPerDay));
}

LONG COleDateTimeSpan::GetHours() const
{
    return static_cast<LONG>(RoundedSeconds() / kSecondsPerHour % 24);
}

LONG COleDateTimeSpan::GetMinutes() const
{
    return static_cast<LONG>(RoundedSeconds() / kSecondsPerMinute % 60);
}

LONG COleDateTimeSpan::GetSeconds() const
{
    return static_cast<LONG>(RoundedSeconds() % 60);
}

double COleDateTimeSpan::GetTotalDays() const
{
    // Totals are whole units truncated toward zero: 1.75 days gives 1.0 day and 42.0 hours.
    return static_cast<double>(RoundedSeconds() / static_cast<std::int64_t>(kSpanSecondsPerDay));
}

double COleDateTimeSpan::GetTotalHours() const
{
    return static_cast<double>(RoundedSeconds() / kSecondsPerHour);
}

double COleDateTimeSpan::GetTotalMinutes() const
{
    return static_cast<double>(RoundedSeconds() / kSecondsPerMinute);
}

double COleDateTimeSpan::GetTotalSeconds() const
{
    return static_cast<double>(RoundedSeconds());
}

CString COleDateTimeSpan::Format(const char* format) const
{
    // Null is tested before validity so that a null span prints nothing rather than the invalid
    // text.
    if (m_status == null)
        return {};
    if (m_status != valid)
        return kInvalidSpanText;
    return datetext::FormatSpan(format, GetDays(), GetHours(), GetMinutes(), GetSeconds());
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    const auto status = CombinedStatus(*this, other);
    if (status != valid)
        return WithStatus(status);
    // Built through the double constructor so that a sum beyond the limit comes back invalid.
    return COleDateTimeSpan(m_span + other.m_span);
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const
{
    const auto status = CombinedStatus(*this, other);
    if (status != valid)
        return WithStatus(status);
    return COleDateTimeSpan(m_span - other.m_span);
}

COleDateTimeSpan& COleDateTimeSpan::operator+=(const COleDateTimeSpan& other)
{
    return *this = *this + other;
}

COleDateTimeSpan& COleDateTimeSpan::operator-=(const COleDateTimeSpan& other)
{
    return *this = *this - other;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    // The copy keeps the status, so negating a null or invalid span leaves it so; the value is not
    // range-checked again.
    COleDateTimeSpan negated(*this);
    negated.m_span = -m_span;
    return negated;
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const
{
    // Raw day values are compared directly, unlike dates, since spans have no negative encoding.
    return BothValid(other) && m_span == other.m_span;
}

bool COleDateTimeSpan::operator<(const COleDateTimeSpan& other) const
{
    return BothValid(other) && m_span < other.m_span;
}

bool COleDateTimeSpan::operator>(const COleDateTimeSpan& other) const
{
    return BothValid(other) && m_span > other.m_span;
}

bool COleDateTimeSpan::operator<=(const COleDateTimeSpan& other) const
{
    return BothValid(other) && m_span <= other.m_span;
}

bool COleDateTimeSpan::operator>=(const COleDateTimeSpan& other) const
{
    return BothValid(other) && m_span >= other.m_span;
}

CArchive& operator<<(CArchive& ar, const COleDateTimeSpan& span)
{
    // The status is written as a LONG ahead of the raw value.
    return ar << static_cast<LONG>(span.m_status) << span.m_span;
}

CArchive& operator>>(CArchive& ar, COleDateTimeSpan& span)
{
    LONG status = 0;
    double value = 0.0;
    ar >> status >> value;
    span.m_span = value;
    if (status == COleDateTimeSpan::valid || status == COleDateTimeSpan::invalid ||
        status == COleDateTimeSpan::null)
        span.m_status = static_cast<COleDateTimeSpan::DateTimeSpanStatus>(status);
    else
        span.m_status = COleDateTimeSpan::invalid;
    // Only a valid status is range-checked; invalid and null keep whatever value was read.
    if (span.m_status == COleDateTimeSpan::valid)
        span.CheckRange();
    return ar;
}
