/*
 * Tests COleDateTime and COleDateTimeSpan arithmetic, range checks, field extraction, formatting
 * and parsing, together with the legacy CTime and CTimeSpan and the conversions between them.
 * COleDateTime keeps a day count in m_dt, with day 0 at 1899-12-30 and the time of day as a
 * fraction, plus a valid, invalid or null status that arithmetic passes on. Many tests read m_dt
 * and the status directly, besides the fields. ScopedTimeZone and ScopedLocale change the
 * process-wide TZ and C locale for one test and restore them on destruction. Tests that need a
 * locale which may be missing skip when ScopedLocale reports it absent.
 */
#include "base/OleDateTime.h"
#include "base/OleDateTimeSpan.h"
#include "base/Time.h"
#include "base/TimeSpan.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace
{

// Sets TZ for the lifetime of the object and restores the previous value.
class ScopedTimeZone
{
public:
    // TZ is saved before it is overwritten, so the destructor can tell an unset variable from one
    // holding an empty value. tzset makes the C library reread TZ, so later local-time conversions
    // use the new zone.
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // TZ is removed again when it was absent at construction, rather than set to an empty value,
    // and tzset makes that take effect.
    ~ScopedTimeZone()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Not copyable: a copy would restore the zone a second time, possibly after another
    // ScopedTimeZone had changed it.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    // Empty when TZ was unset at construction.
    std::optional<std::string> m_old;
};

// Sets the C library's locale; Ok() is false when it is not installed.
class ScopedLocale
{
public:
    // setlocale with nullptr only queries the locale. The result is copied into a string at once,
    // because a later setlocale call may reuse the buffer it points to.
    explicit ScopedLocale(const char* name) : m_old(std::setlocale(LC_ALL, nullptr))
    {
        // A null result means the name is unknown and the current locale stays in effect. Tests
        // check Ok before relying on locale-specific output.
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    // Restores the saved locale name whether or not the requested one was installed.
    ~ScopedLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool Ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok = false;
};

// Calendar fields in the order COleDateTime's constructors take them, with month and day counted
// from 1.
struct Stamp
{
    int year, month, day, hour, minute, second;
};

// what labels every failed field with the case that produced it.
void ExpectFields(const COleDateTime& date, const Stamp& s, const std::string& what)
{
    EXPECT_EQ(date.GetYear(), s.year) << what;
    EXPECT_EQ(date.GetMonth(), s.month) << what;
    EXPECT_EQ(date.GetDay(), s.day) << what;
    EXPECT_EQ(date.GetHour(), s.hour) << what;
    EXPECT_EQ(date.GetMinute(), s.minute) << what;
    EXPECT_EQ(date.GetSecond(), s.second) << what;
}

// Day 0 with the status forced to invalid, for tests where only the status matters.
COleDateTime InvalidDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    return date;
}

COleDateTime NullDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::null);
    return date;
}

// One second as a fraction of a day, the unit of m_dt and m_span. For example, 86399.5 * kSecond
// is half a second before midnight.
constexpr double kSecond = 1.0 / 86400.0;

} // namespace

TEST(OleDateTime, AnchorsMatchTheOleDayCount)
{
    // Before day 0 the integer part counts back while the fraction still runs forward. So -1.25 is
    // 06:00 on 1899-12-29 and -1.75 is 18:00 of the same day.
    struct Case
    {
        Stamp stamp;
        double value;
    } cases[] = {
        {{1899, 12, 30, 0, 0, 0}, 0.0},       {{1970, 1, 1, 0, 0, 0}, 25569.0},
        {{2004, 1, 1, 0, 0, 0}, 37987.0},     {{1899, 12, 31, 12, 0, 0}, 1.5},
        {{1899, 12, 29, 6, 0, 0}, -1.25},     {{1899, 12, 29, 18, 0, 0}, -1.75},
        {{1800, 1, 1, 0, 0, 0}, -36522.0},    {{100, 1, 1, 0, 0, 0}, -657434.0},
        {{9999, 12, 31, 0, 0, 0}, 2958465.0}, {{1899, 12, 28, 0, 0, 0}, -2.0},
    };
    // Each stamp is checked both ways: fields to value, then value back to fields.
    for (const auto& c : cases)
    {
        const auto& s = c.stamp;
        const std::string what = std::to_string(c.value);
        COleDateTime built(s.year, s.month, s.day, s.hour, s.minute, s.second);
        ASSERT_EQ(built.GetStatus(), COleDateTime::valid) << what;
        EXPECT_DOUBLE_EQ(built.m_dt, c.value) << what;
        ExpectFields(COleDateTime(c.value), s, what);
    }
    // Day 0 and the fraction: -0.25 is the same moment as 0.25.
    ExpectFields(COleDateTime(-0.25), {1899, 12, 30, 6, 0, 0}, "-0.25");
}

// Weekdays are numbered from 1 for Sunday to 7 for Saturday.
TEST(OleDateTime, WeekdayAndDayOfYear)
{
    EXPECT_EQ(COleDateTime(2004, 1, 1, 0, 0, 0).GetDayOfWeek(), 5); // Thursday
    EXPECT_EQ(COleDateTime(0.0).GetDayOfWeek(), 7);                 // Saturday
    EXPECT_EQ(COleDateTime(1800, 1, 1, 0, 0, 0).GetDayOfWeek(), 4); // Wednesday
    EXPECT_EQ(COleDateTime(-1.25).GetDayOfWeek(), 6);               // Friday
    // 2004 is a leap year, so 31 December is day 366 and 1 March is 31 + 29 + 1 = 61. 2003 ends on
    // day 365.
    EXPECT_EQ(COleDateTime(2004, 12, 31, 23, 0, 0).GetDayOfYear(), 366);
    EXPECT_EQ(COleDateTime(2003, 12, 31, 0, 0, 0).GetDayOfYear(), 365);
    EXPECT_EQ(COleDateTime(2004, 3, 1, 0, 0, 0).GetDayOfYear(), 61);
}

