/*
 * Converts between OLE day values and local calendar fields, and keeps a status beside the value.
 * Constructors and assignments either store a DATE and let CheckRange mark it invalid, or go
 * through SetDateTime, which checks the fields and builds the value with the civil helpers. The
 * field getters, GetAsTm, GetAsTimeT and both Format overloads all read the date through
 * GetFields, which rounds to the second before splitting. Arithmetic and comparisons map values
 * through ToLinear so that negative dates order and add evenly, and FromLinear maps a sum back to
 * the OLE encoding.
 */
#include "base/OleDateTime.h"

#include "base/Archive.h"
#include "base/CivilDate.h"
#include "base/DateTimeText.h"
#include "base/Time.h"

#include <cmath>

namespace
{

constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;
// OLE values of 1 January 100 and 31 December 9999; the valid values lie
// strictly between one day before the first and one day after the last.
constexpr double kMinDate = -657434.0;
constexpr double kMaxDate = 2958465.0;
constexpr std::int64_t kSecondsPerDay = civil::kSecondsPerDay;
constexpr double kMillisecondsPerDay = 86400000.0;
constexpr const char* kInvalidDateText = "Invalid DateTime";

// Both bounds are open, so kMinDate - 1.0 and kMaxDate + 1.0 are themselves invalid; isfinite
// keeps infinities and NaN out.
bool InOleRange(double value)
{
    return std::isfinite(value) && value > kMinDate - 1.0 && value < kMaxDate + 1.0;
}

// The OLE value as days that grow evenly with time: the integer part counts
// the day, the fraction's magnitude the time of day, also below zero.
double ToLinear(double value)
{
    if (value >= 0.0)
        return value;
    // Example: -1.25 truncates to day -1, giving -1 + (-1 + 1.25) = -0.75, which floors to day -1
    // with fraction 0.25, that is 06:00.
    const double day = std::trunc(value);
    return day + (day - value);
}

double FromLinear(double linear)
{
    if (linear >= 0.0)
        return linear;
    // Inverse of ToLinear: -0.75 floors to -1 and gives -1 - (-0.75 + 1) = -1.25.
    const double day = std::floor(linear);
    return day - (linear - day);
}

bool FieldsInRange(int year, int month, int day, int hour, int minute, int second)
{
    // The day limit comes from the month and year, so a day past the month's end is rejected
    // rather than rolled into the next month.
    return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= civil::DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
           minute <= 59 && second >= 0 && second <= 59;
}

int CurrentLocalYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm fields;
    // Falls back to 1970 when the local time cannot be split.
    return localtime_r(&now, &fields) ? fields.tm_year + 1900 : 1970;
}

// A result carrying only a status, with the default value 0.
COleDateTime WithStatus(COleDateTime::DateTimeStatus status)
{
    COleDateTime date;
    date.SetStatus(status);
    return date;
}

} // namespace

struct COleDateTime::Fields
{
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
    int dayOfWeek;
    int dayOfYear;
};

COleDateTime COleDateTime::GetCurrentTime()
{
    return COleDateTime(std::time(nullptr));
}

COleDateTime COleDateTime::FromLegacyTime(const CTime& time)
{
    return COleDateTime(time.GetTime());
}

COleDateTime COleDateTime::FromLegacyDate(const CTime& time)
{
    // An invalid date from a negative time is returned unchanged; only a valid one has its time of
    // day dropped.
    COleDateTime date(time.GetTime());
    if (date.GetStatus() == valid)
        date.SetDate(date.GetYear(), date.GetMonth(), date.GetDay());
    return date;
}

// The status starts as valid from the member default; CheckRange only ever lowers it.
COleDateTime::COleDateTime(DATE value) : m_dt(value)
{
    CheckRange();
}

COleDateTime::COleDateTime(std::time_t time)
{
    *this = time;
}

COleDateTime::COleDateTime(const CTime& time) : COleDateTime(time.GetTime()) {}

