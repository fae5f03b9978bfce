#include "objects/DateTimeLocaleForms.h"

#include "base/AnsiCodePage.h"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cstdlib>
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

// The user's locale as the C library's "" names it for dates: the first
// of LC_ALL, LC_TIME and LANG that is set, whole (its character set with
// it), else C.
class UserLocale
{
public:
    UserLocale()
    {
        const char* name = "C";
        for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"})
            if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
            {
                name = value;
                break;
            }
        m_locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
        if (m_locale == static_cast<locale_t>(nullptr))
            m_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    }
    ~UserLocale()
    {
        if (m_locale != static_cast<locale_t>(nullptr))
            freelocale(m_locale);
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

    bool Usable() const { return m_locale != static_cast<locale_t>(nullptr); }
    // One of the locale's forms, in its own character set.
    std::string Form(nl_item item) const
    {
        const char* form = nl_langinfo_l(item, m_locale);
        return form != nullptr ? std::string(form) : std::string();
    }
    // `form` written by the locale, in the program's code page.
    CString Format(const std::string& form, const std::tm& fields) const
    {
        // The system's 256-byte buffer, in the locale's bytes.
        std::array<char, 256> buffer{};
        const size_t length =
            strftime_l(buffer.data(), buffer.size(), form.c_str(), &fields, m_locale);
        if (length == 0)
            return CString();
        const std::string_view text(buffer.data(), length);
        const char* codeset = nl_langinfo_l(CODESET, m_locale);
        if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0)
            return CString(AnsiCodePage::FromUtf8(text).c_str());
        return CString(std::string(text).c_str());
    }

private:
    locale_t m_locale = static_cast<locale_t>(nullptr);
};

CString FormatIn(nl_item item, std::string (*shape)(const std::string&), const char* fallback,
                 const std::tm& fields)
{
    const UserLocale locale;
    if (!locale.Usable())
        return CString();
    std::string form = locale.Form(item);
    if (shape != nullptr)
        form = shape(form);
    return locale.Format(form.empty() ? std::string(fallback) : form, fields);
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

CString ShortDate(const std::tm& fields)
{
    return FormatIn(D_FMT, nullptr, "%m/%d/%y", fields);
}

CString LongDate(const std::tm& fields)
{
    // One in English order where the locale has none.
    return FormatIn(_DATE_FMT, LongDateOf, "%A, %B %d, %Y", fields);
}

CString TimeWithoutSeconds(const std::tm& fields)
{
    return FormatIn(T_FMT, WithoutSeconds, "%H:%M", fields);
}
} // namespace datetimelocale
