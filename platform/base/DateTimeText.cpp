#include "base/DateTimeText.h"

#include "base/Win1252.h"

#include <langinfo.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace datetext
{
namespace
{

constexpr std::size_t kFirstBufferSize = 256;
// No sensible format grows past this; a bigger one is refused, not allocated.
constexpr std::size_t kMaxBufferSize = 1 << 20;
constexpr int kMaxNumberDigits = 4;
// Two-digit years below this are of the 21st century, as Windows reads them.
constexpr int kTwoDigitYearPivot = 30;

bool LocaleSpeaksUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Other single-byte code sets are passed through unchanged: for the Latin
// ones that is close enough to Windows-1252.
std::string ToLocale(std::string_view text)
{
    return LocaleSpeaksUtf8() ? Win1252ToUtf8(text) : std::string(text);
}

std::string FromLocale(std::string_view text)
{
    return LocaleSpeaksUtf8() ? Utf8ToWin1252(text) : std::string(text);
}

std::string Lower(std::string text)
{
    for (char& ch : text)
        ch = Win1252ToLower(ch);
    return text;
}

// A locale name in Windows-1252, lower case, without a trailing period
// ("janv." matches the word "janv").
std::string LocaleName(nl_item item)
{
    std::string name = Lower(FromLocale(nl_langinfo(item)));
    while (!name.empty() && name.back() == '.')
        name.pop_back();
    return name;
}

enum class DateOrder
{
    MonthDayYear,
    DayMonthYear,
    YearMonthDay
};

// The order of day, month and year in the locale's date form.
DateOrder LocaleDateOrder()
{
    const std::string format = nl_langinfo(D_FMT);
    std::string order;
    for (std::size_t i = 0; i + 1 < format.size(); ++i)
    {
        if (format[i] != '%')
            continue;
        char conversion = format[++i];
        if (conversion == 'E' || conversion == 'O')
        {
            if (i + 1 >= format.size())
                break;
            conversion = format[++i];
        }
        if (conversion == 'd' || conversion == 'e')
            order += 'd';
        else if (conversion == 'm' || conversion == 'b' || conversion == 'B' || conversion == 'h')
            order += 'm';
        else if (conversion == 'y' || conversion == 'Y')
            order += 'y';
        else if (conversion == 'D')
            order += "mdy";
        else if (conversion == 'F')
            order += "ymd";
    }
    if (order.rfind("dm", 0) == 0)
        return DateOrder::DayMonthYear;
    if (order.rfind("y", 0) == 0)
        return DateOrder::YearMonthDay;
    return DateOrder::MonthDayYear;
}

enum class TokenKind
{
    Number,
    Word,
    Separator
};

struct Token
{
    TokenKind kind;
    std::string text; // lower case for words
    std::size_t position = 0;
    int value = 0;
    int digits = 0;
};

bool IsLetter(unsigned char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch >= 0x80;
}

bool IsDigit(unsigned char ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsSpace(unsigned char ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// Numbers longer than any date field are refused here, so that their value
// can never overflow.
bool Tokenize(std::string_view text, std::vector<Token>& tokens)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto ch = static_cast<unsigned char>(text[i]);
        const std::size_t start = i;
        if (IsSpace(ch))
        {
            ++i;
        }
        else if (IsDigit(ch))
        {
            Token token{TokenKind::Number, {}, start};
            while (i < text.size() && IsDigit(static_cast<unsigned char>(text[i])))
            {
                if (++token.digits > kMaxNumberDigits)
                    return false;
                token.value = token.value * 10 + (text[i] - '0');
                ++i;
            }
            token.text = std::string(text.substr(start, i - start));
            tokens.push_back(token);
        }
        else if (IsLetter(ch))
        {
            while (i < text.size() && IsLetter(static_cast<unsigned char>(text[i])))
                ++i;
            tokens.push_back(
                {TokenKind::Word, Lower(std::string(text.substr(start, i - start))), start});
        }
        else
        {
            tokens.push_back({TokenKind::Separator, std::string(1, text[i]), start});
            ++i;
        }
    }
    return true;
}

struct Names
{
    std::array<std::vector<std::string>, 12> months;
    std::vector<std::string> weekdays;
    std::vector<std::string> am;
    std::vector<std::string> pm;
};

Names LoadNames()
{
    static constexpr const char* kEnglishMonths[] = {
        "january", "february", "march",     "april",   "may",      "june",
        "july",    "august",   "september", "october", "november", "december"};
    static constexpr const char* kEnglishDays[] = {"sunday",   "monday", "tuesday", "wednesday",
                                                   "thursday", "friday", "saturday"};
    Names names;
    for (int m = 0; m < 12; ++m)
    {
        auto& list = names.months[m];
        list.push_back(LocaleName(MON_1 + m));
        list.push_back(LocaleName(ABMON_1 + m));
        list.push_back(kEnglishMonths[m]);
        list.push_back(std::string(kEnglishMonths[m], 3));
    }
    for (int d = 0; d < 7; ++d)
    {
        names.weekdays.push_back(LocaleName(DAY_1 + d));
        names.weekdays.push_back(LocaleName(ABDAY_1 + d));
        names.weekdays.push_back(kEnglishDays[d]);
        names.weekdays.push_back(std::string(kEnglishDays[d], 3));
    }
    names.am = {LocaleName(AM_STR), "am", "a"};
    names.pm = {LocaleName(PM_STR), "pm", "p"};
    return names;
}

bool IsIn(const std::vector<std::string>& list, const std::string& word)
{
    for (const auto& entry : list)
        if (!entry.empty() && entry == word)
            return true;
    return false;
}

// 1-12, or 0 when the word names no month.
int MonthOfName(const Names& names, const std::string& word)
{
    for (int m = 0; m < 12; ++m)
        if (IsIn(names.months[m], word))
            return m + 1;
    return 0;
}

bool IsMeridiem(const Names& names, const Token& token)
{
    return token.kind == TokenKind::Word &&
           (IsIn(names.am, token.text) || IsIn(names.pm, token.text));
}

bool IsSeparator(const Token& token, char ch)
{
    return token.kind == TokenKind::Separator && token.text[0] == ch;
}

// A time starts at the first number followed by ":" or by a morning or
// afternoon word ("3 PM").
std::size_t FindTimeStart(const std::vector<Token>& tokens, const Names& names)
{
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
    {
        if (tokens[i].kind != TokenKind::Number)
            continue;
        if (IsSeparator(tokens[i + 1], ':') || IsMeridiem(names, tokens[i + 1]))
            return i;
    }
    return tokens.size();
}

bool ParseTime(const std::vector<Token>& tokens, std::size_t first, const Names& names,
               ParsedDateTime& result)
{
    int parts[3] = {0, 0, 0};
    int count = 0;
    std::size_t i = first;
    for (;;)
    {
        if (i >= tokens.size())
            return false;
        const Token& number = tokens[i];
        if (number.kind != TokenKind::Number || number.digits > 2)
            return false;
        parts[count++] = number.value;
        ++i;
        if (count == 3 || i + 1 >= tokens.size() || !IsSeparator(tokens[i], ':'))
            break;
        ++i;
    }
    int hour = parts[0];
    if (i < tokens.size() && IsMeridiem(names, tokens[i]))
    {
        if (hour < 1 || hour > 12)
            return false;
        const bool afternoon = IsIn(names.pm, tokens[i].text) && !IsIn(names.am, tokens[i].text);
        hour = hour % 12 + (afternoon ? 12 : 0);
        ++i;
    }
    if (i != tokens.size())
        return false;
    if (hour > 23 || parts[1] > 59 || parts[2] > 59)
        return false;
    result.hour = hour;
    result.minute = parts[1];
    result.second = parts[2];
    result.hasTime = true;
    return true;
}

int FullYear(const Token& number)
{
    if (number.digits > 2)
        return number.value;
    return number.value < kTwoDigitYearPivot ? 2000 + number.value : 1900 + number.value;
}

bool IsYearLike(const Token& number)
{
    return number.digits > 2 || number.value > 31;
}

void SetDate(ParsedDateTime& result, int year, int month, int day)
{
    result.year = year;
    result.month = month;
    result.day = day;
    result.hasDate = true;
}

bool ParseNamedMonthDate(const std::vector<const Token*>& numbers, int month, int currentYear,
                         ParsedDateTime& result)
{
    if (numbers.size() == 1)
    {
        if (IsYearLike(*numbers[0]))
            SetDate(result, FullYear(*numbers[0]), month, 1);
        else
            SetDate(result, currentYear, month, numbers[0]->value);
        return true;
    }
    if (numbers.size() != 2)
        return false;
    const Token& a = *numbers[0];
    const Token& b = *numbers[1];
    if (IsYearLike(a) && IsYearLike(b))
        return false;
    if (IsYearLike(a))
        SetDate(result, FullYear(a), month, b.value);
    else
        SetDate(result, FullYear(b), month, a.value);
    return true;
}

bool ParseNumericDate(const std::vector<const Token*>& numbers, DateOrder order, int currentYear,
                      ParsedDateTime& result)
{
    if (numbers.size() == 3)
    {
        const Token& a = *numbers[0];
        const Token& b = *numbers[1];
        const Token& c = *numbers[2];
        if (a.digits > 2 || order == DateOrder::YearMonthDay)
            SetDate(result, FullYear(a), b.value, c.value);
        else if (order == DateOrder::DayMonthYear)
            SetDate(result, FullYear(c), b.value, a.value);
        else
            SetDate(result, FullYear(c), a.value, b.value);
        return true;
    }
    if (numbers.size() != 2)
        return false;
    // Two numbers are a month with its year ("03/2004"), or a month and day
    // of this year.
    const Token& a = *numbers[0];
    const Token& b = *numbers[1];
    if (IsYearLike(a) && !IsYearLike(b))
        SetDate(result, FullYear(a), b.value, 1);
    else if (IsYearLike(b) && !IsYearLike(a))
        SetDate(result, FullYear(b), a.value, 1);
    else if (IsYearLike(a))
        return false;
    else if (order == DateOrder::DayMonthYear)
        SetDate(result, currentYear, b.value, a.value);
    else
        SetDate(result, currentYear, a.value, b.value);
    return true;
}

bool ParseDateTokens(const std::vector<Token>& tokens, std::size_t end, const Names& names,
                     int currentYear, ParsedDateTime& result)
{
    std::vector<const Token*> numbers;
    int month = 0;
    for (std::size_t i = 0; i < end; ++i)
    {
        const Token& token = tokens[i];
        if (token.kind == TokenKind::Number)
        {
            numbers.push_back(&token);
        }
        else if (token.kind == TokenKind::Word)
        {
            const int named = MonthOfName(names, token.text);
            if (named != 0 && month == 0)
                month = named;
            else if (IsIn(names.weekdays, token.text))
                continue;
            // The "T" between an ISO date and its time.
            else if (!(token.text == "t" && i + 1 == end))
                return false;
        }
        else if (std::strchr("/-.,", token.text[0]) == nullptr)
        {
            return false;
        }
    }
    if (month != 0)
        return ParseNamedMonthDate(numbers, month, currentYear, result);
    return ParseNumericDate(numbers, LocaleDateOrder(), currentYear, result);
}

// The locale's own date form through strptime, which also knows forms the
// token reader does not (words between the numbers, other scripts).
bool ParseLocaleDate(std::string_view text, ParsedDateTime& result)
{
    constexpr int kUnset = -1000000;
    const std::string format = ToLocale(LocaleDateFormat().view());
    const std::string local = ToLocale(text);
    std::tm fields{};
    fields.tm_year = kUnset;
    fields.tm_mon = -1;
    const char* end = strptime(local.c_str(), format.c_str(), &fields);
    if (end == nullptr)
        return false;
    while (IsSpace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end != '\0' || fields.tm_year == kUnset || fields.tm_mon < 0 || fields.tm_mday < 1)
        return false;
    const int year = fields.tm_year + 1900;
    // A two-digit year is left to the token reader and its century rule.
    if (year < 100)
        return false;
    SetDate(result, year, fields.tm_mon + 1, fields.tm_mday);
    return true;
}

} // namespace

CString FormatTm(const char* format, const std::tm& fields)
{
    if (format == nullptr || *format == '\0')
        return {};
    // strftime answers 0 both for an empty result and for a buffer too small;
    // a trailing marker makes every finished result at least one byte long.
    const std::string localFormat = ToLocale(format) + "|";
    std::string buffer(kFirstBufferSize, '\0');
    for (;;)
    {
        const std::size_t length =
            std::strftime(buffer.data(), buffer.size(), localFormat.c_str(), &fields);
        if (length > 0)
        {
            buffer.resize(length - 1);
            return CString(FromLocale(buffer));
        }
        if (buffer.size() >= kMaxBufferSize)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

CString LocaleDateFormat()
{
    const std::string format = FromLocale(nl_langinfo(D_FMT));
    std::string widened;
    for (std::size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%' || i + 1 == format.size())
        {
            widened += format[i];
            continue;
        }
        const char conversion = format[++i];
        if (conversion == 'y')
            widened += "%Y";
        else if (conversion == 'D')
            widened += "%m/%d/%Y";
        else
            (widened += '%') += conversion;
    }
    return CString(widened.empty() ? std::string("%m/%d/%Y") : widened);
}

CString FormatSpan(const char* format, std::int64_t days, int hours, int minutes, int seconds)
{
    CString text;
    if (format == nullptr)
        return text;
    for (const char* p = format; *p != '\0'; ++p)
    {
        if (*p != '%')
        {
            text += *p;
            continue;
        }
        switch (*++p)
        {
        case '\0':
            return text;
        case 'D':
            text.AppendFormat("%lld", static_cast<long long>(days));
            break;
        case 'H':
            text.AppendFormat("%02d", hours);
            break;
        case 'M':
            text.AppendFormat("%02d", minutes);
            break;
        case 'S':
            text.AppendFormat("%02d", seconds);
            break;
        case '%':
            text += '%';
            break;
        default:
            break;
        }
    }
    return text;
}

bool ParseDateTime(const char* text, int currentYear, ParsedDateTime& result)
{
    result = {};
    if (text == nullptr)
        return false;
    const std::string_view view(text);
    std::vector<Token> tokens;
    if (!Tokenize(view, tokens) || tokens.empty())
        return false;
    const Names names = LoadNames();
    const std::size_t timeStart = FindTimeStart(tokens, names);
    bool hasDateTokens = false;
    for (std::size_t i = 0; i < timeStart; ++i)
        hasDateTokens = hasDateTokens || tokens[i].kind != TokenKind::Separator;
    if (hasDateTokens)
    {
        const std::size_t dateEnd =
            timeStart < tokens.size() ? tokens[timeStart].position : view.size();
        if (!ParseLocaleDate(view.substr(0, dateEnd), result) &&
            !ParseDateTokens(tokens, timeStart, names, currentYear, result))
            return false;
    }
    if (timeStart < tokens.size() && !ParseTime(tokens, timeStart, names, result))
        return false;
    return result.hasDate || result.hasTime;
}

} // namespace datetext