TEST(OleDateTime, FieldsRoundToTheNearestSecondHalfUp)
{
    // Fields round the time of day to the nearest second, half up, and a rounded 24:00:00 carries
    // into the next date.
    const double day = 37987.0; // 2004-01-01
    ExpectFields(COleDateTime(day + 86399.5 * kSecond), {2004, 1, 2, 0, 0, 0}, "23:59:59.5");
    ExpectFields(COleDateTime(day + 86399.49 * kSecond), {2004, 1, 1, 23, 59, 59}, "23:59:59.49");
    ExpectFields(COleDateTime(day + 43200.5 * kSecond), {2004, 1, 1, 12, 0, 1}, "12:00:00.5");
    // 0.6 s before midnight rounds down to the last second of the previous day. 0.4 s before
    // rounds up to midnight of the day itself.
    ExpectFields(COleDateTime(day - 0.6 * kSecond), {2003, 12, 31, 23, 59, 59}, "0.6 s before");
    ExpectFields(COleDateTime(day - 0.4 * kSecond), {2004, 1, 1, 0, 0, 0}, "0.4 s before");
    // Below zero the fraction still counts forward from the day's midnight.
    ExpectFields(COleDateTime(-1.0 - 86399.5 * kSecond), {1899, 12, 30, 0, 0, 0}, "negative");
    // The last second of the range cannot round into the year 10000.
    const COleDateTime last(2958465.0 + 86399.6 * kSecond);
    // Day 2958465 is 9999-12-31, and 86399.6 s rounds to 86400 s, which would fall in year 10000.
    // The getters give kError and Format gives the invalid text, although the value itself is
    // inside the range.
    EXPECT_EQ(last.GetYear(), COleDateTime::kError);
    EXPECT_EQ(last.Format("%Y"), "Invalid DateTime");
}

TEST(OleDateTime, RangeAndFieldLimits)
{
    // Years run from 100 to 9999 and every field must fit its calendar. 2000 is a leap year and
    // 1900 is not.
    struct Case
    {
        Stamp stamp;
        bool valid;
    } cases[] = {
        {{100, 1, 1, 0, 0, 0}, true},
        {{99, 12, 31, 23, 59, 59}, false},
        {{9999, 12, 31, 23, 59, 59}, true},
        {{10000, 1, 1, 0, 0, 0}, false},
        {{2000, 2, 29, 0, 0, 0}, true},
        {{1900, 2, 29, 0, 0, 0}, false},
        {{2004, 13, 1, 0, 0, 0}, false},
        {{2004, 0, 1, 0, 0, 0}, false},
        {{2004, 4, 31, 0, 0, 0}, false},
        {{2004, 1, 0, 0, 0, 0}, false},
        {{2004, 1, 1, 24, 0, 0}, false},
        {{2004, 1, 1, 0, 60, 0}, false},
        {{2004, 1, 1, 0, 0, 60}, false},
        {{2004, 1, 1, -1, 0, 0}, false},
        // What the data file builds from a legacy time it cannot convert.
        {{0, 0, 0, -1, -1, -1}, false},
    };
    for (const auto& c : cases)
    {
        const auto& s = c.stamp;
        COleDateTime date;
        // A refused SetDateTime returns invalid, sets m_dt to 0 and makes every field getter
        // answer kError, as the checks below require.
        const int status = date.SetDateTime(s.year, s.month, s.day, s.hour, s.minute, s.second);
        const auto expected = c.valid ? COleDateTime::valid : COleDateTime::invalid;
        EXPECT_EQ(status, expected) << s.year << "-" << s.month << "-" << s.day;
        EXPECT_EQ(date.GetStatus(), expected);
        if (!c.valid)
        {
            EXPECT_EQ(date.m_dt, 0.0);
            EXPECT_EQ(date.GetYear(), COleDateTime::kError);
            EXPECT_EQ(date.GetHour(), COleDateTime::kError);
            EXPECT_EQ(date.GetDayOfWeek(), COleDateTime::kError);
        }
    }

    // Values below day -657434 (year 100) or from day 2958466 on, NaN and infinities are invalid,
    // both through the constructor and through assignment from a double.
    for (double value :
         {-657435.0, 2958466.0, std::nan(""), std::numeric_limits<double>::infinity(), -1e300})
    {
        EXPECT_EQ(COleDateTime(value).GetStatus(), COleDateTime::invalid) << value;
        COleDateTime assigned;
        assigned = value;
        EXPECT_EQ(assigned.GetStatus(), COleDateTime::invalid) << value;
    }
    // The range ends are fractional, so any time on the first or last day is accepted.
    EXPECT_EQ(COleDateTime(-657434.99).GetStatus(), COleDateTime::valid);
    EXPECT_EQ(COleDateTime(2958465.99).GetStatus(), COleDateTime::valid);

    // Arithmetic that leaves the range gives an invalid date.
    EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) + COleDateTimeSpan(1.0)).GetStatus(),
              COleDateTime::invalid);
    // Arithmetic that leaves the range turns the result invalid; the out-of-range value is not
    // kept as valid.
    EXPECT_EQ((COleDateTime(100, 1, 1, 0, 0, 0) - COleDateTimeSpan(1.0)).GetStatus(),
              COleDateTime::invalid);
}

TEST(OleDateTime, SetDateAndSetTime)
{
    COleDateTime date;
    // SetDate replaces m_dt with the day number alone, dropping any time. Here 38054 is 37987 (1
    // January) + 31 + 29 + 7.
    EXPECT_EQ(date.SetDate(2004, 3, 8), COleDateTime::valid);
    EXPECT_DOUBLE_EQ(date.m_dt, 38054.0);
    // SetTime replaces m_dt with the fraction alone, so the date set above is lost and the result
    // sits on day 0: 18:00 is 0.75.
    EXPECT_EQ(date.SetTime(18, 0, 0), COleDateTime::valid);
    EXPECT_DOUBLE_EQ(date.m_dt, 0.75);
    // An hour of 24 is out of range, and SetTime reports invalid.
    EXPECT_EQ(date.SetTime(24, 0, 0), COleDateTime::invalid);
    // A default date is day 0, valid.
    EXPECT_EQ(COleDateTime().GetStatus(), COleDateTime::valid);
    EXPECT_EQ(COleDateTime().m_dt, 0.0);
}

