/*
 * Keeps the settings of a date, time or calendar label object, stores and loads them through the
 * archive, and draws them by kind: 0 is formatted as a date, 1 as a time, and 2 as one or more
 * month calendars laid out in a grid. Loading reads later fields only from records whose version
 * has them, and renumbers the format ids of records up to version 288. DrawingFont swaps in the
 * multi-byte default face for the double-byte formats. DescriptionText and WriteIni turn the
 * settings into INI keys for export, writing clock-driven values as a {{Date,...}} or {{Time,...}}
 * token and fixed values as text.
 */
#include "objects/DateTimeObj.h"
#include "objects/ObjectStrings.h"

#include "base/Archive.h"
#include "objects/DateTimeFormat.h"
#include "objects/DateTimeStrings.h"
#include "objects/RecordIo.h"
#include "registry/Profile.h"

#include <algorithm>
#include <climits>

#include <ctime>

IMPLEMENT_SERIAL(CDateTimeObj, CFontObj, VERSIONABLE_SCHEMA | 1)

CDateTimeObj::CDateTimeObj()
{
    // The new object starts at the current local date and time to the minute; tm_year counts from
    // 1900 and tm_mon from 0, hence the additions.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_settings.year = local.tm_year + 1900;
    m_settings.month = local.tm_mon + 1;
    m_settings.day = local.tm_mday;
    m_settings.hour = local.tm_hour;
    m_settings.minute = local.tm_min;
    m_font.Underline = 0;
    m_font.Strikeout = 0;
}

BOOL CDateTimeObj::CopyAttributes(const CTlObj* from, UINT mask)
{
    // The base copies its own attributes under the mask first. The settings are copied whole only
    // when the source is also a date-time object, and the base's result is returned either way.
    const BOOL result = CFontObj::CopyAttributes(from, mask);
    if (const auto* other = dynamic_cast<const CDateTimeObj*>(from))
        m_settings = other->m_settings;
    return result;
}

void CDateTimeObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    if (ar.IsLoading())
    {
        const UINT schema = ar.GetObjectSchema();
        // A schema of -1 is let through; otherwise only schemas 0 and 1 load, and anything newer
        // stops the load in ThrowBadSchema.
        if (schema != static_cast<UINT>(-1) && schema > 1)
            ThrowBadSchema(ar);
    }
    CFontObj::Serialize(ar);
    Settings& s = m_settings;
    if (ar.IsStoring())
    {
        // Fields are stored in the order the load branch reads them, led by kRecordVersion (289),
        // so a record written here passes every version test below; reserved and textRotation are
        // not stored.
        ar << kRecordVersion << s.kind << s.formatId << s.clock << s.vertical << s.month << s.year
           << s.calendarWord << s.firstCalendarWord << s.secondCalendarWord;
        for (int mark : s.weekdayMarks)
            ar << mark;
        for (int mark : s.dayMarks)
            ar << mark;
        ar << s.monthCount << s.calendarLayout << s.calendarFlag;
        ar << s.day << s.hour << s.minute << s.offsetFlag << s.offsetUnit << s.offsetAmount;
        // A zero length closes the record; a load of version 16 or later reads it with
        // LoadCheckedLength and skips that many bytes.
        ar << DWORD{0};
        return;
    }
    // Fields that an older version lacks keep whatever m_settings already held.
    const DWORD version = LoadDword(ar);
    s.kind = LoadInt(ar);
    s.formatId = LoadInt(ar);
    s.clock = LoadInt(ar);
    s.vertical = LoadInt(ar);
    s.month = LoadInt(ar);
    s.year = LoadInt(ar);
    s.calendarWord = LoadInt(ar);
    s.firstCalendarWord = LoadInt(ar);
    s.secondCalendarWord = LoadInt(ar);
    for (int& mark : s.weekdayMarks)
        mark = LoadInt(ar);
    for (int& mark : s.dayMarks)
        mark = LoadInt(ar);
    if (version >= 16)
    {
        s.monthCount = LoadInt(ar);
        s.calendarLayout = LoadInt(ar);
        s.calendarFlag = LoadInt(ar);
    }
    if (version >= 288)
    {
        s.day = LoadInt(ar);
        s.hour = LoadInt(ar);
        s.minute = LoadInt(ar);
        s.offsetFlag = LoadInt(ar);
        s.offsetUnit = LoadInt(ar);
        s.offsetAmount = LoadInt(ar);
    }
    if (version >= 16)
        Skip(ar, LoadCheckedLength(ar));
    // Format ids of older records follow an older numbering; a damaged id
    // at the ends of the range stays within it.
    if (version <= 288)
    {
        // The arithmetic is done in long long so a shift cannot overflow before the clamp. Dates
        // with ids from 13005 move up by 15, so 13005 becomes 13020. Times with ids from 13132
        // drop by 2 and lower ones by 10, so 13130 becomes 13120. Any other kind with an id from
        // 13142 moves up by 8, so 13142 becomes 13150.
        long long id = s.formatId;
        if (s.kind == 0)
        {
            if (id >= 13005)
                id += 15;
        }
        else if (s.kind == 1)
        {
            id -= (id >= 13132) ? 2 : 10;
        }
        else if (id >= 13142)
        {
            id += 8;
        }
        s.formatId = static_cast<int>(std::clamp<long long>(id, INT_MIN, INT_MAX));
    }
}

