#pragma once
// COleDateTimeSpan: a span of time in days (the time of day as fraction), with
// a status like the date it belongs to. Spans beyond plus or minus 3615897
// days (the distance between the first and the last OLE date) are invalid.
//
// Comparisons: when either span is not valid (invalid or null), ==, <, <=, >
// and >= are all false, whichever side it stands on, and != is true.

#include "base/String.h"

#include <cstdint>

class CArchive;
class CTimeSpan;

class COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus
    {
        valid = 0,
        invalid = 1,
        null = 2
    };

    static constexpr double kMaxDaysInSpan = 3615897.0;

    // A span of whole days, hours, minutes and seconds, as a legacy time span
    // (whole seconds) is carried over into a span of days.
    static COleDateTimeSpan FromTimeSpan(const CTimeSpan& span);

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double days);
    COleDateTimeSpan(LONG days, int hours, int minutes, int seconds);

    COleDateTimeSpan& operator=(double days);

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds);

    // The parts and totals are taken from the span rounded to whole seconds
    // (half a second away from zero); the parts carry the span's sign. A span
    // that is not valid gives 0.
    LONG GetDays() const;
    LONG GetHours() const;
    LONG GetMinutes() const;
    LONG GetSeconds() const;
    double GetTotalDays() const;
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;

    // "%D" whole days, "%H" hours, "%M" minutes, "%S" seconds (two digits
    // each), "%%" a percent sign. A null span gives an empty text, an invalid
    // one "Invalid DateTimeSpan".
    CString Format(const char* format) const;

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other);
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other);
    COleDateTimeSpan operator-() const;

    bool operator==(const COleDateTimeSpan& other) const;
    bool operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }
    bool operator<(const COleDateTimeSpan& other) const;
    bool operator>(const COleDateTimeSpan& other) const;
    bool operator<=(const COleDateTimeSpan& other) const;
    bool operator>=(const COleDateTimeSpan& other) const;

    double m_span = 0.0;
    DateTimeSpanStatus m_status = valid;

private:
    friend CArchive& operator>>(CArchive& ar, COleDateTimeSpan& span);

    // Marks the span invalid when it is out of range or not a number.
    void CheckRange();
    bool BothValid(const COleDateTimeSpan& other) const;
    // The span in whole seconds, rounded; 0 when not valid.
    std::int64_t RoundedSeconds() const;
};

// Stored as an int32 status followed by the double. On reading, a status
// other than valid, invalid or null, or a valid status with a span beyond the
// limit, gives an invalid span; the value is kept.
CArchive& operator<<(CArchive& ar, const COleDateTimeSpan& span);
CArchive& operator>>(CArchive& ar, COleDateTimeSpan& span);