TEST(OleDateTime, ArithmeticAcrossDayZeroIsLinear)
{
    // 1899-12-29 06:00 plus 12 hours is 18:00 of the same day (-1.75), not
    // -0.75 (which would be 1899-12-30 18:00).
    const COleDateTime morning(-1.25);
    const COleDateTime evening = morning + COleDateTimeSpan(0.5);
    ExpectFields(evening, {1899, 12, 29, 18, 0, 0}, "evening");
    EXPECT_DOUBLE_EQ(evening.m_dt, -1.75);
    EXPECT_TRUE(evening > morning);
    EXPECT_TRUE(morning < evening);

    // Subtraction works on the same linear scale, giving 0.5 one way and -0.5 the other.
    const COleDateTimeSpan difference = evening - morning;
    EXPECT_DOUBLE_EQ(difference.m_span, 0.5);
    EXPECT_DOUBLE_EQ((morning - evening).m_span, -0.5);

    // Crossing day 0 in both directions.
    ExpectFields(COleDateTime(0.25) - COleDateTimeSpan(1.0), {1899, 12, 29, 6, 0, 0}, "back");
    // 06:00 on day 0 minus a day lands on 06:00 of day -1, stored as -1.25 and not -0.75.
    EXPECT_DOUBLE_EQ((COleDateTime(0.25) - COleDateTimeSpan(1.0)).m_dt, -1.25);
    EXPECT_DOUBLE_EQ((COleDateTime(-1.25) + COleDateTimeSpan(2.0)).m_dt, 1.25);
    // -1.25 and 1.25 are both 06:00, exactly two days apart on the linear scale.
    EXPECT_DOUBLE_EQ((COleDateTime(1.25) - COleDateTime(-1.25)).m_span, 2.0);

    // -0.25 and 0.25 are the same moment.
    EXPECT_TRUE(COleDateTime(-0.25) == COleDateTime(0.25));

    // 28 February 12:00 plus 1.5 days crosses the leap day to midnight on 1 March. One second back
    // lands on 29 February 23:59:59.
    COleDateTime moving(2004, 2, 28, 12, 0, 0);
    moving += COleDateTimeSpan(1, 12, 0, 0);
    ExpectFields(moving, {2004, 3, 1, 0, 0, 0}, "+=");
    moving -= COleDateTimeSpan(0, 0, 0, 1);
    ExpectFields(moving, {2004, 2, 29, 23, 59, 59}, "-=");
    // 12418 days is 34 years of 365 days plus 8 leap days (1972 to 2000): 12410 + 8.
    EXPECT_DOUBLE_EQ((COleDateTime(2004, 1, 1, 0, 0, 0) - COleDateTime(1970, 1, 1, 0, 0, 0)).m_span,
                     12418.0);
}

