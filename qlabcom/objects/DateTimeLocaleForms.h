#pragma once
// The system's short date, long date and time without seconds, as the
// user's locale (LC_TIME) writes them. The C library has no long date form of
// its own: it is taken from the locale's full date-and-time form (the one
// date(1) prints) without its time, with the weekday and month written out.

#include "base/String.h"

#include <ctime>
#include <string>

namespace datetimelocale
{
// The long date form of a locale's date-and-time form ("%a %b %e %H:%M:%S
// %Z %Y" gives "%A %B %-d %Y").
std::string LongDateOf(const std::string& dateAndTime);
// A time form without its seconds ("%H:%M:%S" gives "%H:%M", "%r" gives
// "%I:%M %p").
std::string WithoutSeconds(const std::string& time);

// A date and time in the user's locale (the one LC_ALL, LC_TIME or LANG
// names, whatever the process's own locale is), turned from the locale's
// character set into the program's code page; empty when formatting fails.
CString ShortDate(const std::tm& fields);
CString LongDate(const std::tm& fields);
CString TimeWithoutSeconds(const std::tm& fields);
} // namespace datetimelocale