COleDateTime::COleDateTime(const std::tm& fields)
{
    // Widened first: a struct tm from outside may hold any int.
    const long long year = fields.tm_year + 1900LL;
    const long long month = fields.tm_mon + 1LL;
    // Out-of-range year or month is rejected here while still wide, before the narrowing casts
    // below; the remaining fields are range-checked by SetDateTime.
    if (year < kMinYear || year > kMaxYear || month < 1 || month > 12)
    {
        m_dt = 0.0;
        m_status = invalid;
        return;
    }
    SetDateTime(static_cast<int>(year), static_cast<int>(month), fields.tm_mday, fields.tm_hour,
                fields.tm_min, fields.tm_sec);
}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime& COleDateTime::operator=(DATE value)
{
    m_dt = value;
    // Resetting to valid first lets an invalid or null date become valid again when the new value
    // is in range.
    m_status = valid;
    CheckRange();
    return *this;
}

COleDateTime& COleDateTime::operator=(std::time_t time)
{
    std::tm fields;
    // Negative times are refused before localtime_r, as is a time it cannot split.
    if (time < 0 || localtime_r(&time, &fields) == nullptr)
    {
        m_dt = 0.0;
        m_status = invalid;
        return *this;
    }
    SetDateTime(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                fields.tm_min, fields.tm_sec);
    return *this;
}

