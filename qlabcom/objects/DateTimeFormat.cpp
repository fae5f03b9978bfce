#include "objects/DateTimeFormat.h"

#include "objects/TextPainter.h"

#include "base/AnsiCodePage.h"
#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "objects/DateTimeLocaleForms.h"
#include "objects/DateTimeStrings.h"
#include "objects/FontObj.h"
#include "objects/FontRecord.h"
#include "objects/FontRecordFaces.h"
#include "objects/TlString.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace
{
constexpr double kPi = 3.1415927;
constexpr double kDegree = 0.0055555557;

CDateTimeFormat::Clock& ClockSlot()
{
    static CDateTimeFormat::Clock clock;
    return clock;
}

CDateTimeFormat::TextDrawer& DrawerSlot()
{
    static CDateTimeFormat::TextDrawer drawer;
    return drawer;
}

// Eras of "%w2", newest first: start date and the format of the era year.
struct Era
{
    int year, month, day;
    const char* format;
};
constexpr Era kEras[] = {
    {2019, 5, 1, "\x97\xDF\x98\x61%d"},   // Reiwa
    {1989, 1, 8, "\x95\xBD\x90\xAC%d"},   // Heisei
    {1926, 12, 25, "\x8F\xBA\x98\x61%d"}, // Showa
    {1912, 7, 30, "\x91\xE5\x90\xB3%d"},  // Taisho
    {1868, 10, 23, "\x96\xBE\x8E\xA1%d"}, // Meiji
};

// Kanji numerals 0-9 and ten, code page 932.
constexpr const char* kKanjiDigits[10] = {"\x81\x5A", "\x88\xEA", "\x93\xF1", "\x8E\x4F",
                                          "\x8E\x6C", "\x8C\xDC", "\x98\x5A", "\x8E\xB5",
                                          "\x94\xAA", "\x8B\xE3"};
constexpr const char* kKanjiTen = "\x8F\x5C";

int DaysInMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The same day, hour and minute in another month; the month's last day
// when it has fewer days.
COleDateTime InMonth(const COleDateTime& value, int year, int month)
{
    const int day = std::min(value.GetDay(), DaysInMonth(year, month));
    return COleDateTime(year, month, day, value.GetHour(), value.GetMinute(), 0);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Dates, times and calendars go through the label text layer like every
// other label text, so they print with the same faces, metrics and effects.
// A date or time is fitted to its box and hangs from the middle of the box's
// top edge; a calendar's texts keep the size asked for and stand on their
// baseline, and its engraved effect is drawn plain. The effects that fill a
// face fill it with the colour the label is drawn on.
void LabelTextDrawer(CDC* dc, const DateTimeText& t)
{
    if (t.text.IsEmpty() || t.font == nullptr)
        return;
    FontRecord font = *t.font;
    font.lf.lfWidth = 0;
    font.textColor = t.color;
    if (t.calendar && font.Effect == 14615)
        font.Effect = 14610;
    font.SetSize(std::max(1, t.size));
    const COLORREF background = dc->GetBkColor();
    const int rotation = ((t.rotation % 360) + 360) % 360;
    if (t.vertical && !t.calendar)
    {
        // Hung from the top edge's middle, a column written top to bottom
        // would stand half above its box and beside it, and be clipped
        // away: it is centred in its box instead. The box is upright along
        // the text; the painter wants the label's.
        const bool across = rotation == 90 || rotation == 270;
        const int halfWidth = (across ? t.box.Height() : t.box.Width()) / 2;
        const int halfHeight = (across ? t.box.Width() : t.box.Height()) / 2;
        const CRect rect(t.centre.x - halfWidth, t.centre.y - halfHeight, t.centre.x + halfWidth,
                         t.centre.y + halfHeight);
        textpainter::DrawFitted(dc, font, t.text, rect, rotation, true, true, t.flags, background);
        return;
    }
    constexpr int kCentreTop = 6;       // TA_CENTER | TA_TOP
    constexpr int kCentreBaseline = 30; // TA_CENTER | TA_BASELINE
    CTlString run(font);
    run.m_crBack = background;
    run.m_nTextAlign = t.calendar ? kCentreBaseline : kCentreTop;
    run.InsertText(0, t.text);
    run.SetRotation(rotation * 10);
    run.Measure();
    if (!t.calendar && t.box.Width() > 0 && t.box.Height() > 0)
        run.FitToBox(t.box.Width(), t.box.Height(), true);
    // A fitted text's ink spans its box: centred by its advance, a text
    // whose first and last glyphs stand apart from their cells unevenly
    // would lose a sliver of ink to the clip. It is centred by its ink.
    run.PlaceAligned(t.reference.x, t.reference.y, !t.calendar);
    run.Draw(dc, t.flags);
}
} // namespace

void CDateTimeFormat::SetClock(Clock clock)
{
    ClockSlot() = std::move(clock);
}

COleDateTime CDateTimeFormat::Now()
{
    return ClockSlot() ? ClockSlot()() : COleDateTime::GetCurrentTime();
}

void CDateTimeFormat::SetTextDrawer(TextDrawer drawer)
{
    DrawerSlot() = std::move(drawer);
}

COleDateTime CDateTimeFormat::ApplyOffset(const COleDateTime& value, int unit, int amount)
{
    if (value.GetStatus() != COleDateTime::valid)
        return value;
    switch (unit)
    {
    case kMinutes:
        return value + COleDateTimeSpan(amount / 1440.0);
    case kHours:
        return value + COleDateTimeSpan(amount / 24.0);
    case kDays:
        return value + COleDateTimeSpan(static_cast<double>(amount));
    case kWeeks:
        return value + COleDateTimeSpan(7.0 * amount);
    case kMonths:
    {
        const long long m = static_cast<long long>(value.GetMonth()) + amount;
        long long month, years;
        if (m < 1)
        {
            month = m % 12 + 12;
            years = (m - 12) / 12;
        }
        else
        {
            month = (m - 1) % 12 + 1;
            years = (m - 1) / 12;
        }
        const long long year = value.GetYear() + years;
        if (year < 100 || year > 9999)
        {
            COleDateTime invalid;
            invalid.SetStatus(COleDateTime::invalid);
            return invalid;
        }
        return InMonth(value, static_cast<int>(year), static_cast<int>(month));
    }
    default:
    {
        const long long sum = static_cast<long long>(value.GetYear()) + amount;
        const int year = sum < 1901 ? 1900 : (sum > 9998 ? 9999 : static_cast<int>(sum));
        return InMonth(value, year, value.GetMonth());
    }
    }
}

COleDateTime CDateTimeFormat::DateValue(const Settings& s)
{
    if (!s.clock)
        return COleDateTime(s.year, s.month, s.day, 0, 0, 0);
    const COleDateTime now = Now();
    return s.offsetFlag ? ApplyOffset(now, s.offsetUnit, s.offsetAmount) : now;
}

COleDateTime CDateTimeFormat::TimeValue(const Settings& s)
{
    if (!s.clock)
        return COleDateTime(1991, 3, 20, s.hour, s.minute, 0);
    const COleDateTime now = Now();
    // A time moves by hours or minutes only: any unit but hours counts
    // minutes (the record's default unit is days, which a time never
    // offers).
    if (!s.offsetFlag)
        return now;
    return ApplyOffset(now, s.offsetUnit == kHours ? kHours : kMinutes, s.offsetAmount);
}

CString CDateTimeFormat::EraYear(const COleDateTime& value)
{
    CString text;
    const int year = value.GetYear();
    for (const Era& era : kEras)
    {
        const COleDateTime start(era.year, era.month, era.day, 0, 0, 0);
        if (start <= value)
        {
            text.Format(era.format, year - era.year + 1);
            return text;
        }
    }
    text.Format("%d", year);
    return text;
}

CString CDateTimeFormat::ToKanjiNumerals(const CString& text)
{
    CString result;
    bool firstRun = true;
    int i = 0;
    const int length = text.GetLength();
    while (i < length)
    {
        if (!IsDigit(text[i]))
        {
            result += text[i++];
            continue;
        }
        int end = i;
        while (end < length && IsDigit(text[end]))
            ++end;
        if (firstRun)
        {
            for (int k = i; k < end; ++k)
                result += kKanjiDigits[text[k] - '0'];
            firstRun = false;
        }
        else
        {
            // A number of one or two digits; a leading zero is no tens.
            const int tens = end - i >= 2 ? text[end - 2] - '0' : 0;
            const int units = text[end - 1] - '0';
            if (tens > 1)
                result += kKanjiDigits[tens];
            if (tens > 0)
                result += kKanjiTen;
            if (units != 0 || tens == 0)
                result += kKanjiDigits[units];
        }
        i = end;
    }
    return result;
}

bool CDateTimeFormat::ToDoubleByteDigits(CString& text)
{
    CString result;
    bool changed = false;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const char c = text[i];
        if (IsDigit(c))
        {
            result += '\x82';
            result += static_cast<char>(0x4F + (c - '0'));
            changed = true;
        }
        else
        {
            result += c;
        }
    }
    text = result;
    return changed;
}

