/*
 * Implements CTime on a time_t. Calendar fields are built and read through mktime and localtime_r,
 * or gmtime_r for the UTC forms. A time with no calendar form turns into sentinel field values or
 * an empty string instead of an error. Archive storage narrows the value to a 32-bit LONG and
 * refuses times outside that range.
 */
#include "base/Time.h"

#include "base/Archive.h"
#include "base/DateTimeText.h"
#include "base/InvalidArgException.h"

#include <limits>

namespace
{

constexpr int kMinYear = 1900;
constexpr int kMaxYear = 3000;
// Sentinels returned when localtime_r fails: 0 for date fields and -1 for time fields.
constexpr int kNoDateField = 0;
constexpr int kNoTimeField = -1;

bool FieldsInRange(int year, int month, int day, int hour, int minute, int second)
{
    return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= 31 && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 &&
           second <= 59;
}

} // namespace

CTime CTime::GetCurrentTime()
{
    return CTime(std::time(nullptr));
}

// m_time starts at -1, so rejected fields leave that value without calling mktime.
CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) : m_time(-1)
{
    if (!FieldsInRange(year, month, day, hour, minute, second))
        return;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = dst;
    // mktime normalizes days past the end of a month. For example, 31 February 2023 becomes 3
    // March 2023, because day 31 passes the range check.
    m_time = std::mktime(&fields);
}

std::tm* CTime::GetGmtTm(std::tm* fields) const
{
    if (fields == nullptr)
        return nullptr;
    const std::time_t time = m_time;
    return gmtime_r(&time, fields);
}

std::tm* CTime::GetLocalTm(std::tm* fields) const
{
    if (fields == nullptr)
        return nullptr;
    const std::time_t time = m_time;
    return localtime_r(&time, fields);
}

int CTime::GetYear() const
{
    std::tm fields;
    // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1 adjustments.
    return GetLocalTm(&fields) ? fields.tm_year + 1900 : kNoDateField;
}

int CTime::GetMonth() const
{
    std::tm fields;
    return GetLocalTm(&fields) ? fields.tm_mon + 1 : kNoDateField;
}

int CTime::GetDay() const
{
    std::tm fields;
    return GetLocalTm(&fields) ? fields.tm_mday : kNoDateField;
}

int CTime::GetHour() const
{
    std::tm fields;
    return GetLocalTm(&fields) ? fields.tm_hour : kNoTimeField;
}

int CTime::GetMinute() const
{
    std::tm fields;
    return GetLocalTm(&fields) ? fields.tm_min : kNoTimeField;
}

int CTime::GetSecond() const
{
    std::tm fields;
    return GetLocalTm(&fields) ? fields.tm_sec : kNoTimeField;
}

int CTime::GetDayOfWeek() const
{
    std::tm fields;
    // tm_wday is 0 for Sunday, so adding 1 gives 1 to 7.
    return GetLocalTm(&fields) ? fields.tm_wday + 1 : kNoDateField;
}

CString CTime::Format(const char* format) const
{
    std::tm fields;
    // Formats the local fields through datetext::FormatTm. A failed conversion gives an empty
    // string.
    return GetLocalTm(&fields) ? datetext::FormatTm(format, fields) : CString();
}

CString CTime::FormatGmt(const char* format) const
{
    std::tm fields;
    return GetGmtTm(&fields) ? datetext::FormatTm(format, fields) : CString();
}

CArchive& operator<<(CArchive& ar, CTime time)
{
    const std::time_t seconds = time.GetTime();
    // For example, 2^31 seconds, which is early 2038, exceeds LONG's maximum and throws before
    // anything is written.
    if (seconds < std::numeric_limits<LONG>::min() || seconds > std::numeric_limits<LONG>::max())
        AfxThrowInvalidArgException("The time does not fit the stored 32-bit form.");
    return ar << static_cast<LONG>(seconds);
}

CArchive& operator>>(CArchive& ar, CTime& time)
{
    LONG seconds = 0;
    ar >> seconds;
    // Widening the LONG to time_t keeps its sign, so stored negative values read back as times
    // before 1970.
    time = CTime(static_cast<std::time_t>(seconds));
    return ar;
}
