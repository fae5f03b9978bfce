#include "objects/DateTimeLocaleForms.h"

#include "base/AnsiCodePage.h"

#include <langinfo.h>

#include <cstring>
#include <string_view>

namespace datetimelocale
{
namespace
{
bool IsTimeConversion(char c)
{
    return std::strchr("HIklMSpPrRTXZzs", c) != nullptr;
}

bool IsTimeSeparator(char c)
{
    return c == ':' || c == '.';
}

// Runs of blanks become one blank; none is left at either end.
std::string Tidied(const std::string& form)
{
    std::string tidy;
    for (const char c : form)
    {
        if (c == ' ' && (tidy.empty() || tidy.back() == ' '))
            continue;
        tidy += c;
    }
    while (!tidy.empty() && (tidy.back() == ' ' || tidy.back() == ','))
        tidy.pop_back();
    return tidy;
}

// The locale's text in the program's code page.
CString FromLocale(const char* text)
{
    if (text == nullptr)
        return CString();
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0)
        return CString(AnsiCodePage::FromUtf8(text).c_str());
    return CString(text);
}
} // namespace

std::string LongDateOf(const std::string& dateAndTime)
{
    std::string form;
    for (size_t i = 0; i < dateAndTime.size(); ++i)
    {
        const char c = dateAndTime[i];
        if (c != '%' || i + 1 == dateAndTime.size())
        {
            // A separator that only joined the time's parts goes with them.
            if (IsTimeSeparator(c) && i + 2 < dateAndTime.size() && dateAndTime[i + 1] == '%' &&
                IsTimeConversion(dateAndTime[i + 2]))
                continue;
            form += c;
            continue;
        }
        // A flag such as "-" in "%-d" stays with its conversion.
        std::string flags;
        while (i + 1 < dateAndTime.size() && std::strchr("-_0^#", dateAndTime[i + 1]) != nullptr)
            flags += dateAndTime[++i];
        if (i + 1 == dateAndTime.size())
            break;
        const char conversion = dateAndTime[++i];
        if (IsTimeConversion(conversion))
        {
            while (!form.empty() && IsTimeSeparator(form.back()))
                form.pop_back();
            continue;
        }
        if (conversion == 'a')
            form += "%A";
        else if (conversion == 'b' || conversion == 'h')
            form += "%B";
        else if (conversion == 'e')
            form += "%-d";
        else
            form += "%" + flags + conversion;
    }
    return Tidied(form);
}

std::string WithoutSeconds(const std::string& time)
{
    std::string expanded;
    for (size_t i = 0; i < time.size(); ++i)
    {
        if (time[i] == '%' && i + 1 < time.size() && time[i + 1] == 'r')
            expanded += "%I:%M:%S %p", ++i;
        else if (time[i] == '%' && i + 1 < time.size() && time[i + 1] == 'T')
            expanded += "%H:%M:%S", ++i;
        else
            expanded += time[i];
    }
    std::string form;
    for (size_t i = 0; i < expanded.size(); ++i)
    {
        if (expanded[i] == '%' && i + 1 < expanded.size() && expanded[i + 1] == 'S')
        {
            ++i;
            if (!form.empty() && IsTimeSeparator(form.back()))
            {
                form.pop_back();
                continue;
            }
            // A unit written after the seconds ("%S秒") goes with them.
            while (i + 1 < expanded.size() && expanded[i + 1] != '%' && expanded[i + 1] != ' ')
                ++i;
            continue;
        }
        if (expanded[i] == '%' && i + 1 < expanded.size())
        {
            form += expanded[i];
            form += expanded[++i];
            continue;
        }
        form += expanded[i];
    }
    return Tidied(form);
}

CString LongDateFormat()
{
    const CString form = FromLocale(nl_langinfo(_DATE_FMT));
    return CString(LongDateOf(std::string(form.GetString(), form.GetLength())).c_str());
}

CString TimeFormatWithoutSeconds()
{
    const CString form = FromLocale(nl_langinfo(T_FMT));
    return CString(WithoutSeconds(std::string(form.GetString(), form.GetLength())).c_str());
}
} // namespace datetimelocale
