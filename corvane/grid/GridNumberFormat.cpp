/*
 * Reads a locale's decimal point, thousands separator and currency symbol through the POSIX
 * per-locale calls, and uses them to format and parse number text. User builds the user's default
 * format once, on its first call, and returns that same object each time. FormatNumberText turns
 * plain number text read with strtod into grouped, localised text, and ParseNumberText strips the
 * symbol and separators to read it back.
 */
#include "grid/GridNumberFormat.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <langinfo.h>
#include <locale.h>

namespace
{
// A separator in the code page. One the code page lacks (the narrow
// no-break space many locales group thousands with) becomes the code page's
// no-break space.
char Separator(const char* utf8)
{
    if (utf8 == nullptr || *utf8 == '\0')
        return '\0';
    const CString text = CString::FromUtf8(utf8);
    // A lone '?' that did not come from "?" itself, or a result longer than one character, is
    // taken as unconvertible and becomes the no-break space.
    if (text.GetLength() == 1 && (text[0] != '?' || std::strcmp(utf8, "?") == 0))
        return text[0];
    return '\xA0';
}
} // namespace

GridNumberFormat& GridNumberFormat::User()
{
    static GridNumberFormat format = FromLocale("");
    return format;
}

GridNumberFormat GridNumberFormat::FromLocale(const char* name)
{
    GridNumberFormat format;
    locale_t locale = newlocale(LC_NUMERIC_MASK | LC_MONETARY_MASK, name, static_cast<locale_t>(0));
    // An unknown locale name returns the default-constructed format.
    if (locale == static_cast<locale_t>(0))
        return format;
    format.decimal = Separator(nl_langinfo_l(RADIXCHAR, locale));
    if (format.decimal == '\0')
        format.decimal = '.';
    format.thousands = Separator(nl_langinfo_l(THOUSEP, locale));
    format.currencySymbol = CString::FromUtf8(nl_langinfo_l(CURRENCY_SYMBOL, locale));
    freelocale(locale);
    return format;
}

CString FormatNumberText(const CString& plain, int digits, const GridNumberFormat& format)
{
    double value = std::strtod(plain, nullptr);
    if (digits < 0)
        digits = 0;
    if (digits > 30)
        digits = 30;
    char buffer[400];
    // The magnitude is formatted so that the sign can be added after grouping; with at most 30
    // decimals, the 400-byte buffer holds any finite double.
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, std::fabs(value));
    std::string text(buffer);
    std::string whole = text;
    std::string fraction;
    std::size_t dot = text.find('.');
    if (dot != std::string::npos)
    {
        whole = text.substr(0, dot);
        fraction = text.substr(dot + 1);
    }
    std::string grouped;
    int count = 0;
    for (auto it = whole.rbegin(); it != whole.rend(); ++it)
    {
        // A separator goes before every third digit from the right, so 1234567 becomes 1,234,567
        // with ','.
        if (count > 0 && count % 3 == 0 && format.thousands != '\0')
            grouped.insert(grouped.begin(), format.thousands);
        grouped.insert(grouped.begin(), *it);
        ++count;
    }
    // Without leadingZero, 0.5 shows as .5, while a lone 0 with no fraction is kept.
    if (grouped == "0" && !format.leadingZero && !fraction.empty())
        grouped.clear();
    std::string result = grouped;
    if (!fraction.empty())
        result += format.decimal + fraction;
    // The sign is dropped when the value rounds to zero: -0.004 with 2 digits gives 0.00, not
    // -0.00.
    bool negative = value < 0 && std::strtod(buffer, nullptr) != 0.0;
    if (negative)
        result.insert(result.begin(), '-');
    return CString(result);
}

double ParseNumberText(const CString& text, const GridNumberFormat& format)
{
    std::string cleaned;
    const std::string& source = text.str();
    const std::string& symbol = format.currencySymbol.str();
    for (std::size_t i = 0; i < source.size(); ++i)
    {
        if (!symbol.empty() && source.compare(i, symbol.size(), symbol) == 0)
        {
            i += symbol.size() - 1;
            continue;
        }
        char ch = source[i];
        // When thousands and decimal are the same character, it is read as the decimal point.
        if (ch == format.thousands && format.thousands != format.decimal)
            continue;
        cleaned += ch == format.decimal ? '.' : ch;
    }
    return std::strtod(cleaned.c_str(), nullptr);
}
