#pragma once
// COleDateTime: an OLE date, days since 30 December 1899 with the time of day
// as the fraction, and a status (valid, invalid, null). Its calendar fields
// are local: it carries no time zone.
//
// Negative dates count their day with the integer part and the time of day
// with the fraction's magnitude: -1.25 is 29 December 1899, 06:00. All
// arithmetic and comparison goes through a value that grows evenly with time.
// Dates from 1 January 100 to 31 December 9999 are valid; anything else
// (also a value that is not a number) makes the date invalid.
//
// Comparisons: when either date is not valid (invalid or null), ==, <, <=, >
// and >= are all false, whichever side it stands on, and != is true.

#include "base/OleDateTimeSpan.h"
#include "base/String.h"

#include <ctime>

class CArchive;
class CTime;

using DATE = double;
using LCID = DWORD;

constexpr LCID LANG_USER_DEFAULT = 0x0400;
// Flags of Format and ParseDateTime: keep only the time, or only the date.
constexpr DWORD VAR_TIMEVALUEONLY = 0x00000001;
constexpr DWORD VAR_DATEVALUEONLY = 0x00000002;

class COleDateTime
{
public:
    enum DateTimeStatus
    {
        valid = 0,
        invalid = 1,
        null = 2
    };

    // The value the field getters answer for a date that is not valid.
    static constexpr int kError = -1;

    // The current local date and time, to the second.
    static COleDateTime GetCurrentTime();

    // A legacy time (seconds since 1970 UTC) as the local date and time it
    // stands for; a negative time has no calendar form and gives an invalid
    // date.
    static COleDateTime FromLegacyTime(const CTime& time);
    // The same, keeping only the local date (time 00:00:00).
    static COleDateTime FromLegacyDate(const CTime& time);

    COleDateTime() = default;
    COleDateTime(DATE value);
    // A time_t (or a CTime) as local date and time; negative times are invalid.
    COleDateTime(std::time_t time);
    COleDateTime(const CTime& time);
    // The calendar fields of a struct tm (tm_year, tm_mon, tm_mday, tm_hour,
    // tm_min, tm_sec; the others are ignored).
    explicit COleDateTime(const std::tm& fields);
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    COleDateTime& operator=(DATE value);
    COleDateTime& operator=(std::time_t time);

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // Each returns the new status (0 when valid). Out-of-range fields (year
    // 100-9999, month 1-12, the month's days, hour 0-23, minute and second
    // 0-59) make the date invalid with the value 0.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day);
    // A time of day on day 0.
    int SetTime(int hour, int minute, int second);

    // The fields are those of the date rounded to the nearest second (half a
    // second up, which may carry into the next day). kError when not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 for Sunday .. 7 for Saturday.
    int GetDayOfWeek() const;
    // 1 for 1 January.
    int GetDayOfYear() const;

    // The rounded fields as local time (tm_isdst -1); false when not valid.
    bool GetAsTm(std::tm& fields) const;
    // The local date and time as a time_t through mktime; false when not
    // valid or not representable.
    bool GetAsTimeT(std::time_t& time) const;

    // strftime in the user's locale. A null date gives an empty text, an
    // invalid one "Invalid DateTime".
    CString Format(const char* format) const;
    // The locale's date and time: the date only when the time is midnight or
    // with VAR_DATEVALUEONLY, the time only when the date is day 0 or with
    // VAR_TIMEVALUEONLY. Only the user's locale is known: `locale` is ignored.
    CString Format(DWORD flags = 0, LCID locale = LANG_USER_DEFAULT) const;

    // Reads a date and time written in the user's locale (see
    // datetext::ParseDateTime). VAR_DATEVALUEONLY drops the time,
    // VAR_TIMEVALUEONLY the date. On failure (empty text included) the date
    // becomes invalid with the value 0 and the answer is false.
    bool ParseDateTime(const char* text, DWORD flags = 0, LCID locale = LANG_USER_DEFAULT);

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    bool operator==(const COleDateTime& other) const;
    bool operator!=(const COleDateTime& other) const { return !(*this == other); }
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const;
    bool operator<=(const COleDateTime& other) const;
    bool operator>=(const COleDateTime& other) const;

    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;

private:
    struct Fields;
    bool GetFields(Fields& fields) const;
    int FieldOrError(int Fields::*field) const;
    bool BothValid(const COleDateTime& other) const;
    // Marks the date invalid when its value is outside the OLE range.
    void CheckRange();
};

// Stored as an int32 status followed by the double. On reading, a status
// other than valid, invalid or null, or a valid status with a value outside
// the OLE range, gives an invalid date; the value is kept.
CArchive& operator<<(CArchive& ar, const COleDateTime& date);
CArchive& operator>>(CArchive& ar, COleDateTime& date);
