#pragma once
// Day counts of the proleptic Gregorian calendar, shared by the date and time
// classes. Days are counted from 1 January 1970 (negative before it), so that
// they line up with time_t; the OLE day 0 (30 December 1899) is day -25569.

#include <cstdint>

namespace civil
{

constexpr std::int64_t kSecondsPerDay = 86400;
// The OLE day number of 1 January 1970.
constexpr std::int64_t kOleDayOfUnixEpoch = 25569;

constexpr bool IsLeapYear(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int DaysInMonth(std::int64_t year, int month)
{
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Counts in eras of 400 years (146097 days), inside which the calendar
// repeats; within an era the year is taken to start on 1 March so that the
// leap day falls at its end.
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
    const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct YearMonthDay
{
    std::int64_t year;
    int month;
    int day;
};

constexpr YearMonthDay CivilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

// 0 for Sunday .. 6 for Saturday; 1 January 1970 was a Thursday.
constexpr int WeekdayFromDays(std::int64_t days)
{
    const std::int64_t w = (days + 4) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

// 1 for 1 January.
constexpr int DayOfYear(std::int64_t year, int month, int day)
{
    return static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1)) + 1;
}

static_assert(DaysFromCivil(1970, 1, 1) == 0);
static_assert(DaysFromCivil(1899, 12, 30) == -kOleDayOfUnixEpoch);
static_assert(CivilFromDays(-kOleDayOfUnixEpoch).year == 1899);
static_assert(WeekdayFromDays(0) == 4);

} // namespace civil
