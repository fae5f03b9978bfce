#pragma once
// A date, a time or a month calendar, either fixed or taken from the clock
// when the label is drawn (optionally moved by an offset).

#include "base/Size.h"
#include "objects/FontObj.h"

#include <array>

class CDateTimeObj : public CFontObj
{
    DECLARE_SERIAL(CDateTimeObj)

public:
    static constexpr DWORD kRecordVersion = 289;

    // The setting record, also copied whole between objects.
    struct Settings
    {
        int kind = 0;
        int formatId = 0;
        int clock = 0;
        int vertical = 0;
        int year = 0;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int reserved = 0;
        int firstCalendarWord = 255;
        int secondCalendarWord = 255;
        int calendarWord = 0;
        std::array<int, 31> dayMarks{};
        std::array<int, 7> weekdayMarks{};
        int offsetFlag = 0;
        int offsetUnit = 13262;
        int offsetAmount = 10;
        int textRotation = 0;
        int monthCount = 1;
        int calendarFlag = 0;
        int calendarLayout = 1;
    };

    CDateTimeObj();

    void Serialize(CArchive& ar) override;
    CString GetTypeName() const override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x12C; }
    BOOL CopyAttributes(const CTlObj* from, UINT mask) override;
    void Draw(CDC* dc, UINT flags) override;
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    // The export's context word carries its options: bit 0x100 asks for the
    // generic date and time formats.
    static constexpr UINT kGenericFormats = 0x100;
    BOOL WriteIni(BOOL enabled, LPCSTR file, LPCSTR section, IniExportContext& context) override;
    // A date, time or calendar record of an older flat label file.
    int ImportRecord(CFile* file, int version, const BYTE* header) override;
    // The quoted "Text" value of the INI description.
    CString DescriptionText(UINT options) const;
    // Columns and rows of a calendar's months.
    CSize CalendarGrid() const;
    // The months a calendar shows: its count, held to what a label can show.
    int CalendarMonths() const;

    Settings m_settings;

private:
    // Formats 13000-13009, 13120-13129 and 13140-13149 want a font that can
    // show double-byte text.
    bool HasDoubleByteFormat() const;
    FontRecord DrawingFont() const;
    void DrawCalendars(CDC* dc, const FontRecord& font, const CRect& rect, UINT flags);
};
