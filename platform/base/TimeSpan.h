#pragma once
// CTimeSpan: a span of whole seconds, the difference of two CTime values.

#include "base/String.h"

#include <cstdint>
#include <ctime>

class CArchive;

class CTimeSpan
{
public:
    CTimeSpan() = default;
    CTimeSpan(std::time_t seconds) : m_timeSpan(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds);

    std::time_t GetTimeSpan() const { return m_timeSpan; }

    // The parts carry the span's sign.
    LONGLONG GetDays() const { return m_timeSpan / kSecondsPerDay; }
    LONGLONG GetTotalHours() const { return m_timeSpan / kSecondsPerHour; }
    LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_timeSpan / kSecondsPerMinute; }
    LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_timeSpan; }
    LONG GetSeconds() const { return static_cast<LONG>(m_timeSpan - GetTotalMinutes() * 60); }

    // "%D" days, "%H" hours, "%M" minutes, "%S" seconds (two digits each),
    // "%%" a percent sign.
    CString Format(const char* format) const;

    CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_timeSpan + other.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_timeSpan - other.m_timeSpan); }
    CTimeSpan& operator+=(CTimeSpan other)
    {
        m_timeSpan += other.m_timeSpan;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan other)
    {
        m_timeSpan -= other.m_timeSpan;
        return *this;
    }
    CTimeSpan operator-() const { return CTimeSpan(-m_timeSpan); }

    friend bool operator==(CTimeSpan a, CTimeSpan b) { return a.m_timeSpan == b.m_timeSpan; }
    friend bool operator!=(CTimeSpan a, CTimeSpan b) { return a.m_timeSpan != b.m_timeSpan; }
    friend bool operator<(CTimeSpan a, CTimeSpan b) { return a.m_timeSpan < b.m_timeSpan; }
    friend bool operator>(CTimeSpan a, CTimeSpan b) { return a.m_timeSpan > b.m_timeSpan; }
    friend bool operator<=(CTimeSpan a, CTimeSpan b) { return a.m_timeSpan <= b.m_timeSpan; }
    friend bool operator>=(CTimeSpan a, CTimeSpan b) { return a.m_timeSpan >= b.m_timeSpan; }

private:
    static constexpr std::time_t kSecondsPerDay = 86400;
    static constexpr std::time_t kSecondsPerHour = 3600;
    static constexpr std::time_t kSecondsPerMinute = 60;

    std::time_t m_timeSpan = 0;
};

static_assert(sizeof(std::time_t) == 8, "times are kept in 64 bits");

// Stored in the legacy form, int32 seconds, and read back sign-extended. A
// span that does not fit 32 bits is refused with CInvalidArgException rather
// than stored cut short.
CArchive& operator<<(CArchive& ar, CTimeSpan span);
CArchive& operator>>(CArchive& ar, CTimeSpan& span);
