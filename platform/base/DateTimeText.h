#pragma once
// Dates and times as text in the user's locale: the C library's LC_TIME,
// which the program sets to the user's default at start-up. The program's
// text is Windows-1252; the locale may speak UTF-8, so formats and results
// are converted at this edge.

#include "base/String.h"

#include <cstdint>
#include <ctime>

namespace datetext
{

// strftime of the fields with a Windows-1252 format; an empty format or
// result gives an empty text.
CString FormatTm(const char* format, const std::tm& fields);

// The locale's date form (strftime "%x"), except that a two-digit year is
// widened to four digits: a stored date must not lose its century.
CString LocaleDateFormat();
// The locale's time form (strftime "%X").
inline const char* LocaleTimeFormat()
{
    return "%X";
}

// Formats a span already split into signed parts: "%D" days, "%H", "%M" and
// "%S" two digits each, "%%" a percent sign; any other character after "%"
// is dropped and every other character copied.
CString FormatSpan(const char* format, std::int64_t days, int hours, int minutes, int seconds);

struct ParsedDateTime
{
    bool hasDate = false;
    bool hasTime = false;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Reads a date, a time, or a date followed by a time. The date is tried in
// the locale's own form first, then as ISO YYYY-MM-DD, then as numbers in the
// order the locale's date form implies (month names and weekday names of the
// locale and of English are understood). Two-digit years below 30 are taken
// as 20xx, the others as 19xx. A date without a year takes `currentYear`.
// The fields are checked for range only loosely (hour 0-23, minute and second
// 0-59, month 1-12, day 1-31); the caller validates the calendar date.
bool ParseDateTime(const char* text, int currentYear, ParsedDateTime& result);

} // namespace datetext