TEST(OleDateTime, StatusPropagatesThroughArithmetic)
{
    const COleDateTime date(2004, 1, 1, 0, 0, 0);
    COleDateTimeSpan nullSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);
    COleDateTimeSpan invalidSpan;
    invalidSpan.SetStatus(COleDateTimeSpan::invalid);

    // A null or invalid operand passes its status to the result, and when one side is null and the
    // other invalid, the result is null.
    EXPECT_EQ((NullDate() + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
    EXPECT_EQ((InvalidDate() + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((date + nullSpan).GetStatus(), COleDateTime::null);
    EXPECT_EQ((date - invalidSpan).GetStatus(), COleDateTime::invalid);
    // Null wins over invalid.
    EXPECT_EQ((InvalidDate() + nullSpan).GetStatus(), COleDateTime::null);
    // Subtracting two dates yields a span whose status follows the same rule.
    EXPECT_EQ((date - NullDate()).GetStatus(), COleDateTimeSpan::null);
    EXPECT_EQ((InvalidDate() - date).GetStatus(), COleDateTimeSpan::invalid);
}

TEST(OleDateTime, NotValidComparesFalseBothWays)
{
    const COleDateTime date(2004, 1, 1, 0, 0, 0);
    // With a null or invalid date on either side, or on both, every ordering comparison is false
    // and != is true, even for a date compared with itself.
    for (const COleDateTime& odd : {InvalidDate(), NullDate()})
    {
        for (const auto& [a, b] : {std::pair{odd, date}, std::pair{date, odd}, std::pair{odd, odd}})
        {
            EXPECT_FALSE(a == b);
            EXPECT_FALSE(a < b);
            EXPECT_FALSE(a > b);
            EXPECT_FALSE(a <= b);
            EXPECT_FALSE(a >= b);
            EXPECT_TRUE(a != b);
        }
    }
    // An invalid date keeps its value but still does not equal it.
    COleDateTime same = date;
    same.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(same == date);

    // A date built from fields equals one built from the same day count.
    EXPECT_TRUE(date == COleDateTime(37987.0));
    EXPECT_TRUE(date <= COleDateTime(37987.0));
    EXPECT_FALSE(date != COleDateTime(37987.0));
    // Ordering follows the linear time: -2.0 is midnight of 12-28 and -1.25 is 06:00 of 12-29.
    EXPECT_TRUE(COleDateTime(-2.0) < COleDateTime(-1.25));
}

TEST(OleDateTimeSpan, PartsTotalsAndRounding)
{
    const COleDateTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetStatus(), COleDateTimeSpan::valid);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    // 93784 s = 86400 + 2 × 3600 + 3 × 60 + 4. The totals drop the remainder: 1563 minutes, 26
    // hours, 1 day.
    EXPECT_EQ(span.GetTotalSeconds(), 93784.0);
    EXPECT_EQ(span.GetTotalMinutes(), 1563.0);
    EXPECT_EQ(span.GetTotalHours(), 26.0);
    EXPECT_EQ(span.GetTotalDays(), 1.0);
    EXPECT_DOUBLE_EQ(span.m_span, 93784.0 / 86400.0);

    // Half a second rounds away from zero.
    EXPECT_EQ(COleDateTimeSpan(59.5 * kSecond).GetTotalSeconds(), 60.0);
    EXPECT_EQ(COleDateTimeSpan(59.49 * kSecond).GetTotalSeconds(), 59.0);
    EXPECT_EQ(COleDateTimeSpan(-59.5 * kSecond).GetTotalSeconds(), -60.0);
    // 86399.5 s rounds to 86400 s, so the parts read as one whole day and no hours.
    EXPECT_EQ(COleDateTimeSpan(86399.5 * kSecond).GetDays(), 1);
    EXPECT_EQ(COleDateTimeSpan(86399.5 * kSecond).GetHours(), 0);

    // Negative spans carry the sign in every part.
    const COleDateTimeSpan negative(-1, -2, -3, -4);
    EXPECT_EQ(negative.GetDays(), -1);
    EXPECT_EQ(negative.GetHours(), -2);
    EXPECT_EQ(negative.GetMinutes(), -3);
    EXPECT_EQ(negative.GetSeconds(), -4);
    EXPECT_TRUE(-negative == span);

    // Parts of a span that is not valid are 0.
    COleDateTimeSpan odd(span);
    odd.SetStatus(COleDateTimeSpan::invalid);
    EXPECT_EQ(odd.GetDays(), 0);
    EXPECT_EQ(odd.GetTotalSeconds(), 0.0);
}

TEST(OleDateTimeSpan, LimitOfPlusOrMinus3615897Days)
{
    // The span limit is ±3615897 days. For comparison, the first and last OLE days, -657434 and
    // 2958465, lie 3615899 days apart.
    EXPECT_EQ(COleDateTimeSpan(3615897.0).GetStatus(), COleDateTimeSpan::valid);
    EXPECT_EQ(COleDateTimeSpan(-3615897.0).GetStatus(), COleDateTimeSpan::valid);
    EXPECT_EQ(COleDateTimeSpan(3615897.001).GetStatus(), COleDateTimeSpan::invalid);
    // -3615898 is one whole day past the negative limit, and building from parts is checked
    // against the same limit.
    EXPECT_EQ(COleDateTimeSpan(-3615898.0).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ(COleDateTimeSpan(3615898, 0, 0, 0).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ(COleDateTimeSpan(std::nan("")).GetStatus(), COleDateTimeSpan::invalid);
    // A sum that crosses the limit comes out invalid, though each operand was valid.
    EXPECT_EQ((COleDateTimeSpan(3615897.0) + COleDateTimeSpan(1.0)).GetStatus(),
              COleDateTimeSpan::invalid);
    COleDateTimeSpan assigned;
    // Assignment from a double checks the limit again, and a later in-range value makes the span
    // valid again.
    assigned = -4e6;
    EXPECT_EQ(assigned.GetStatus(), COleDateTimeSpan::invalid);
    assigned = 2.0;
    EXPECT_EQ(assigned.GetStatus(), COleDateTimeSpan::valid);
    // The whole OLE range is two days longer than a span may be.
    EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) - COleDateTime(100, 1, 1, 0, 0, 0)).GetStatus(),
              COleDateTimeSpan::invalid);
}

TEST(OleDateTimeSpan, ArithmeticStatusAndComparisons)
{
    COleDateTimeSpan a(1.0), b(0.5);
    EXPECT_DOUBLE_EQ((a + b).m_span, 1.5);
    EXPECT_DOUBLE_EQ((a - b).m_span, 0.5);
    a += b;
    EXPECT_DOUBLE_EQ(a.m_span, 1.5);
    a -= COleDateTimeSpan(2.0);
    EXPECT_DOUBLE_EQ(a.m_span, -0.5);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(b >= COleDateTimeSpan(0.5));
    // Half a day equals the same span built from 12 hours.
    EXPECT_TRUE(b == COleDateTimeSpan(0, 12, 0, 0));

    COleDateTimeSpan nullSpan, invalidSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);
    invalidSpan.SetStatus(COleDateTimeSpan::invalid);
    // Span arithmetic passes a null or invalid status on as dates do, with null winning over
    // invalid.
    EXPECT_EQ((b + nullSpan).GetStatus(), COleDateTimeSpan::null);
    EXPECT_EQ((invalidSpan - b).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ((invalidSpan + nullSpan).GetStatus(), COleDateTimeSpan::null);
    // Every comparison with a null or invalid span is false, and != is true.
    for (const COleDateTimeSpan& odd : {nullSpan, invalidSpan})
    {
        EXPECT_FALSE(odd == b);
        EXPECT_FALSE(b == odd);
        EXPECT_FALSE(odd < b);
        EXPECT_FALSE(b < odd);
        EXPECT_FALSE(odd >= b);
        EXPECT_FALSE(b >= odd);
        EXPECT_TRUE(odd != b);
    }
}

TEST(OleDateTimeSpan, Format)
{
    // %D prints whole days without padding, while %H, %M and %S use two digits. %% gives a literal
    // percent, and an unknown code or a trailing lone % produces nothing.
    const COleDateTimeSpan span(3, 4, 5, 6);
    struct Case
    {
        const char* format;
        const char* expected;
    } cases[] = {
        {"Days: %D, Hours: %H:%M:%S", "Days: 3, Hours: 04:05:06"},
        {"%D%%", "3%"},
        {"a%Xb", "ab"}, // unknown codes are dropped
        {"end%", "end"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(span.Format(c.format), c.expected) << c.format;
    // Rounded to whole seconds first.
    EXPECT_EQ(COleDateTimeSpan(3599.4 * kSecond).Format("%H:%M:%S"), "00:59:59");
    EXPECT_EQ(COleDateTimeSpan((3599.5) * kSecond).Format("%D %H:%M:%S"), "0 01:00:00");
    // Days are printed at any width.
    EXPECT_EQ(COleDateTimeSpan(1234567, 0, 0, 0).Format("%D"), "1234567");

    COleDateTimeSpan odd(span);
    odd.SetStatus(COleDateTimeSpan::null);
    // A null span formats as empty text, and an invalid one as a fixed message.
    EXPECT_EQ(odd.Format("%D"), "");
    odd.SetStatus(COleDateTimeSpan::invalid);
    EXPECT_EQ(odd.Format("%D"), "Invalid DateTimeSpan");
}

TEST(LegacyTime, ConvertsThroughTheLocalTimeZone)
{
    {
        ScopedTimeZone utc("UTC");
        // Day 25569 is 1970-01-01, so time 0 in UTC maps there. 1072915200 s is 12418 days, and
        // 25569 + 12418 = 37987.
        EXPECT_DOUBLE_EQ(COleDateTime::FromLegacyTime(CTime(0)).m_dt, 25569.0);
        EXPECT_DOUBLE_EQ(COleDateTime::FromLegacyTime(CTime(1072915200)).m_dt, 37987.0);
        // FromLegacyDate keeps only the day, so even the last second of that day gives 37987.
        EXPECT_DOUBLE_EQ(COleDateTime::FromLegacyDate(CTime(1072915200 + 86399)).m_dt, 37987.0);
    }
    ScopedTimeZone newYork("America/New_York");
    struct Case
    {
        std::time_t seconds;
        Stamp local;
    } cases[] = {
        {0, {1969, 12, 31, 19, 0, 0}},
        {1081061999, {2004, 4, 4, 1, 59, 59}},   // last second of standard time
        {1081062000, {2004, 4, 4, 3, 0, 0}},     // first of daylight saving time
        {1099202399, {2004, 10, 31, 1, 59, 59}}, // still daylight saving time
        {1099202400, {2004, 10, 31, 1, 0, 0}},   // the hour again, standard time
        {2147483647, {2038, 1, 18, 22, 14, 7}},
    };
    // Each legacy time goes through four routes: FromLegacyTime, FromLegacyDate, CTime's own
    // getters and the COleDateTime constructor from a CTime. All four must agree on the local
    // fields.
    for (const auto& c : cases)
    {
        const std::string what = std::to_string(c.seconds);
        const COleDateTime local = COleDateTime::FromLegacyTime(CTime(c.seconds));
        ASSERT_EQ(local.GetStatus(), COleDateTime::valid) << what;
        ExpectFields(local, c.local, what);
        ExpectFields(COleDateTime::FromLegacyDate(CTime(c.seconds)),
                     {c.local.year, c.local.month, c.local.day, 0, 0, 0}, what);

        const CTime time(c.seconds);
        EXPECT_EQ(time.GetYear(), c.local.year) << what;
        EXPECT_EQ(time.GetHour(), c.local.hour) << what;
        EXPECT_EQ(time.GetMinute(), c.local.minute) << what;
        // COleDateTime from a CTime gives the same local fields.
        ExpectFields(COleDateTime(time), c.local, what);
    }

    // A negative legacy time has no calendar form in the stored files.
    for (std::time_t negative : {std::time_t(-1), std::time_t(-2147483647 - 1)})
    {
        // The same refusal holds for FromLegacyDate and for the COleDateTime constructor that
        // takes a time_t.
        EXPECT_EQ(COleDateTime::FromLegacyTime(CTime(negative)).GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(COleDateTime::FromLegacyDate(CTime(negative)).GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(COleDateTime(negative).GetStatus(), COleDateTime::invalid);
    }
}

TEST(LegacyTime, SecondsBecomeASpanOfWholeParts)
{
    // 90061 s converts to exactly one of each part, with no fractional drift in the seconds.
    const COleDateTimeSpan onTime = COleDateTimeSpan::FromTimeSpan(CTimeSpan(90061));
    EXPECT_EQ(onTime.GetStatus(), COleDateTimeSpan::valid);
    EXPECT_EQ(onTime.GetDays(), 1);
    EXPECT_EQ(onTime.GetHours(), 1);
    EXPECT_EQ(onTime.GetMinutes(), 1);
    EXPECT_EQ(onTime.GetSeconds(), 1);
    EXPECT_EQ(onTime.GetTotalSeconds(), 90061.0);
    // The full positive 32-bit range converts exactly, and a negative span keeps its sign.
    EXPECT_EQ(COleDateTimeSpan::FromTimeSpan(CTimeSpan(2147483647)).GetTotalSeconds(),
              2147483647.0);
    EXPECT_EQ(COleDateTimeSpan::FromTimeSpan(CTimeSpan(-61)).GetTotalSeconds(), -61.0);
}

TEST(OleDateTime, TimeTAndTmInLocalTime)
{
    ScopedTimeZone newYork("America/New_York");
    const COleDateTime summer(2004, 7, 4, 12, 30, 15);
    std::time_t time = 0;
    // GetAsTimeT reads the date as New York local time: 12:30:15 in July is four hours behind UTC,
    // so it gives 16:30:15 UTC.
    ASSERT_TRUE(summer.GetAsTimeT(time));
    EXPECT_EQ(time, 1088958615); // 16:30:15 UTC
    COleDateTime back;
    // Assigning a time_t converts back through the same zone, to the same date.
    back = time;
    EXPECT_TRUE(back == summer);

    std::tm fields{};
    // tm counts years from 1900 and months from 0, so 1899 gives tm_year -1 and December gives
    // tm_mon 11. tm_wday 5 is Friday, and tm_yday 362 is 29 December of a non-leap year.
    ASSERT_TRUE(COleDateTime(-1.25).GetAsTm(fields));
    EXPECT_EQ(fields.tm_year, -1);
    EXPECT_EQ(fields.tm_mon, 11);
    EXPECT_EQ(fields.tm_mday, 29);
    EXPECT_EQ(fields.tm_hour, 6);
    EXPECT_EQ(fields.tm_wday, 5);
    EXPECT_EQ(fields.tm_yday, 362);
    EXPECT_TRUE(COleDateTime(fields) == COleDateTime(-1.25));
    // Invalid dates make both conversions return false.
    EXPECT_FALSE(InvalidDate().GetAsTm(fields));
    EXPECT_FALSE(InvalidDate().GetAsTimeT(time));

    // The current time is now, give or take the call.
    const std::time_t before = std::time(nullptr);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    ASSERT_TRUE(now.GetAsTimeT(time));
    EXPECT_GE(time, before);
    // Five seconds of slack covers the call and a clock tick between the two readings.
    EXPECT_LE(time, before + 5);
}

TEST(OleDateTime, FormatWithStrftimeCodes)
{
    // The C locale fixes the month and day names and the %x and %X layouts, so the expected
    // strings are exact.
    ScopedLocale c("C");
    const COleDateTime date(2004, 3, 8, 14, 5, 9);
    struct Case
    {
        const char* format;
        const char* expected;
    } cases[] = {
        {"%d/%b/%Y, %I:%M%p", "08/Mar/2004, 02:05PM"},
        {"%B %d, %Y", "March 08, 2004"},
        {"%m-%d-%Y %H:%M:%S", "03-08-2004 14:05:09"},
        {"%m/%Y", "03/2004"},
        {"%A %j", "Monday 068"},
        {"%x %X", "03/08/04 14:05:09"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(date.Format(c.format), c.expected) << c.format;
    // Format also works for dates before 1970 and before day 0.
    EXPECT_EQ(COleDateTime(1800, 1, 1, 0, 0, 0).Format("%Y-%m-%d %A"), "1800-01-01 Wednesday");
    EXPECT_EQ(COleDateTime(-1.25).Format("%Y-%m-%d %H:%M"), "1899-12-29 06:00");
    EXPECT_EQ(InvalidDate().Format("%Y"), "Invalid DateTime");
    // A null date formats as empty text, and an invalid one as a fixed message.
    EXPECT_EQ(NullDate().Format("%Y"), "");

    // A result longer than any first guess at its size comes out whole.
    std::string longFormat, longExpected;
    // Each repeat adds 11 characters, 3300 in all.
    for (int i = 0; i < 300; ++i)
    {
        longFormat += "%Y-%B ";
        longExpected += "2004-March ";
    }
    EXPECT_EQ(date.Format(longFormat.c_str()), longExpected.c_str());
}

TEST(OleDateTime, FormatInTheLocalesDateAndTimeForms)
{
    ScopedLocale c("C");
    // The locale's two-digit year is widened so that no century is lost.
    EXPECT_EQ(COleDateTime(2004, 3, 8, 14, 5, 9).Format(), "03/08/2004 14:05:09");
    EXPECT_EQ(COleDateTime(2004, 3, 8, 0, 0, 0).Format(), "03/08/2004");
    // A date on day 0 shows only its time and a date at midnight only its date. At midnight on day
    // 0 the time is shown.
    EXPECT_EQ(COleDateTime(1899, 12, 30, 14, 5, 9).Format(), "14:05:09");
    EXPECT_EQ(COleDateTime(0.0).Format(), "00:00:00");
    EXPECT_EQ(COleDateTime(2004, 3, 8, 14, 5, 9).Format(VAR_DATEVALUEONLY), "03/08/2004");
    EXPECT_EQ(COleDateTime(2004, 3, 8, 14, 5, 9).Format(VAR_TIMEVALUEONLY), "14:05:09");
    // With VAR_DATEVALUEONLY even day 0 shows its date.
    EXPECT_EQ(COleDateTime(0.0).Format(VAR_DATEVALUEONLY), "12/30/1899");
    EXPECT_EQ(COleDateTime(1850, 6, 1, 0, 0, 0).Format(), "06/01/1850");
    EXPECT_EQ(InvalidDate().Format(), "Invalid DateTime");
    EXPECT_EQ(NullDate().Format(VAR_DATEVALUEONLY), "");
}

TEST(OleDateTime, FormatConvertsBetweenWin1252AndAUtf8Locale)
{
    ScopedLocale utf8("C.UTF-8");
    // The test is skipped rather than failed where the locale is absent.
    if (!utf8.Ok())
        GTEST_SKIP() << "C.UTF-8 is not installed";
    // "é" and "°" are single Windows-1252 bytes in and out.
    EXPECT_EQ(COleDateTime(2004, 3, 8, 0, 0, 0).Format("%Y\xE9%m\xB0"), "2004\xE9"
                                                                        "03\xB0");
}

TEST(OleDateTime, FormatAndParseMonthNamesOfAGermanLocale)
{
    ScopedLocale german("de_DE.UTF-8");
    if (!german.Ok())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const COleDateTime march(2004, 3, 8, 0, 0, 0);
    // Format returns the month name in the same single-byte form that ParseDateTime accepts, so
    // text passes between the two unchanged.
    EXPECT_EQ(march.Format("%B"), "M\xE4rz");
    COleDateTime parsed;
    ASSERT_TRUE(parsed.ParseDateTime("8. M\xE4rz 2004"));
    EXPECT_TRUE(parsed == march);
    // The locale's default form also parses back to the same date.
    ASSERT_TRUE(parsed.ParseDateTime(march.Format()));
    EXPECT_TRUE(parsed == march);
}

TEST(OleDateTime, LocalesDecideTheOrderOfTheNumbers)
{
    struct Case
    {
        const char* locale;
        const char* formatted;
        const char* numeric; // 8 March 2004 in the locale's order, two-digit year
    } cases[] = {
        {"en_US.UTF-8", "03/08/2004 02:05:09 PM", "3/8/04"},
        {"fr_FR.UTF-8", "08/03/2004 14:05:09", "8/3/04"},
        {"de_DE.UTF-8", "08.03.2004 14:05:09", "8.3.04"},
    };
    const COleDateTime date(2004, 3, 8, 14, 5, 9);
    int tried = 0;
    // Each installed locale must format in its own order and parse both its formatted output and a
    // short numeric form. For example, "8/3/04" is read as 8 March under fr_FR.
    for (const auto& c : cases)
    {
        ScopedLocale locale(c.locale);
        if (!locale.Ok())
            continue;
        ++tried;
        EXPECT_EQ(date.Format(), c.formatted) << c.locale;
        COleDateTime parsed;
        ASSERT_TRUE(parsed.ParseDateTime(c.formatted)) << c.locale;
        EXPECT_TRUE(parsed == date) << c.locale;
        ASSERT_TRUE(parsed.ParseDateTime(c.numeric)) << c.locale;
        EXPECT_EQ(parsed.GetMonth(), 3) << c.locale;
        EXPECT_EQ(parsed.GetDay(), 8) << c.locale;
        EXPECT_EQ(parsed.GetYear(), 2004) << c.locale;
    }
    // Missing locales are passed over in the loop, and the test is skipped only if none could be
    // set.
    if (tried == 0)
        GTEST_SKIP() << "none of the locales is installed";
}

TEST(OleDateTime, ParseDateTimeInTheCLocale)
{
    ScopedLocale c("C");
    // A two-digit year of 29 gives 2029 and one of 30 gives 1930. A missing day means the first of
    // the month, and a time alone lands on day 0.
    struct Case
    {
        const char* text;
        Stamp expected;
    } cases[] = {
        {"03/08/2004", {2004, 3, 8, 0, 0, 0}},
        {"3/8/2004 14:05:09", {2004, 3, 8, 14, 5, 9}},
        {"  03/08/2004  ", {2004, 3, 8, 0, 0, 0}},
        {"2004-03-08", {2004, 3, 8, 0, 0, 0}},
        {"2004-03-08T14:05", {2004, 3, 8, 14, 5, 0}},
        {"2004-03-08 2:05 PM", {2004, 3, 8, 14, 5, 0}},
        {"03/08/2004 12:00:01 am", {2004, 3, 8, 0, 0, 1}},
        {"03/08/2004 12:30 PM", {2004, 3, 8, 12, 30, 0}},
        {"03/08/04", {2004, 3, 8, 0, 0, 0}},
        {"03/08/29", {2029, 3, 8, 0, 0, 0}},
        {"03/08/30", {1930, 3, 8, 0, 0, 0}},
        {"03-08-1850", {1850, 3, 8, 0, 0, 0}},
        {"March 8, 2004", {2004, 3, 8, 0, 0, 0}},
        {"8 Mar 2004", {2004, 3, 8, 0, 0, 0}},
        {"Mar/08/2004", {2004, 3, 8, 0, 0, 0}},
        {"Monday, March 08, 2004", {2004, 3, 8, 0, 0, 0}},
        {"mar 2004", {2004, 3, 1, 0, 0, 0}},
        {"03/2004", {2004, 3, 1, 0, 0, 0}},
        {"14:05:09", {1899, 12, 30, 14, 5, 9}},
        {"3 PM", {1899, 12, 30, 15, 0, 0}},
        {"12/31/9999 23:59:59", {9999, 12, 31, 23, 59, 59}},
        {"1/1/100", {100, 1, 1, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        COleDateTime date;
        // ASSERT stops at the first text that fails to parse, since field checks after it would
        // only add noise.
        ASSERT_TRUE(date.ParseDateTime(c.text)) << c.text;
        EXPECT_EQ(date.GetStatus(), COleDateTime::valid) << c.text;
        ExpectFields(date, c.expected, c.text);
    }
}

TEST(OleDateTime, ParseDateTimeRefusesWhatIsNotADate)
{
    ScopedLocale c("C");
    // Each text must be refused as a whole: impossible fields, a partial time, extra tokens or
    // punctuation, years outside 100 to 9999, numbers too long for any field, and words that are
    // not month names.
    for (const char* text : {"",
                             "   ",
                             "garbage",
                             "13/45/2004",
                             "02/30/2004",
                             "2/29/2003",
                             "25:00",
                             "10:61",
                             "10:30:75",
                             "03/08/2004 10:",
                             "1/2/3/4",
                             "12345/1/1",
                             "0099-01-01",
                             "13 PM",
                             "0 AM",
                             "03/08/2004 14:05 xyz",
                             "March April 2004",
                             "2004 1999 Mar",
                             "03/08/2004 1:2:3:4",
                             "1/1/10000",
                             "99999999999999999999",
                             "03/08/2004;",
                             "\xE9t\xE9 2004"})
    {
        // Starts from a valid date, to show that a failed parse sets the status to invalid and
        // m_dt to 0 and does not keep the old value.
        COleDateTime date(2004, 1, 1, 0, 0, 0);
        EXPECT_FALSE(date.ParseDateTime(text)) << text;
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid) << text;
        EXPECT_EQ(date.m_dt, 0.0) << text;
    }
    COleDateTime date;
    // A null text is refused as well.
    EXPECT_FALSE(date.ParseDateTime(nullptr));
}

TEST(OleDateTime, ParseDateTimeFlagsKeepOnlyDateOrTime)
{
    ScopedLocale c("C");
    COleDateTime date;
    // VAR_DATEVALUEONLY keeps only the whole day 38054. VAR_TIMEVALUEONLY keeps only the fraction,
    // 18:00 = 0.75.
    ASSERT_TRUE(date.ParseDateTime("03/08/2004 14:05", VAR_DATEVALUEONLY));
    EXPECT_DOUBLE_EQ(date.m_dt, 38054.0);
    ASSERT_TRUE(date.ParseDateTime("03/08/2004 18:00", VAR_TIMEVALUEONLY));
    EXPECT_DOUBLE_EQ(date.m_dt, 0.75);
    // A text holding only a time gives day 0 under the date flag.
    ASSERT_TRUE(date.ParseDateTime("18:00", VAR_DATEVALUEONLY));
    EXPECT_DOUBLE_EQ(date.m_dt, 0.0);
}

TEST(OleDateTime, FormatThenParseRoundTrips)
{
    ScopedLocale c("C");
    const COleDateTime dates[] = {
        COleDateTime(2004, 3, 8, 14, 5, 9),
        COleDateTime(2004, 3, 8, 0, 0, 0),
        COleDateTime(1850, 12, 31, 23, 59, 59),
        COleDateTime(100, 1, 1, 0, 0, 1),
        COleDateTime(9999, 12, 31, 23, 59, 59),
        COleDateTime(1899, 12, 30, 6, 0, 0),
        COleDateTime(-1.25),
        COleDateTime(2040, 2, 29, 12, 0, 0),
    };
    // Three forms are tried for each date: the default Format, the date-only form parsed with the
    // date flag, and an explicit numeric layout. The range ends, day 0 and a negative value must
    // all survive the round trip.
    for (const auto& date : dates)
    {
        const CString text = date.Format();
        COleDateTime back;
        ASSERT_TRUE(back.ParseDateTime(text)) << text.GetString();
        EXPECT_TRUE(back == date) << text.GetString();

        const CString dateOnly = date.Format(VAR_DATEVALUEONLY);
        ASSERT_TRUE(back.ParseDateTime(dateOnly, VAR_DATEVALUEONLY)) << dateOnly.GetString();
        EXPECT_EQ(back.GetDay(), date.GetDay());
        EXPECT_EQ(back.GetYear(), date.GetYear());
        EXPECT_EQ(back.GetHour(), 0);

        const CString explicitFormat = date.Format("%Y-%m-%d %H:%M:%S");
        ASSERT_TRUE(back.ParseDateTime(explicitFormat)) << explicitFormat.GetString();
        EXPECT_TRUE(back == date) << explicitFormat.GetString();
    }
}

TEST(CTime, LocalConstructionAndFields)
{
    ScopedTimeZone newYork("America/New_York");
    // Fields are read as local time: 12:30:15 in New York in July is 1088958615, the same instant
    // as in TimeTAndTmInLocalTime.
    const CTime summer(2004, 7, 4, 12, 30, 15);
    EXPECT_EQ(summer.GetTime(), 1088958615);
    EXPECT_EQ(summer.GetYear(), 2004);
    EXPECT_EQ(summer.GetMonth(), 7);
    EXPECT_EQ(summer.GetDay(), 4);
    EXPECT_EQ(summer.GetHour(), 12);
    EXPECT_EQ(summer.GetMinute(), 30);
    EXPECT_EQ(summer.GetSecond(), 15);
    EXPECT_EQ(summer.GetDayOfWeek(), 1); // Sunday

    // The repeated hour in autumn: the daylight flag picks the instance.
    const CTime daylight(2004, 10, 31, 1, 30, 0, 1);
    // Of the two 01:30 readings on that night, the daylight one comes first and the standard one
    // 3600 s later.
    const CTime standard(2004, 10, 31, 1, 30, 0, 0);
    EXPECT_EQ((standard - daylight).GetTimeSpan(), 3600);

    std::tm fields{};
    ASSERT_NE(summer.GetGmtTm(&fields), nullptr);
    EXPECT_EQ(fields.tm_hour, 16);
    ASSERT_NE(summer.GetLocalTm(&fields), nullptr);
    EXPECT_EQ(fields.tm_hour, 12);
    // A null output pointer gives a null result.
    EXPECT_EQ(summer.GetLocalTm(nullptr), nullptr);

    // Fields outside the calendar give the time -1.
    EXPECT_EQ(CTime(1899, 1, 1, 0, 0, 0).GetTime(), -1);
    // Fields outside the calendar, such as month 13 or hour 24, give -1 like the year 1899.
    EXPECT_EQ(CTime(2004, 13, 1, 0, 0, 0).GetTime(), -1);
    EXPECT_EQ(CTime(2004, 1, 1, 24, 0, 0).GetTime(), -1);

    // A time without a calendar form answers the error values.
    const CTime far(std::numeric_limits<std::time_t>::max());
    // When time_t's maximum has no broken-down form, year, month and weekday answer 0, the clock
    // fields -1, and Format gives empty text.
    EXPECT_EQ(far.GetYear(), 0);
    EXPECT_EQ(far.GetMonth(), 0);
    EXPECT_EQ(far.GetDayOfWeek(), 0);
    EXPECT_EQ(far.GetHour(), -1);
    EXPECT_EQ(far.GetSecond(), -1);
    EXPECT_EQ(far.Format("%Y"), "");
    EXPECT_EQ(COleDateTime(far).GetStatus(), COleDateTime::invalid);
}

TEST(CTime, FormatLocalAndGmt)
{
    ScopedTimeZone newYork("America/New_York");
    ScopedLocale c("C");
    const CTime time(1081062000);
    // 1081062000 is the first second of daylight time: 03:00 local and 07:00 UTC, four hours
    // apart.
    EXPECT_EQ(time.Format("%Y-%m-%d %H:%M:%S"), "2004-04-04 03:00:00");
    EXPECT_EQ(time.FormatGmt("%Y-%m-%d %H:%M:%S"), "2004-04-04 07:00:00");
    EXPECT_EQ(time.Format(""), "");
}

TEST(CTime, ArithmeticAndComparisons)
{
    const CTime start(1000000);
    const CTime later = start + CTimeSpan(1, 2, 3, 4);
    // 93784 s is 1 day, 2 h, 3 min and 4 s.
    EXPECT_EQ(later.GetTime(), 1000000 + 93784);
    EXPECT_EQ((later - start).GetTotalSeconds(), 93784);
    EXPECT_TRUE(later - CTimeSpan(93784) == start);
    EXPECT_TRUE(start < later);
    EXPECT_TRUE(later >= start);
    EXPECT_TRUE(start != later);
    CTime moving = start;
    moving += CTimeSpan(10);
    moving -= CTimeSpan(4);
    // 1000000 + 10 - 4 = 1000006.
    EXPECT_EQ(moving.GetTime(), 1000006);
    // Kept in 64 bits: beyond the 32-bit limit of 2038.
    EXPECT_EQ((CTime(2147483647) + CTimeSpan(1)).GetTime(), 2147483648LL);
}

TEST(CTimeSpan, PartsAndFormat)
{
    const CTimeSpan span(90061);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 1);
    EXPECT_EQ(span.GetMinutes(), 1);
    EXPECT_EQ(span.GetSeconds(), 1);
    // The totals drop the remainder: 90061 s is 25 h 1 min 1 s, so 25 hours or 1501 minutes.
    EXPECT_EQ(span.GetTotalHours(), 25);
    EXPECT_EQ(span.GetTotalMinutes(), 1501);
    // %Q is not a known code and produces nothing, leaving the space before it at the end.
    EXPECT_EQ(span.Format("%D %H:%M:%S %% %Q"), "1 01:01:01 % ");

    // Negation puts the sign into every part, and the sum with the original is zero.
    const CTimeSpan negative = -span;
    EXPECT_EQ(negative.GetDays(), -1);
    EXPECT_EQ(negative.GetHours(), -1);
    EXPECT_EQ(negative.GetMinutes(), -1);
    EXPECT_EQ(negative.GetSeconds(), -1);
    EXPECT_TRUE(negative < span);
    EXPECT_TRUE((span + negative) == CTimeSpan(0));
    EXPECT_EQ(CTimeSpan(3, 0, 0, 0).GetTotalSeconds(), 259200);
}

TEST(OleDateTime, ArbitraryTextNeverParsesIntoNonsense)
{
    ScopedLocale c("C");
    // Pieces that look enough like dates to reach every branch of the reader.
    const char* pieces[] = {"1", "12",   "31", "2004", "99999", "0",  "/",   "-",   ".",
                            ",", ":",    " ",  "T",    "PM",    "am", "Mar", "may", "Monday",
                            "x", "\xE9", "%",  "\xFF", "\t",    "60", "24",  "13",  "29"};
    // The fixed seed makes a failure reproduce with the same texts.
    std::mt19937 random(20040308);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    // Lengths run from 0, so the empty text is among the inputs.
    std::uniform_int_distribution<int> length(0, 12);
    int parsed = 0;
    for (int i = 0; i < 20000; ++i)
    {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += pieces[pick(random)];
        COleDateTime date;
        // A successful parse must leave a valid date with readable fields, and a failed one must
        // leave it invalid.
        if (date.ParseDateTime(text.c_str()))
        {
            ++parsed;
            ASSERT_EQ(date.GetStatus(), COleDateTime::valid) << text;
            ASSERT_NE(date.GetYear(), COleDateTime::kError) << text;
        }
        else
        {
            ASSERT_EQ(date.GetStatus(), COleDateTime::invalid) << text;
        }
    }
    // At least one random text must parse, or the loop would test only refusals.
    EXPECT_GT(parsed, 0);
}

TEST(OleDateTime, OddFieldsAndFormatsDoNotBreak)
{
    std::tm wild{};
    // The largest year and smallest month are outside every range, and construction gives an
    // invalid date.
    wild.tm_year = std::numeric_limits<int>::max();
    wild.tm_mon = std::numeric_limits<int>::min();
    EXPECT_EQ(COleDateTime(wild).GetStatus(), COleDateTime::invalid);
    const COleDateTime date(2004, 3, 8, 14, 5, 9);
    // Codes strftime does not know, and the zone codes of a date without a
    // zone, give some text and nothing worse.
    EXPECT_NO_THROW(date.Format("%Z %z %Q %"));
    // A doubled percent still comes out as one literal percent.
    EXPECT_EQ(date.Format("%%"), "%");
}