bool CDateTimeObj::HasDoubleByteFormat() const
{
    const int id = m_settings.formatId;
    return (id >= 13000 && id <= 13009) || (id >= 13120 && id <= 13129) ||
           (id >= 13140 && id <= 13149);
}

FontRecord CDateTimeObj::DrawingFont() const
{
    // The Japanese formats take the multi-byte face where the ANSI code page
    // is double-byte; on Windows-1252 the object's own face stays.
    if (!HasDoubleByteFormat() || m_font.IsMultiByte() || !IsMultiByteSystem() ||
        !m_multiByteDefault.IsMultiByte())
        return m_font;
    // Only the face comes from m_multiByteDefault. Weight, italic and the low two style bits of
    // flags are taken back from the object's own font, so bold and italic survive the swap.
    FontRecord font = m_font;
    font.CopyFace(m_multiByteDefault);
    font.lf.lfWeight = m_font.lf.lfWeight;
    font.lf.lfItalic = m_font.lf.lfItalic;
    font.flags = (font.flags & ~DWORD{3}) | m_font.GetStyleBits();
    return font;
}

void CDateTimeObj::Draw(CDC* dc, UINT flags)
{
    // The formatters get the settings rather than the object, so the current rotation is copied
    // into them before each draw.
    m_settings.textRotation = m_nRotation;
    const FontRecord font = DrawingFont();
    const CRect rect = GetNormalRect();
    switch (m_settings.kind)
    {
    case 0:
        CDateTimeFormat::FormatDate(m_settings, dc, font, rect, flags);
        break;
    case 1:
        CDateTimeFormat::FormatTime(m_settings, dc, font, rect, flags);
        break;
    case 2:
        DrawCalendars(dc, font, rect, flags);
        break;
    }
    // The base draws its own part after the kind-specific drawing; an unknown kind draws nothing
    // of its own.
    CTlObj::Draw(dc, flags);
}

int CDateTimeObj::CalendarMonths() const
{
    // A damaged record can hold any count; no label shows more than a few
    // years of months, and the grid's arithmetic must stay in range.
    constexpr int kMostMonths = 120;
    return std::clamp(m_settings.monthCount, 1, kMostMonths);
}

CSize CDateTimeObj::CalendarGrid() const
{
    // Only odd format ids lay out several months; even ids get one cell. Layouts 1-3 give that
    // many columns and enough rows for n months, layouts 4-6 give layout-3 rows and enough
    // columns. For example, 7 months in layout 2 make 2 columns by 4 rows, and in layout 5 they
    // make 4 by 2. Any other layout stays 1 by 1.
    const int n = CalendarMonths();
    const int layout = m_settings.calendarLayout;
    CSize grid(1, 1);
    if (!(m_settings.formatId & 1))
        return grid;
    if (layout >= 1 && layout <= 3)
        grid = CSize(layout, (n + layout - 1) / layout);
    else if (layout >= 4 && layout <= 6)
        grid = CSize((n + (layout - 3) - 1) / (layout - 3), layout - 3);
    // When the rotation is not a multiple of 90, columns and rows trade places.
    if (m_nRotation % 90 != 0)
        std::swap(grid.cx, grid.cy);
    return grid;
}

void CDateTimeObj::DrawCalendars(CDC* dc, const FontRecord& font, const CRect& rect, UINT flags)
{
    const CSize grid = CalendarGrid();
    // Both grid sides are at least 1, because CalendarMonths is at least 1, so these divisions
    // never divide by zero. Pixels left over from the integer share stay empty at the right and
    // bottom.
    const int cellW = rect.Width() / grid.cx;
    const int cellH = rect.Height() / grid.cy;
    const int months = (m_settings.formatId & 1) ? CalendarMonths() : 1;
    // The loop stops at the month count, so 7 months on a 2 by 4 grid leave the eighth cell blank.
    // Each month's position i goes to DrawCalendar.
    for (int i = 0; i < months && i < grid.cx * grid.cy; ++i)
    {
        const int column = i % grid.cx;
        const int row = i / grid.cx;
        const CRect cell(rect.left + column * cellW, rect.top + row * cellH,
                         rect.left + (column + 1) * cellW, rect.top + (row + 1) * cellH);
        CDateTimeFormat::DrawCalendar(m_settings, dc, font, cell, i, flags);
    }
}

int CDateTimeObj::QueryState(int code, int arg, void* out)
{
    // Code 30 answers 0 when arg has 2 set, for calendars, or when arg has 1 set and the value is
    // fixed rather than clock-driven; otherwise it answers 1.
    if (code == 30)
        return ((arg & 2) || m_settings.kind == 2 || ((arg & 1) && !m_settings.clock)) ? 0 : 1;
    if (code == 34)
        return 1;
    return CFontObj::QueryState(code, arg, out);
}