CString CDateTimeFormat::FormatDateString(const COleDateTime& value, int id)
{
    if (id == 13071 || id == 13072)
    {
        std::tm fields;
        if (value.GetStatus() != COleDateTime::valid || !value.GetAsTm(fields))
            return CString();
        return id == 13071 ? datetimelocale::ShortDate(fields) : datetimelocale::LongDate(fields);
    }
    CString resource = datetimestrings::Load(id);
    if (resource.IsEmpty())
        resource = datetimestrings::Load(13020);
    CString format = datetimestrings::FormatPart(resource);
    if (id == 13005 && value.GetStatus() == COleDateTime::valid)
        format.Replace("%w2", EraYear(value));
    CString text = value.Format(format);
    if (id >= 13002 && id <= 13004 && value.GetStatus() == COleDateTime::valid)
        text = ToKanjiNumerals(text);
    return text;
}

CString CDateTimeFormat::FormatTimeString(const COleDateTime& value, int id)
{
    if (id == 13119)
    {
        std::tm fields;
        if (value.GetStatus() != COleDateTime::valid || !value.GetAsTm(fields))
            return CString();
        return datetimelocale::TimeWithoutSeconds(fields);
    }
    CString resource = datetimestrings::Load(id);
    if (datetimestrings::FormatPart(resource).IsEmpty())
        resource = datetimestrings::Load(13130);
    CString text = value.Format(datetimestrings::FormatPart(resource));
    if (value.GetStatus() != COleDateTime::valid)
        return text;
    if (id == 13120 && text.GetLength() >= 2)
        text = datetimestrings::Load(text[0] == 'A' ? 13190 : 13191) + text.Mid(2);
    if (id == 13130 && value.Format("%p").IsEmpty())
        text += datetimestrings::Load(value.GetHour() < 12 ? 13190 : 13191);
    return text;
}

