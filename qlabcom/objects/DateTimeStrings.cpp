/*
 * Maps date, time, weekday and AM/PM ids to their texts in a table built on the first call and
 * shared after. Load looks up an id, and FormatPart cuts a format string at its first line feed.
 */
#include "objects/DateTimeStrings.h"

#include <map>

namespace
{
// Code page 932 pieces of the Japanese formats.
#define NEN "\x94\x4E"
#define GATSU "\x8C\x8E"
#define NICHI "\x93\xFA"

const std::map<int, const char*>& Strings()
{
    // Ids missing from the table, such as 13010 to 13019, load as empty.
    static const std::map<int, const char*> strings = {
        {13000, "2026/12/31\n%Y/%m/%d"},
        {13001, "31.12.2026\n%d.%m.%Y"},
        {13002, "Kanji year, month and day\n%Y" NEN "%m" GATSU "%d" NICHI},
        {13003, "Kanji year and month\n%Y" NEN "%m" GATSU},
        {13004, "Kanji month and day\n%m" GATSU "%d" NICHI},
        {13005, "Era year, month and day\n%w2" NEN "%m" GATSU "%d" NICHI},
        {13006, "12/31/2026\n%m/%d/%Y"},
        {13007, "2026-12-31\n%Y-%m-%d"},
        {13008, "31 Dec 2026\n%d %b %Y"},
        {13009, "December 31, 2026\n%B %d, %Y"},
        {13020, "2026/12/31\n%Y/%m/%d"},
        {13021, "12/31/2026\n%m/%d/%Y"},
        {13101, "Su"},
        {13102, "Mo"},
        {13103, "Tu"},
        {13104, "We"},
        {13105, "Th"},
        {13106, "Fr"},
        {13107, "Sa"},
        {13111, "S"},
        {13112, "M"},
        {13113, "T"},
        {13114, "W"},
        {13115, "T"},
        {13116, "F"},
        {13117, "S"},
        {13120, "AM 11:59\n%p %I:%M"},
        {13121, "23:59\n%H:%M"},
        {13122, "23:59:00\n%H:%M:%S"},
        {13123, "11:59 PM\n%I:%M %p"},
        {13130, "11:59 PM\n%I:%M %p"},
        {13131, "23:59\n%H:%M"},
        {13140, "December 2026\n%B %Y"},
        {13141, "2026/12\n%Y/%m"},
        {13148, "December 2026\n%B %Y"},
        {13149, "2026/12\n%Y/%m"},
        {13190, "AM"},
        {13191, "PM"},
    };
    return strings;
}
#undef NEN
#undef GATSU
#undef NICHI
} // namespace

namespace datetimestrings
{
CString Load(int id)
{
    const auto found = Strings().find(id);
    // A miss returns an empty CString, which DescriptionText treats as having no format and writes
    // no token for.
    return found == Strings().end() ? CString() : CString(found->second);
}

CString FormatPart(const CString& resource)
{
    const int feed = resource.Find('\n');
    // With no line feed the whole text is the format, so "AM" gives "AM", while "23:59\n%H:%M"
    // gives "%H:%M".
    return feed < 0 ? resource : resource.Mid(feed + 1);
}
} // namespace datetimestrings