namespace
{
CString EscapeForDescription(CString text)
{
    CFontObj::EscapeDescriptorText(text);
    return text;
}

CString OffsetSuffix(const CDateTimeObj::Settings& s, bool generic)
{
    // No suffix is written without an offset. Any unit other than the five named ones writes ",d".
    if (!s.offsetFlag)
        return CString();
    const char* letter = ",d";
    switch (s.offsetUnit)
    {
    case CDateTimeFormat::kMinutes:
        letter = ",M";
        break;
    case CDateTimeFormat::kHours:
        letter = ",H";
        break;
    case CDateTimeFormat::kWeeks:
        letter = ",w";
        break;
    case CDateTimeFormat::kMonths:
        letter = ",m";
        break;
    case CDateTimeFormat::kYears:
        letter = ",Y";
        break;
    }
    CString suffix;
    // Outside generic mode a negative amount is written as 0. A 3-hour offset gives ",H3", and a
    // -2 week offset gives ",w0" unless generic, when it gives ",w-2".
    suffix.Format("%s%d", letter, (!generic && s.offsetAmount < 0) ? 0 : s.offsetAmount);
    return suffix;
}
} // namespace

CString CDateTimeObj::DescriptionText(UINT options) const
{
    const Settings& s = m_settings;
    const bool generic = (options & kGenericFormats) != 0;
    CString value;
    if (s.kind != 2 && s.clock)
    {
        // Date ids 13000, 13002 and 13003 become 13020, and 13001, 13004 and 13005 become 13021;
        // when generic, all six become 13000. Time ids 13120 and 13121 move by 10 to 13130 and
        // 13131. Only the part of the string after its line feed goes into the token.
        int id = s.formatId;
        const char* token = "Date";
        if (s.kind == 0)
        {
            if (id == 13000 || id == 13002 || id == 13003)
                id = generic ? 13000 : 13020;
            else if (id == 13001 || id == 13004 || id == 13005)
                id = generic ? 13000 : 13021;
        }
        else
        {
            token = "Time";
            if (id == 13120 || id == 13121)
                id += 10;
        }
        const CString resource = datetimestrings::Load(id);
        if (!resource.IsEmpty())
            value.Format("{{%s,%s%s}}", token,
                         EscapeForDescription(datetimestrings::FormatPart(resource)).GetString(),
                         OffsetSuffix(s, generic).GetString());
    }
    else if (s.kind != 2)
    {
        // A fixed value is rebuilt from the stored fields with zero seconds and formatted by the
        // same format id.
        const COleDateTime fixed(s.year, s.month, s.day, s.hour, s.minute, 0);
        value = s.kind == 0 ? CDateTimeFormat::FormatDateString(fixed, s.formatId)
                            : CDateTimeFormat::FormatTimeString(fixed, s.formatId);
        // Double-byte fonts write double-byte digits.
        constexpr BYTE kShiftJisCharset = 128;
        if (m_font.lf.lfCharSet == kShiftJisCharset)
            CDateTimeFormat::ToDoubleByteDigits(value);
        value = EscapeForDescription(value);
    }
    // Calendars, and clock formats whose id has no string, come out as an empty quoted value.
    return "\"" + value + "\"";
}

BOOL CDateTimeObj::WriteIni(BOOL enabled, LPCSTR file, LPCSTR section, IniExportContext& context)
{
    if (!CFontObj::WriteIni(enabled, file, section, context))
        return FALSE;
    const auto write = [&](const char* key, const CString& value)
    { return WritePrivateProfileString(section, key, value.GetString(), file) != 0; };
    CString font;
    // The Font value holds the face, the vertical setting, bold and italic as 0 or 1, two zero
    // fields, the size and the effect index.
    font.Format("%s,%d,%d,%d,%d,%d,%d,%d", m_font.lf.lfFaceName, m_settings.vertical,
                m_font.IsBold() ? 1 : 0, m_font.IsItalic() ? 1 : 0, 0, 0, m_font.Size,
                m_font.GetEffectIndex());
    CString rotation;
    rotation.Format("%d", m_nRotation);
    // The && chain stops at the first write that fails and leaves the later keys unwritten.
    // context.pageValue is used as the option bits, so its 0x100 bit chooses the generic formats.
    return write("Text", DescriptionText(static_cast<UINT>(context.pageValue))) &&
                   write("Font", font) && write("Alignment", "") && write("TextControl", "") &&
                   write("CharInterval", "") && write("LineInterval", "") &&
                   write("Rotate", rotation)
               ? TRUE
               : FALSE;
}

CString CDateTimeObj::GetTypeName() const
{
    using namespace objectstrings;
    // Kind 2 is named as a calendar, and every other kind as a date-time object.
    return LoadAfterLineFeed(m_settings.kind == 2 ? kCalendar : kDateTime);
}
