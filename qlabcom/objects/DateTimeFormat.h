#pragma once
// Turns the date/time setting record into the text a label prints: the
// value (fixed, or the clock's moved by an offset), the format picked by its
// string id, the era year token "%w2", kanji numerals and double-byte
// digits; and draws that text, or a month calendar, in the object's box.

#include "base/OleDateTime.h"
#include "base/Rect.h"
#include "base/String.h"
#include "objects/DateTimeObj.h"
#include "objects/FontRecord.h"

#include <functional>

class CDC;

// What the text layer is asked to draw for a date, time or calendar.
struct DateTimeText
{
    CString text;
    const FontRecord* font = nullptr;
    // The upright box the text fits, its reference point (centre of the
    // top edge, turned with the text) and the text's angle in degrees.
    CRect box;
    POINT reference{0, 0};
    // The box's centre on the label (turned with the text).
    POINT centre{0, 0};
    int rotation = 0;
    int size = 0;
    bool vertical = false;
    // Calendar texts sit on their baseline and are not fitted.
    bool calendar = false;
    COLORREF color = 0;
    UINT flags = 0;
};

class CDateTimeFormat
{
public:
    using Settings = CDateTimeObj::Settings;
    using Clock = std::function<COleDateTime()>;
    using TextDrawer = std::function<void(CDC*, const DateTimeText&)>;

    // The clock that clock-driven values read; null restores the system's.
    static void SetClock(Clock clock);
    static COleDateTime Now();
    // Where the texts go; null restores the drawing through the label text
    // layer.
    static void SetTextDrawer(TextDrawer drawer);

    static COleDateTime DateValue(const Settings& settings);
    static COleDateTime TimeValue(const Settings& settings);
    // Moves a value by an amount of an offset unit, each unit as itself; a
    // month or year that lacks the day lands on the month's last day.
    static COleDateTime ApplyOffset(const COleDateTime& value, int unit, int amount);

    static CString FormatDateString(const COleDateTime& value, int id);
    static CString FormatTimeString(const COleDateTime& value, int id);
    // The era year of "%w2" (code page 932).
    static CString EraYear(const COleDateTime& value);
    // The first run of digits digit by digit, later runs as numbers of
    // one or two digits with the numeral for ten.
    static CString ToKanjiNumerals(const CString& text);
    // Every ASCII digit as its double-byte form; whether anything changed.
    static bool ToDoubleByteDigits(CString& text);

    // Whether a formatted text holds double-byte characters: the kanji and
    // era formats write Shift-JIS whatever the ANSI code page; any other
    // text is in the ANSI code page, which has them only when it is a
    // double-byte one (932: a locale's year and month marks, say).
    static bool HoldsDoubleByteText(const Settings& settings, const CString& text);
    // The font a date or time text is drawn in: one that cannot show
    // double-byte text gets the Unicode face when the text holds any.
    static FontRecord FontForText(const Settings& settings, const FontRecord& font,
                                  const CString& text);

    // The rectangle turned about its centre by the text rotation (direction
    // set) or by 360 minus it (direction clear).
    static CRect TurnRect(const RECT& rect, int rotation, bool direction);
    static POINT TurnPoint(POINT point, const RECT& rect, int rotation, bool direction);

    static void FormatDate(const Settings& settings, CDC* dc, const FontRecord& font,
                           const RECT& rect, UINT flags);
    static void FormatTime(const Settings& settings, CDC* dc, const FontRecord& font,
                           const RECT& rect, UINT flags);
    // One month of the calendar: `monthIndex` months after the record's.
    static void DrawCalendar(const Settings& settings, CDC* dc, const FontRecord& font,
                             const RECT& rect, int monthIndex, UINT flags);

    // Offset units.
    static constexpr int kMinutes = 13260;
    static constexpr int kHours = 13261;
    static constexpr int kDays = 13262;
    static constexpr int kWeeks = 13263;
    static constexpr int kMonths = 13264;
    static constexpr int kYears = 13265;

private:
    static void DrawText(const Settings& settings, CDC* dc, const FontRecord& font,
                         const RECT& rect, CString text, UINT flags);
};
