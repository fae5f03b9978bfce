#pragma once
// The system's long date and its time without seconds, as the user's locale
// (LC_TIME) writes them. The C library has no long date form of its own: it
// is taken from the locale's full date-and-time form (the one date(1)
// prints) without its time, with the weekday and month written out.

#include "base/String.h"

#include <string>

namespace datetimelocale
{
// The long date form of a locale's date-and-time form ("%a %b %e %H:%M:%S
// %Z %Y" gives "%A %B %-d %Y").
std::string LongDateOf(const std::string& dateAndTime);
// A time form without its seconds ("%H:%M:%S" gives "%H:%M", "%r" gives
// "%I:%M %p").
std::string WithoutSeconds(const std::string& time);

// The forms of the present locale, in the program's code page; empty when
// the locale gives none.
CString LongDateFormat();
CString TimeFormatWithoutSeconds();
} // namespace datetimelocale