void COleDateTime::CheckRange()
{
    if (!InOleRange(m_dt))
        m_status = invalid;
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Any failing field leaves the value 0, not the previous one.
    if (!FieldsInRange(year, month, day, hour, minute, second))
    {
        m_dt = 0.0;
        m_status = invalid;
        return m_status;
    }
    // The day number is shifted from the Unix epoch to the OLE epoch of 30 December 1899.
    const auto oleDay =
        static_cast<double>(civil::DaysFromCivil(year, month, day) + civil::kOleDayOfUnixEpoch);
    const double timeOfDay = (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay;
    // Negative days take the time of day away, keeping the OLE encoding: 29 December 1899 at 06:00
    // gives day -1 and fraction 0.25, so -1.25.
    m_dt = oleDay >= 0.0 ? oleDay + timeOfDay : oleDay - timeOfDay;
    m_status = valid;
    return m_status;
}

int COleDateTime::SetDate(int year, int month, int day)
{
    return SetDateTime(year, month, day, 0, 0, 0);
}

int COleDateTime::SetTime(int hour, int minute, int second)
{
    // 30 December 1899 is OLE day 0, so the value is just the fraction of the day.
    return SetDateTime(1899, 12, 30, hour, minute, second);
}

bool COleDateTime::GetFields(Fields& fields) const
{
    // The range is checked again because m_dt is public and may have been changed after the status
    // was set.
    if (m_status != valid || !InOleRange(m_dt))
        return false;
    const double linear = ToLinear(m_dt);
    const double day = std::floor(linear);
    // Rounded to the nearest second, half a second up, as OLE splits dates;
    // through whole milliseconds first, so that the binary noise of the
    // fraction does not decide a half second.
    const std::int64_t ms = std::llround((linear - day) * kMillisecondsPerDay);
    // Example: 23:59:59.5 is 86399500 ms, which rounds to 86400 s; the division below carries it
    // into the next day with second 0.
    const std::int64_t seconds = (ms + 500) / 1000;
    const std::int64_t oleDay = static_cast<std::int64_t>(day) + seconds / kSecondsPerDay;
    const std::int64_t secondOfDay = seconds % kSecondsPerDay;
    const std::int64_t unixDay = oleDay - civil::kOleDayOfUnixEpoch;
    const civil::YearMonthDay ymd = civil::CivilFromDays(unixDay);
    // Rounding can carry a date past 31 December 9999 into year 10000, which is refused here.
    if (ymd.year < kMinYear || ymd.year > kMaxYear)
        return false;
    fields.year = static_cast<int>(ymd.year);
    fields.month = ymd.month;
    fields.day = ymd.day;
    fields.hour = static_cast<int>(secondOfDay / 3600);
    fields.minute = static_cast<int>(secondOfDay / 60 % 60);
    fields.second = static_cast<int>(secondOfDay % 60);
    // The weekday is shifted by one to the getters' 1-based numbering.
    fields.dayOfWeek = civil::WeekdayFromDays(unixDay) + 1;
    fields.dayOfYear = civil::DayOfYear(ymd.year, ymd.month, ymd.day);
    return true;
}

int COleDateTime::FieldOrError(int Fields::*field) const
{
    Fields fields;
    // Each getter runs the whole split, so reading several fields repeats the work.
    return GetFields(fields) ? fields.*field : kError;
}

int COleDateTime::GetYear() const
{
    return FieldOrError(&Fields::year);
}
int COleDateTime::GetMonth() const
{
    return FieldOrError(&Fields::month);
}
int COleDateTime::GetDay() const
{
    return FieldOrError(&Fields::day);
}
int COleDateTime::GetHour() const
{
    return FieldOrError(&Fields::hour);
}
int COleDateTime::GetMinute() const
{
    return FieldOrError(&Fields::minute);
}
int COleDateTime::GetSecond() const
{
    return FieldOrError(&Fields::second);
}
int COleDateTime::GetDayOfWeek() const
{
    return FieldOrError(&Fields::dayOfWeek);
}
int COleDateTime::GetDayOfYear() const
{
    return FieldOrError(&Fields::dayOfYear);
}

bool COleDateTime::GetAsTm(std::tm& tm) const
{
    Fields fields;
    if (!GetFields(fields))
        return false;
    // Zeroed first so that fields the date does not set hold no stale data.
    tm = {};
    tm.tm_year = fields.year - 1900;
    tm.tm_mon = fields.month - 1;
    tm.tm_mday = fields.day;
    tm.tm_hour = fields.hour;
    tm.tm_min = fields.minute;
    tm.tm_sec = fields.second;
    tm.tm_wday = fields.dayOfWeek - 1;
    tm.tm_yday = fields.dayOfYear - 1;
    // -1 leaves daylight saving time for mktime to decide.
    tm.tm_isdst = -1;
    return true;
}

bool COleDateTime::GetAsTimeT(std::time_t& time) const
{
    std::tm fields;
    if (!GetAsTm(fields))
        return false;
    const std::time_t converted = std::mktime(&fields);
    if (converted == static_cast<std::time_t>(-1))
        return false;
    time = converted;
    return true;
}

CString COleDateTime::Format(const char* format) const
{
    // Null is tested before validity so that a null date prints nothing rather than the invalid
    // text.
    if (m_status == null)
        return {};
    std::tm fields;
    if (!GetAsTm(fields))
        return kInvalidDateText;
    return datetext::FormatTm(format, fields);
}

CString COleDateTime::Format(DWORD flags, LCID /*locale*/) const
{
    if (m_status == null)
        return {};
    std::tm fields;
    if (!GetAsTm(fields))
        return kInvalidDateText;
    // Day 0 is 30 December 1899: tm_year -1 is 1899 and tm_mon 11 is December.
    const bool dayZero = fields.tm_year == -1 && fields.tm_mon == 11 && fields.tm_mday == 30;
    const bool midnight = fields.tm_hour == 0 && fields.tm_min == 0 && fields.tm_sec == 0;
    const CString dateFormat = datetext::LocaleDateFormat();
    const char* timeFormat = datetext::LocaleTimeFormat();
    // VAR_TIMEVALUEONLY is checked first, so with both flags set the time alone is printed; day 0
    // prints the time only unless the date is asked for.
    if ((flags & VAR_TIMEVALUEONLY) != 0 || (dayZero && (flags & VAR_DATEVALUEONLY) == 0))
        return datetext::FormatTm(timeFormat, fields);
    // A midnight time is dropped even without VAR_DATEVALUEONLY.
    if ((flags & VAR_DATEVALUEONLY) != 0 || midnight)
        return datetext::FormatTm(dateFormat, fields);
    return datetext::FormatTm(dateFormat + " " + timeFormat, fields);
}

bool COleDateTime::ParseDateTime(const char* text, DWORD flags, LCID /*locale*/)
{
    datetext::ParsedDateTime parsed;
    // The current local year is handed to the parser along with the text.
    if (!datetext::ParseDateTime(text, CurrentLocalYear(), parsed))
    {
        m_dt = 0.0;
        m_status = invalid;
        return false;
    }
    // Defaults are day 0 at midnight, so a text with only a time gives that time on day 0, and a
    // flag that drops a part leaves its default.
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    if (parsed.hasDate && (flags & VAR_TIMEVALUEONLY) == 0)
    {
        year = parsed.year;
        month = parsed.month;
        day = parsed.day;
    }
    if (parsed.hasTime && (flags & VAR_DATEVALUEONLY) == 0)
    {
        hour = parsed.hour;
        minute = parsed.minute;
        second = parsed.second;
    }
    // Parsed fields still go through the range checks, so an impossible date makes the result
    // invalid with the value 0.
    return SetDateTime(year, month, day, hour, minute, second) == valid;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    // Null is tested before invalid, so null wins when one side is null and the other invalid.
    if (m_status == null || span.GetStatus() == COleDateTimeSpan::null)
        return WithStatus(null);
    if (m_status != valid || span.GetStatus() != COleDateTimeSpan::valid)
        return WithStatus(invalid);
    // Built through the DATE constructor so that a sum outside the OLE range comes back invalid.
    // Example: -1.25 plus 1.0 is linear -0.75 + 1.0 = 0.25, 30 December 1899 at 06:00.
    return COleDateTime(FromLinear(ToLinear(m_dt) + span.m_span));
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    return *this + (-span);
}

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span)
{
    return *this = *this + span;
}

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span)
{
    return *this = *this - span;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    COleDateTimeSpan span;
    // The same status order as for addition: null first, then invalid.
    if (m_status == null || other.m_status == null)
        span.SetStatus(COleDateTimeSpan::null);
    else if (m_status != valid || other.m_status != valid)
        span.SetStatus(COleDateTimeSpan::invalid);
    else
        span = ToLinear(m_dt) - ToLinear(other.m_dt);
    // The difference of linear values is assigned through the span's double assignment, which
    // range-checks it.
    return span;
}