CRect CDateTimeFormat::TurnRect(const RECT& rect, int rotation, bool direction)
{
    if (rotation == 0)
        return CRect(rect);
    const double cx = (rect.left + rect.right) * 0.5;
    const double cy = (rect.top + rect.bottom) * 0.5;
    const double r = std::hypot(cx - rect.left, cy - rect.top);
    const int angle = direction ? rotation : 360 - rotation;
    double theta = std::atan2(cy - rect.top, cx - rect.left) + angle * kPi * kDegree;
    const POINT first{static_cast<int>(std::cos(theta) * r + cx),
                      static_cast<int>(std::sin(theta) * r + cy)};
    theta += 3.1415927410125732;
    const POINT second{static_cast<int>(std::cos(theta) * r + cx),
                       static_cast<int>(std::sin(theta) * r + cy)};
    return CRect(std::min(first.x, second.x), std::min(first.y, second.y),
                 std::max(first.x, second.x), std::max(first.y, second.y));
}

POINT CDateTimeFormat::TurnPoint(POINT point, const RECT& rect, int rotation, bool direction)
{
    const double cx = (rect.left + rect.right) * 0.5;
    const double cy = (rect.top + rect.bottom) * 0.5;
    const int angle = direction ? rotation : 360 - rotation;
    const double a = angle * kPi * kDegree;
    const double dx = point.x - cx;
    const double dy = point.y - cy;
    return {static_cast<int>(std::lround(cx + dx * std::cos(a) - dy * std::sin(a))),
            static_cast<int>(std::lround(cy + dx * std::sin(a) + dy * std::cos(a)))};
}

