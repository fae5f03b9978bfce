#include "objects/DateTimeFormat.h"
#include "base/AnsiCodePage.h"
#include "gdi/ImageDC.h"
#include "objects/DateTimeLocaleForms.h"
#include "objects/DateTimeStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Rectangles print as their edges in failures.
inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace
{
using Settings = CDateTimeFormat::Settings;

std::string Text(const COleDateTime& value)
{
    return std::string(value.Format("%Y-%m-%d %H:%M"));
}

// The clock stands still at one moment for the test's lifetime.
struct FixedClock
{
    explicit FixedClock(COleDateTime now)
    {
        CDateTimeFormat::SetClock([now] { return now; });
    }
    ~FixedClock() { CDateTimeFormat::SetClock(nullptr); }
};

// The user's locale for the test's lifetime (LC_ALL, with the tests' own
// locale folder), and the program's code page.
class UserLocaleAs
{
public:
    UserLocaleAs(const char* locale, int codePage)
    {
        for (const char* name : {"LC_ALL", "LOCPATH"})
            if (const char* value = std::getenv(name))
                m_saved.emplace_back(name, std::string(value));
            else
                m_saved.emplace_back(name, std::nullopt);
        setenv("LC_ALL", locale, 1);
        setenv("LOCPATH", OBJECT_TEST_LOCALES, 1);
        AnsiCodePage::Set(codePage);
    }
    ~UserLocaleAs()
    {
        for (const auto& [name, value] : m_saved)
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        AnsiCodePage::Set(AnsiCodePage::kWestern);
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

Settings ClockDate(int unit, int amount)
{
    Settings s;
    s.clock = 1;
    s.offsetFlag = 1;
    s.offsetUnit = unit;
    s.offsetAmount = amount;
    return s;
}
} // namespace

TEST(DateTimeOffsets, EachUnitIsAppliedAsItself)
{
    const struct
    {
        COleDateTime from;
        int unit;
        int amount;
        const char* want;
    } cases[] = {
        {COleDateTime(2020, 3, 1, 10, 0, 0), CDateTimeFormat::kMinutes, 90, "2020-03-01 11:30"},
        {COleDateTime(2020, 3, 1, 10, 0, 0), CDateTimeFormat::kHours, -11, "2020-02-29 23:00"},
        {COleDateTime(2020, 3, 1, 10, 0, 0), CDateTimeFormat::kDays, 10, "2020-03-11 10:00"},
        {COleDateTime(2020, 3, 1, 10, 0, 0), CDateTimeFormat::kWeeks, 2, "2020-03-15 10:00"},
        {COleDateTime(2020, 1, 15, 8, 5, 0), CDateTimeFormat::kMonths, -1, "2019-12-15 08:05"},
        {COleDateTime(2020, 2, 15, 8, 5, 0), CDateTimeFormat::kMonths, 11, "2021-01-15 08:05"},
        {COleDateTime(2020, 1, 15, 8, 5, 0), CDateTimeFormat::kMonths, -13, "2018-12-15 08:05"},
        {COleDateTime(2020, 1, 15, 8, 5, 0), CDateTimeFormat::kMonths, 24, "2022-01-15 08:05"},
        // A month without the day lands on its last day.
        {COleDateTime(2020, 1, 31, 9, 0, 0), CDateTimeFormat::kMonths, 1, "2020-02-29 09:00"},
        {COleDateTime(2021, 1, 31, 9, 0, 0), CDateTimeFormat::kMonths, 1, "2021-02-28 09:00"},
        {COleDateTime(2020, 5, 31, 9, 0, 0), CDateTimeFormat::kMonths, -1, "2020-04-30 09:00"},
        {COleDateTime(2020, 2, 29, 9, 0, 0), CDateTimeFormat::kYears, 1, "2021-02-28 09:00"},
        {COleDateTime(2020, 6, 1, 9, 0, 0), CDateTimeFormat::kYears, 9000, "9999-06-01 09:00"},
        {COleDateTime(2020, 6, 1, 9, 0, 0), CDateTimeFormat::kYears, -120, "1900-06-01 09:00"},
        {COleDateTime(2020, 6, 1, 9, 0, 0), CDateTimeFormat::kYears, -119, "1901-06-01 09:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(CDateTimeFormat::ApplyOffset(c.from, c.unit, c.amount)), c.want)
            << Text(c.from) << " unit " << c.unit << " amount " << c.amount;
}

TEST(DateTimeOffsets, TimeAndDateValuesFollowTheClockAndOnlyClockValuesMove)
{
    FixedClock clock(COleDateTime(2020, 1, 31, 10, 0, 0));
    // A time moves by hours, or by minutes for every other unit: the days
    // and months of a time's offset are minutes.
    EXPECT_EQ(Text(CDateTimeFormat::TimeValue(ClockDate(CDateTimeFormat::kDays, 2))),
              "2020-01-31 10:02");
    EXPECT_EQ(Text(CDateTimeFormat::TimeValue(ClockDate(CDateTimeFormat::kMonths, 1))),
              "2020-01-31 10:01");
    EXPECT_EQ(Text(CDateTimeFormat::TimeValue(ClockDate(CDateTimeFormat::kHours, 3))),
              "2020-01-31 13:00");
    EXPECT_EQ(Text(CDateTimeFormat::TimeValue(ClockDate(CDateTimeFormat::kMinutes, 30))),
              "2020-01-31 10:30");
    EXPECT_EQ(Text(CDateTimeFormat::DateValue(ClockDate(CDateTimeFormat::kWeeks, 1))),
              "2020-02-07 10:00");

    Settings fixed = ClockDate(CDateTimeFormat::kDays, 10);
    fixed.clock = 0;
    fixed.year = 2001;
    fixed.month = 2;
    fixed.day = 3;
    fixed.hour = 4;
    fixed.minute = 5;
    EXPECT_EQ(Text(CDateTimeFormat::DateValue(fixed)), "2001-02-03 00:00");
    EXPECT_EQ(Text(CDateTimeFormat::TimeValue(fixed)), "1991-03-20 04:05");
}

TEST(DateTimeFormatting, EraYearIncludesTheCurrentEra)
{
    const struct
    {
        COleDateTime date;
        const char* want;
    } cases[] = {
        {COleDateTime(2019, 4, 30, 0, 0, 0), "\x95\xBD\x90\xAC"
                                             "31"},
        {COleDateTime(2019, 5, 1, 0, 0, 0), "\x97\xDF\x98\x61"
                                            "1"},
        {COleDateTime(2026, 12, 13, 0, 0, 0), "\x97\xDF\x98\x61"
                                              "8"},
        {COleDateTime(1989, 1, 7, 0, 0, 0), "\x8F\xBA\x98\x61"
                                            "64"},
        {COleDateTime(1989, 1, 8, 0, 0, 0), "\x95\xBD\x90\xAC"
                                            "1"},
        {COleDateTime(1912, 7, 30, 0, 0, 0), "\x91\xE5\x90\xB3"
                                             "1"},
        {COleDateTime(1868, 10, 22, 0, 0, 0), "1868"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CDateTimeFormat::EraYear(c.date)), c.want) << Text(c.date);
    // The era token of format 13005 is replaced before the date is formatted.
    const CString text =
        CDateTimeFormat::FormatDateString(COleDateTime(2019, 5, 1, 0, 0, 0), 13005);
    EXPECT_EQ(std::string(text).rfind("\x97\xDF\x98\x61"
                                      "1",
                                      0),
              0u)
        << text;
}

TEST(DateTimeFormatting, KanjiNumeralsAndDoubleByteDigits)
{
    const char* one = "\x88\xEA";
    const char* two = "\x93\xF1";
    const char* zero = "\x81\x5A";
    const char* ten = "\x8F\x5C";
    const char* three = "\x8E\x4F";
    const char* five = "\x8C\xDC";
    const struct
    {
        const char* text;
        std::string want;
    } cases[] = {
        {"2020/12/1", std::string(two) + zero + two + zero + "/" + ten + two + "/" + one},
        {"2001.10.20", std::string(two) + zero + zero + one + "." + ten + "." + two + ten},
        {"1999 31 05",
         std::string("\x88\xEA\x8B\xE3\x8B\xE3\x8B\xE3") + " " + three + ten + one + " " + five},
        {"no digits", "no digits"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CDateTimeFormat::ToKanjiNumerals(c.text)), c.want) << c.text;

    CString digits("A1-09");
    EXPECT_TRUE(CDateTimeFormat::ToDoubleByteDigits(digits));
    EXPECT_EQ(std::string(digits), "A\x82\x50-\x82\x4F\x82\x58");
    CString none("AB");
    EXPECT_FALSE(CDateTimeFormat::ToDoubleByteDigits(none));
}

TEST(DateTimeFormatting, FormatsByIdWithTheirFallbacksAndDesignators)
{
    const COleDateTime morning(2020, 7, 4, 9, 5, 0);
    const COleDateTime evening(2020, 7, 4, 21, 5, 0);
    const struct
    {
        bool time;
        COleDateTime value;
        int id;
        const char* want;
    } cases[] = {
        {false, morning, 13000, "2020/07/04"}, {false, morning, 13001, "04.07.2020"},
        {false, morning, 12345, "2020/07/04"}, // no string: the fallback date
        {true, morning, 13121, "09:05"},       {true, morning, 13120, "AM 09:05"},
        {true, evening, 13120, "PM 09:05"},    {true, evening, 13130, "09:05 PM"},
        {true, evening, 12345, "09:05 PM"}, // no string: the fallback time
        {true, evening, 13119, "21:05"},
    };
    for (const auto& c : cases)
    {
        const CString text = c.time ? CDateTimeFormat::FormatTimeString(c.value, c.id)
                                    : CDateTimeFormat::FormatDateString(c.value, c.id);
        EXPECT_EQ(std::string(text), c.want) << c.id;
    }
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(std::string(CDateTimeFormat::FormatDateString(invalid, 13071)), "");
    EXPECT_EQ(std::string(datetimestrings::FormatPart("Name\n%H")), "%H");
}

TEST(DateTimeFormatting, TheSystemsLongDateAndShortTimeComeFromTheLocale)
{
    // The locale's full date-and-time form without its time, names written
    // out; its time form without the seconds.
    const struct
    {
        const char* locale;
        const char* longDate;
        const char* time;
        const char* shortTime;
    } forms[] = {
        {"C", "%a %b %e %H:%M:%S %Z %Y", "%H:%M:%S", "%H:%M"},
        {"en_US", "%a %b %e %r %Z %Y", "%r", "%I:%M %p"},
        {"de_DE", "%a %-d. %b %H:%M:%S %Z %Y", "%T", "%H:%M"},
        // Japanese, code page 932: year, month, day and hour, minute, second
        // marks.
        {"ja_JP", "%Y\x94\x4E %b %e\x93\xFA %A %H:%M:%S %Z", "%H\x8E\x9E%M\x95\xAA%S\x95\x62",
         "%H\x8E\x9E%M\x95\xAA"},
    };
    const char* longDates[] = {"%A %B %-d %Y", "%A %B %-d %Y", "%A %-d. %B %Y",
                               "%Y\x94\x4E %B %-d\x93\xFA %A"};
    for (size_t i = 0; i < std::size(forms); ++i)
    {
        EXPECT_EQ(datetimelocale::LongDateOf(forms[i].longDate), longDates[i]) << forms[i].locale;
        EXPECT_EQ(datetimelocale::WithoutSeconds(forms[i].time), forms[i].shortTime)
            << forms[i].locale;
    }
    // In the C locale.
    const UserLocaleAs c("C", AnsiCodePage::kWestern);
    const COleDateTime value(2020, 7, 4, 21, 5, 30);
    EXPECT_EQ(std::string(CDateTimeFormat::FormatDateString(value, 13072)), "Saturday July 4 2020");
    EXPECT_EQ(std::string(CDateTimeFormat::FormatTimeString(value, 13119)), "21:05");
}

TEST(DateTimeFormatting, TheSystemsFormsAreTheUsersLocaleInTheProgramsCodePage)
{
    // The user's locale speaks UTF-8; its names and marks reach the label in
    // the server's code page, whatever locale the process itself runs in.
    const COleDateTime value(2021, 3, 4, 21, 5, 30);
    const struct
    {
        const char* locale;
        int codePage;
        const char* shortDate; // UTF-8
        const char* longDate;
        const char* time;
    } cases[] = {
        {"C.UTF-8", AnsiCodePage::kWestern, "03/04/21", "Thursday March 4 2021", "21:05"},
        {"de_DE.UTF-8", AnsiCodePage::kWestern, "04.03.2021", "Donnerstag 4. M\xc3\xa4rz 2021",
         "21:05"},
        {"ja_JP.UTF-8", AnsiCodePage::kJapanese,
         "2021\xe5\xb9\xb4"
         "03\xe6\x9c\x88"
         "04\xe6\x97\xa5",
         "2021\xe5\xb9\xb4 3\xe6\x9c\x88 4\xe6\x97\xa5 \xe6\x9c\xa8\xe6\x9b\x9c\xe6\x97\xa5",
         "21\xe6\x99\x82"
         "05\xe5\x88\x86"},
    };
    for (const auto& c : cases)
    {
        if (std::string(c.locale) != "C.UTF-8" &&
            !std::filesystem::exists(std::string(OBJECT_TEST_LOCALES) + "/" + c.locale))
        {
            ADD_FAILURE() << c.locale << " was not generated (localedef or the locales package)";
            continue;
        }
        const UserLocaleAs user(c.locale, c.codePage);
        EXPECT_EQ(std::string(CDateTimeFormat::FormatDateString(value, 13071)),
                  AnsiCodePage::FromUtf8(c.shortDate))
            << c.locale;
        EXPECT_EQ(std::string(CDateTimeFormat::FormatDateString(value, 13072)),
                  AnsiCodePage::FromUtf8(c.longDate))
            << c.locale;
        EXPECT_EQ(std::string(CDateTimeFormat::FormatTimeString(value, 13119)),
                  AnsiCodePage::FromUtf8(c.time))
            << c.locale;
    }
}

TEST(DateTimeFormatting, TurnedRectanglesSwapTheirSidesAboutTheCentre)
{
    const CRect rect(100, 200, 500, 300);
    // The corners are turned with the stored shape's own pi and truncated,
    // so a turned rectangle can lose a unit on its far sides.
    EXPECT_EQ(CDateTimeFormat::TurnRect(rect, 0, false), rect);
    EXPECT_EQ(CDateTimeFormat::TurnRect(rect, 90, false), CRect(249, 50, 350, 449));
    EXPECT_EQ(CDateTimeFormat::TurnRect(rect, 270, true), CRect(249, 50, 350, 449));
    EXPECT_EQ(CDateTimeFormat::TurnRect(rect, 180, true), CRect(100, 199, 499, 300));
    // A quarter turn takes the top's middle to the right side's middle.
    const POINT top = CDateTimeFormat::TurnPoint({300, 200}, rect, 90, true);
    EXPECT_EQ(top.x, 350);
    EXPECT_EQ(top.y, 250);
}

TEST(DateTimeDrawing, TheTextGoesToTheTextLayerInItsUprightBox)
{
    FixedClock clock(COleDateTime(2020, 7, 4, 9, 5, 0));
    std::vector<DateTimeText> drawn;
    CDateTimeFormat::SetTextDrawer([&](CDC*, const DateTimeText& t) { drawn.push_back(t); });
    CImageDC dc(50, 50);
    FontRecord font;
    Settings s = ClockDate(CDateTimeFormat::kDays, 1);
    s.formatId = 13000;
    CDateTimeFormat::FormatDate(s, &dc, font, CRect(0, 0, 400, 100), 0);
    s.textRotation = 90;
    s.vertical = 1;
    CDateTimeFormat::FormatDate(s, &dc, font, CRect(0, 0, 100, 400), 0);
    CDateTimeFormat::SetTextDrawer(nullptr);

    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(std::string(drawn[0].text), "2020/07/05");
    EXPECT_EQ(drawn[0].box, CRect(0, 0, 400, 100));
    EXPECT_EQ(drawn[0].size, 100);
    EXPECT_EQ(drawn[0].reference.x, 200);
    EXPECT_EQ(drawn[0].reference.y, 0);
    // Turned a quarter, the upright box lies across the object and the
    // reference point sits on the object's right edge; vertical writing
    // divides the size by the text's length.
    EXPECT_EQ(drawn[1].box, CRect(-150, 150, 250, 249));
    EXPECT_EQ(drawn[1].reference.x, 99);
    EXPECT_EQ(drawn[1].reference.y, 200);
    EXPECT_EQ(drawn[1].size, 99 / 10);
    EXPECT_EQ(drawn[1].rotation, 90);
}

TEST(DateTimeDrawing, CalendarMonthsAreLaidOutByTheLayoutCode)
{
    const struct
    {
        int formatId, layout, months, rotation;
        CSize want;
    } cases[] = {
        {13141, 2, 3, 0, {2, 2}},  {13141, 1, 3, 0, {1, 3}}, {13141, 5, 5, 0, {3, 2}},
        {13141, 7, 5, 0, {1, 1}},  {13140, 2, 3, 0, {1, 1}}, // one month without bit 0
        {13141, 3, 4, 45, {2, 3}},
    };
    for (const auto& c : cases)
    {
        CDateTimeObj object;
        object.m_settings.formatId = c.formatId;
        object.m_settings.calendarLayout = c.layout;
        object.m_settings.monthCount = c.months;
        object.m_nRotation = c.rotation;
        EXPECT_EQ(object.CalendarGrid(), c.want) << c.layout << " " << c.months;
    }
}

TEST(DateTimeDescription, PlaceholdersFixedValuesAndCalendars)
{
    const struct
    {
        int kind, formatId, clock, offsetFlag, unit, amount;
        UINT options;
        const char* want;
    } cases[] = {
        {0, 13000, 1, 1, CDateTimeFormat::kDays, 10, 0, "\"{{Date,%Y/%m/%d,d10}}\""},
        {0, 13001, 1, 1, CDateTimeFormat::kMonths, -2, 0, "\"{{Date,%m/%d/%Y,m0}}\""},
        {0, 13001, 1, 1, CDateTimeFormat::kMonths, -2, 0x100, "\"{{Date,%Y/%m/%d,m-2}}\""},
        {0, 13009, 1, 0, CDateTimeFormat::kDays, 10, 0, "\"{{Date,%B %d\\, %Y}}\""},
        {1, 13121, 1, 1, CDateTimeFormat::kHours, 3, 0, "\"{{Time,%H:%M,H3}}\""},
        {0, 13000, 0, 1, CDateTimeFormat::kDays, 10, 0, "\"2001/02/03\""},
        {1, 13121, 0, 0, CDateTimeFormat::kDays, 0, 0, "\"04:05\""},
        {2, 13140, 1, 0, CDateTimeFormat::kDays, 0, 0, "\"\""},
    };
    for (const auto& c : cases)
    {
        CDateTimeObj object;
        CDateTimeObj::Settings& s = object.m_settings;
        s.kind = c.kind;
        s.formatId = c.formatId;
        s.clock = c.clock;
        s.offsetFlag = c.offsetFlag;
        s.offsetUnit = c.unit;
        s.offsetAmount = c.amount;
        s.year = 2001;
        s.month = 2;
        s.day = 3;
        s.hour = 4;
        s.minute = 5;
        EXPECT_EQ(std::string(object.DescriptionText(c.options)), c.want) << c.formatId;
    }
    CDateTimeObj calendar;
    calendar.m_settings.kind = 2;
    EXPECT_EQ(calendar.QueryState(30), 0);
    CDateTimeObj fixed;
    EXPECT_EQ(fixed.QueryState(30, 1), 0);
    EXPECT_EQ(fixed.QueryState(30, 0), 1);
}