bool COleDateTime::BothValid(const COleDateTime& other) const
{
    return m_status == valid && other.m_status == valid;
}

bool COleDateTime::operator==(const COleDateTime& other) const
{
    // Linear values are compared, so -1.25 (06:00 on day -1) sorts after -1.0 (midnight on that
    // day).
    return BothValid(other) && ToLinear(m_dt) == ToLinear(other.m_dt);
}

bool COleDateTime::operator<(const COleDateTime& other) const
{
    return BothValid(other) && ToLinear(m_dt) < ToLinear(other.m_dt);
}

bool COleDateTime::operator>(const COleDateTime& other) const
{
    return BothValid(other) && ToLinear(m_dt) > ToLinear(other.m_dt);
}

bool COleDateTime::operator<=(const COleDateTime& other) const
{
    return BothValid(other) && ToLinear(m_dt) <= ToLinear(other.m_dt);
}

bool COleDateTime::operator>=(const COleDateTime& other) const
{
    return BothValid(other) && ToLinear(m_dt) >= ToLinear(other.m_dt);
}

CArchive& operator<<(CArchive& ar, const COleDateTime& date)
{
    // The status is written as a LONG ahead of the raw value.
    return ar << static_cast<LONG>(date.m_status) << date.m_dt;
}

CArchive& operator>>(CArchive& ar, COleDateTime& date)
{
    LONG status = 0;
    double value = 0.0;
    ar >> status >> value;
    date.m_dt = value;
    if (status == COleDateTime::valid || status == COleDateTime::invalid ||
        status == COleDateTime::null)
        date.m_status = static_cast<COleDateTime::DateTimeStatus>(status);
    else
        date.m_status = COleDateTime::invalid;
    // Only a valid status is range-checked; invalid and null keep whatever value was read.
    if (date.m_status == COleDateTime::valid && !InOleRange(value))
        date.m_status = COleDateTime::invalid;
    return ar;
}