bool CDateTimeFormat::HoldsDoubleByteText(const Settings& s, const CString& text)
{
    // Any other text is in the server's code page: on a double-byte one it
    // holds the code page's characters (a locale's date marks, say).
    if (facelists::IsMultiByteCodePage())
    {
        const std::string_view bytes(text.GetString(), static_cast<size_t>(text.GetLength()));
        for (size_t i = 0; i < bytes.size(); i += AnsiCodePage::CharLength(bytes, i))
            if (AnsiCodePage::CharLength(bytes, i) == 2)
                return true;
        return false;
    }
    const bool shiftJis = s.kind == 0 && s.formatId >= 13002 && s.formatId <= 13005;
    if (!shiftJis)
        return false;
    for (int i = 0; i + 1 < text.GetLength(); ++i)
    {
        const auto lead = static_cast<BYTE>(text[i]);
        const auto trail = static_cast<BYTE>(text[i + 1]);
        const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        if (isLead && trail >= 0x40 && trail <= 0xFC && trail != 0x7F)
            return true;
    }
    return false;
}

FontRecord CDateTimeFormat::FontForText(const Settings& s, const FontRecord& font,
                                        const CString& text)
{
    FontRecord chosen = font;
    if (chosen.IsMultiByte() || !HoldsDoubleByteText(s, text))
        return chosen;
    // On a double-byte code page its multi-byte face, as a new text takes:
    // the Unicode face's stand-in here has no kanji and would draw boxes.
    if (const FontRecord& multiByte = CFontObj::GetMultiByteDefault();
        facelists::IsMultiByteCodePage() && multiByte.IsMultiByte())
    {
        chosen.CopyFace(multiByte);
        chosen.lf.lfWeight = font.lf.lfWeight;
        chosen.lf.lfItalic = font.lf.lfItalic;
        chosen.flags = (chosen.flags & ~DWORD{3}) | font.GetStyleBits();
        return chosen;
    }
    chosen.SelectUnicodeFontFallback();
    // The fallback's default character set reads the bytes in the ANSI code
    // page, Windows-1252 here: the kanji would come out as Latin letters.
    chosen.lf.lfCharSet = 128;
    return chosen;
}

void CDateTimeFormat::DrawText(const Settings& s, CDC* dc, const FontRecord& font, const RECT& rect,
                               CString text, UINT flags)
{
    const CRect box = TurnRect(rect, s.textRotation, false);
    const FontRecord drawn = FontForText(s, font, text);
    DateTimeText t;
    t.font = &drawn;
    t.box = box;
    t.rotation = s.textRotation;
    t.size = box.Height();
    t.vertical = s.vertical != 0;
    if (t.vertical && t.size != 0 && !text.IsEmpty())
        t.size /= text.GetLength();
    t.color = drawn.textColor;
    t.flags = flags;
    const POINT top{box.left + box.Width() / 2, box.top};
    t.reference = TurnPoint(top, box, s.textRotation, true);
    t.centre = CRect(rect).CenterPoint();
    // A Shift-JIS font writes its digits double-byte (the code page 932
    // forms ToDoubleByteDigits makes, so no other multi-byte set).
    if (drawn.GetCharsetClass() == 2)
        ToDoubleByteDigits(text);
    t.text = text;

    const CRect clip = TurnRect(box, s.textRotation, true);
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&clip);
    if (DrawerSlot())
        DrawerSlot()(dc, t);
    else
        LabelTextDrawer(dc, t);
    dc->RestoreDC(saved);
}

