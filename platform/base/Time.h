#pragma once
// CTime: an absolute time in whole seconds since 1 January 1970 UTC, kept in
// 64 bits; its calendar fields are those of the local time zone. (Stored
// files hold it in the legacy 32-bit form; see the archive operators.)

#include "base/String.h"
#include "base/TimeSpan.h"

#include <ctime>

class CArchive;

class CTime
{
public:
    static CTime GetCurrentTime();

    CTime() = default;
    CTime(std::time_t time) : m_time(time) {}
    // Local calendar fields; dst is the daylight-saving flag of mktime (-1:
    // let the time zone decide). Fields outside the calendar (year 1900-3000,
    // month 1-12, day 1-31, hour 0-23, minute and second 0-59) or a time the
    // system cannot represent give the time -1, as mktime reports it.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);

    CTime& operator=(std::time_t time)
    {
        m_time = time;
        return *this;
    }

    std::time_t GetTime() const { return m_time; }

    // Fill `fields` and return it, or nullptr when the time has no calendar
    // form.
    std::tm* GetGmtTm(std::tm* fields) const;
    std::tm* GetLocalTm(std::tm* fields) const;

    // Local fields; a time without a calendar form gives 0 for the year,
    // month, day and day of the week, and -1 for the hour, minute and second.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 for Sunday .. 7 for Saturday.
    int GetDayOfWeek() const;

    // strftime in the user's locale, of the local or the UTC fields; empty
    // when the time has no calendar form.
    CString Format(const char* format) const;
    CString FormatGmt(const char* format) const;

    CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan span)
    {
        m_time += span.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan span)
    {
        m_time -= span.GetTimeSpan();
        return *this;
    }

    friend bool operator==(CTime a, CTime b) { return a.m_time == b.m_time; }
    friend bool operator!=(CTime a, CTime b) { return a.m_time != b.m_time; }
    friend bool operator<(CTime a, CTime b) { return a.m_time < b.m_time; }
    friend bool operator>(CTime a, CTime b) { return a.m_time > b.m_time; }
    friend bool operator<=(CTime a, CTime b) { return a.m_time <= b.m_time; }
    friend bool operator>=(CTime a, CTime b) { return a.m_time >= b.m_time; }

private:
    std::time_t m_time = 0;
};

// Stored in the legacy form, int32 seconds since 1970 UTC, and read back
// sign-extended. A time that does not fit 32 bits (before December 1901 or
// after January 2038) is refused with CInvalidArgException rather than stored
// cut short.
CArchive& operator<<(CArchive& ar, CTime time);
CArchive& operator>>(CArchive& ar, CTime& time);
