#include "grid/GridNumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

GridNumberFormat& GridNumberFormat::User()
{
    static GridNumberFormat format;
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
        if (count > 0 && count % 3 == 0 && format.thousands != '\0')
            grouped.insert(grouped.begin(), format.thousands);
        grouped.insert(grouped.begin(), *it);
        ++count;
    }
    if (grouped == "0" && !format.leadingZero && !fraction.empty())
        grouped.clear();
    std::string result = grouped;
    if (!fraction.empty())
        result += format.decimal + fraction;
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
        if (ch == format.thousands && format.thousands != format.decimal)
            continue;
        cleaned += ch == format.decimal ? '.' : ch;
    }
    return std::strtod(cleaned.c_str(), nullptr);
}