void CDateTimeFormat::FormatDate(const Settings& s, CDC* dc, const FontRecord& font,
                                 const RECT& rect, UINT flags)
{
    DrawText(s, dc, font, rect, FormatDateString(DateValue(s), s.formatId), flags);
}

void CDateTimeFormat::FormatTime(const Settings& s, CDC* dc, const FontRecord& font,
                                 const RECT& rect, UINT flags)
{
    DrawText(s, dc, font, rect, FormatTimeString(TimeValue(s), s.formatId), flags);
}

void CDateTimeFormat::DrawCalendar(const Settings& s, CDC* dc, const FontRecord& font,
                                   const RECT& rect, int monthIndex, UINT flags)
{
    const COleDateTime base = s.clock ? Now() : COleDateTime(s.year, s.month, 1, 0, 0, 0);
    if (base.GetStatus() != COleDateTime::valid)
        return;
    const COleDateTime first =
        ApplyOffset(COleDateTime(base.GetYear(), base.GetMonth(), 1, 0, 0, 0), kMonths, monthIndex);
    if (first.GetStatus() != COleDateTime::valid)
        return;
    const CRect box = CRect(rect);
    // A heading row, the weekday row and six weeks, seven columns.
    constexpr int kRows = 8;
    const int cellW = box.Width() / 7;
    const int cellH = box.Height() / kRows;
    if (cellW <= 0 || cellH <= 0)
        return;

    DateTimeText t;
    t.font = &font;
    t.rotation = s.textRotation;
    t.calendar = true;
    t.flags = flags;
    t.size = cellH * 4 / 5;
    const auto put = [&](const CString& text, const CRect& cell, COLORREF color)
    {
        t.text = text;
        t.box = cell;
        t.color = color;
        const POINT baseline{cell.left + cell.Width() / 2, cell.bottom - cellH / 5};
        t.reference = TurnPoint(baseline, box, s.textRotation, true);
        t.centre = TurnPoint(cell.CenterPoint(), box, s.textRotation, true);
        if (DrawerSlot())
            DrawerSlot()(dc, t);
        else
            LabelTextDrawer(dc, t);
    };

    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&rect);
    const bool formats = s.formatId >= 13140 && s.formatId <= 13149;
    CString heading = datetimestrings::FormatPart(datetimestrings::Load(s.formatId));
    if (heading.IsEmpty())
        heading = "%B %Y";
    put(first.Format(heading), CRect(box.left, box.top, box.left + 7 * cellW, box.top + cellH),
        font.textColor);
    for (int column = 0; column < 7; ++column)
    {
        const CRect cell(box.left + column * cellW, box.top + cellH,
                         box.left + (column + 1) * cellW, box.top + 2 * cellH);
        put(datetimestrings::Load((formats ? 13101 : 13111) + column % 7), cell, font.textColor);
    }
    const int startColumn = first.GetDayOfWeek() - 1;
    const int days = DaysInMonth(first.GetYear(), first.GetMonth());
    CPen arcPen(PS_SOLID, 1, static_cast<COLORREF>(s.firstCalendarWord));
    CPen* oldPen = dc->SelectObject(&arcPen);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    for (int day = 1; day <= days; ++day)
    {
        const int slot = startColumn + day - 1;
        const int column = slot % 7;
        const int row = 2 + slot / 7;
        const CRect cell(box.left + column * cellW, box.top + row * cellH,
                         box.left + (column + 1) * cellW, box.top + (row + 1) * cellH);
        const bool marked = s.dayMarks[day - 1] != 0 || s.weekdayMarks[column] != 0;
        CString number;
        number.Format("%d", day);
        put(number, cell,
            marked ? static_cast<COLORREF>(s.firstCalendarWord)
                   : static_cast<COLORREF>(s.secondCalendarWord));
        if (marked)
            dc->Ellipse(&cell);
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->RestoreDC(saved);
}
