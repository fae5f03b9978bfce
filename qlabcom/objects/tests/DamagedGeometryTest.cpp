// A damaged label file can hold any 32-bit rectangle and pen width. Every
// object class reads such a record, holding what it read to a label's
// reach, and draws it (plain, framed and with its merge mark) without its
// integer geometry running over (the sanitizer run checks that the
// arithmetic stays defined, as it did not before the values were held) and
// without a font size the font layers cannot hold.

#include "base/Archive.h"
#include "base/ArchiveException.h"
#include "base/MemFile.h"
#include "gdi/ImageDC.h"
#include "objects/ClipartObj.h"
#include "objects/DateTimeObj.h"
#include "objects/RecordIo.h"
#include "objects/TableCell.h"
#include "objects/TableObj.h"
#include "objects/TextObj.h"
#include "objects/TlObj.h"
#include "objects/TlObjList.h"
#include "objects/tests/ObjectRecord.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
constexpr RECT kDamagedRects[] = {
    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
    {INT_MAX - 5, 10, INT_MAX, 40},
    {-2000000000, -2000000000, 2000000000, 2000000000},
    {10, 10, 50, 50},
};
constexpr LPCSTR kDrawnClasses[] = {
    "CTlObj",     "CFontObj",    "CTextObj",    "CDateTimeObj", "CArtObj",   "CArrangeObj",
    "CRectObj",   "CSineObj",    "CPolyObj",    "CGrpObj",      "CTableObj", "CImageObj",
    "CBitmapObj", "CClipartObj", "CMontageObj", "CPictObj",     "CBcdObj",   "CBkgrObj",
    "CFrameObj",  "CSymbolObj",  "CTlOleObj"};
constexpr LONG kDamagedPenWidths[] = {INT_MAX, INT_MIN};

// The object's own record with its rectangle and pen width (the first
// fields of every record) replaced.
std::vector<BYTE> DamagedRecord(CTlObj& object, const RECT& rect, LONG penWidth)
{
    std::vector<BYTE> bytes = RecordOf(object);
    const LONG fields[] = {rect.left, rect.top, rect.right, rect.bottom};
    std::memcpy(bytes.data(), fields, sizeof fields);
    // After the rectangle: the kind (two bytes), then the pen's style and
    // its width twice.
    std::memcpy(bytes.data() + 22, &penWidth, sizeof penWidth);
    std::memcpy(bytes.data() + 26, &penWidth, sizeof penWidth);
    return bytes;
}

// Collects what the font layers warn of while it lives: a size beyond what
// Pango and FreeType hold made them warn (and draw nothing) for each glyph.
// Pango logs both through GLib's structured log, whose writer a process can
// set only once, so one writer hands messages to the collector alive.
class FontWarnings
{
public:
    FontWarnings()
    {
        static std::once_flag installed;
        std::call_once(installed,
                       [] { g_log_set_writer_func(&FontWarnings::Write, nullptr, nullptr); });
        s_active = this;
    }
    ~FontWarnings() { s_active = nullptr; }
    FontWarnings(const FontWarnings&) = delete;
    FontWarnings& operator=(const FontWarnings&) = delete;

    std::vector<std::string> m_messages;

private:
    static GLogWriterOutput Write(GLogLevelFlags level, const GLogField* fields, gsize count,
                                  gpointer data)
    {
        std::string domain;
        std::string message;
        for (gsize i = 0; i < count; ++i)
        {
            const auto* value = static_cast<const char*>(fields[i].value);
            if (fields[i].length >= 0 || value == nullptr)
                continue;
            if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0)
                domain = value;
            else if (std::strcmp(fields[i].key, "MESSAGE") == 0)
                message = value;
        }
        constexpr int kWarnings = G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING;
        if (s_active != nullptr && domain == "Pango" && (level & kWarnings) != 0)
        {
            s_active->m_messages.push_back(message);
            return G_LOG_WRITER_HANDLED;
        }
        return g_log_writer_default(level, fields, count, data);
    }
    static inline FontWarnings* s_active = nullptr;
};

bool ReadDamaged(CTlObj& object, std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try
    {
        object.Serialize(ar);
        return true;
    }
    catch (const CException&)
    {
        return false;
    }
}
} // namespace

TEST(DamagedGeometry, EveryObjectDrawsAnyStoredRectangleAndPen)
{
    EnsureLabelObjectClasses();
    FontWarnings warnings;
    int drawn = 0;
    for (LPCSTR name : kDrawnClasses)
    {
        CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
        ASSERT_NE(runtimeClass, nullptr) << name;
        std::unique_ptr<CObject> created(runtimeClass->CreateObject());
        auto* sample = dynamic_cast<CTlObj*>(created.get());
        ASSERT_NE(sample, nullptr) << name;
        sample->m_rect = CRect(10, 10, 50, 50);
        // A clip art draws its symbol, not the empty entry's box.
        if (auto* clipart = dynamic_cast<CClipartObj*>(sample))
            clipart->m_strFileName = "Clip,STAR,1";
        for (const RECT& rect : kDamagedRects)
        {
            for (LONG penWidth : kDamagedPenWidths)
            {
                std::vector<BYTE> bytes = DamagedRecord(*sample, rect, penWidth);
                std::unique_ptr<CObject> again(runtimeClass->CreateObject());
                auto* object = static_cast<CTlObj*>(again.get());
                if (!ReadDamaged(*object, bytes))
                    continue;
                // Held to the largest coordinate a record keeps.
                const RECT& read = object->m_rect;
                for (LONG value :
                     {read.left, read.top, read.right, read.bottom, object->m_logpen.lopnWidth.x})
                    EXPECT_LE(std::labs(value), labelrecord::kLargestCoordinate) << name;
                for (UINT flags : {0u, 1u | 8u})
                {
                    CImageDC image(64, 64, RGB(255, 255, 255));
                    object->Draw(&image, flags);
                    image.Flush();
                }
                ++drawn;
            }
        }
    }
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(warnings.m_messages.empty())
        << warnings.m_messages.size() << " warnings, the first: " << warnings.m_messages.front();
}

namespace
{
// The length of the font object's part of a record, where the text's and
// the date's own fields start.
size_t FontPartLength(CFontObj& object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.CFontObj::Serialize(ar);
        ar.Close();
    }
    return file.GetLength();
}
} // namespace

// A text record whose stored character count disagrees with its runs: the
// runs hold, so that setting the text replaces all of it (a count of 0 made
// the new text go in before the old one).
TEST(DamagedRecord, ATextWhoseCountDisagreesWithItsRunsIsReplacedWhole)
{
    CTextObj text;
    text.m_rect = CRect(0, 0, 4000, 1000);
    text.m_logpen.lopnStyle = 5;
    ASSERT_TRUE(text.SetPlainText("OLD"));
    const std::vector<BYTE> record = RecordOf(text);
    // After the font part: the record version (two bytes), two words, then
    // vertical, reserved, alignment, vertical alignment and caret before
    // the count.
    const size_t countAt = FontPartLength(text) + 2 + 7 * 4;
    for (int count : {0, 1, 2, 4, 1000, INT_MIN})
    {
        std::vector<BYTE> bytes = record;
        std::memcpy(bytes.data() + countAt, &count, sizeof count);
        CTextObj again;
        ASSERT_TRUE(ReadDamaged(again, bytes)) << count;
        EXPECT_EQ(again.m_nCharCount, 3) << count;
        again.SetText("NEW");
        EXPECT_STREQ(again.GetText().GetString(), "NEW") << count;
    }
}

// A calendar record can hold any month count; its grid stays a grid a
// label holds, and it draws.
TEST(DamagedRecord, ACalendarsMonthCountCannotRunItsGridOver)
{
    CDateTimeObj calendar;
    calendar.m_rect = CRect(0, 0, 1400, 1400);
    calendar.m_settings.kind = 2;
    calendar.m_settings.formatId = 13141;
    const std::vector<BYTE> record = RecordOf(calendar);
    // After the font part: version, nine words, 7 + 31 marks.
    const size_t countAt = FontPartLength(calendar) + 4 + 9 * 4 + 38 * 4;
    const size_t layoutAt = countAt + 4;
    for (int count : {INT_MAX, INT_MAX - 1, INT_MIN, -1})
        for (int layout : {2, 3, 5, 6})
        {
            std::vector<BYTE> bytes = record;
            std::memcpy(bytes.data() + countAt, &count, sizeof count);
            std::memcpy(bytes.data() + layoutAt, &layout, sizeof layout);
            CDateTimeObj again;
            ASSERT_TRUE(ReadDamaged(again, bytes));
            ASSERT_EQ(again.m_settings.monthCount, count);
            const CSize grid = again.CalendarGrid();
            EXPECT_GT(grid.cx, 0) << count << " " << layout;
            EXPECT_GT(grid.cy, 0) << count << " " << layout;
            EXPECT_LE(static_cast<long long>(grid.cx) * grid.cy, 240) << count << " " << layout;
        }
    std::vector<BYTE> bytes = record;
    const int count = INT_MAX;
    std::memcpy(bytes.data() + countAt, &count, sizeof count);
    CDateTimeObj again;
    ASSERT_TRUE(ReadDamaged(again, bytes));
    CImageDC image(64, 64, RGB(255, 255, 255));
    again.Draw(&image, 0);
    image.Flush();
}

// A table record whose cell lies or reaches near the integer limit is a
// damaged file: it is refused as it is read (the sums of place and span the
// layout takes ran over an int). A span beyond the grid, within what a
// grid can reach, still reads and is clipped to the grid.
TEST(DamagedRecord, ATableCellNearTheIntegerLimitRefusesItsFile)
{
    auto recordWith = [](int field, int value)
    {
        CTableObj table;
        table.m_rect = CRect(0, 0, 2000, 1000);
        CTableCell* cell = table.GetCell(1, 1);
        EXPECT_NE(cell, nullptr);
        int* fields[] = {&cell->m_nCol, &cell->m_nRow, &cell->m_nColSpan, &cell->m_nRowSpan};
        *fields[field] = value;
        return RecordOf(table);
    };
    for (int field = 0; field < 4; ++field)
    {
        for (int value : {INT_MAX, INT_MAX - 1, INT_MIN, 4097, -4097})
        {
            std::vector<BYTE> bytes = recordWith(field, value);
            CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
            CArchive ar(&file, CArchive::load);
            CTableObj again;
            try
            {
                again.Serialize(ar);
                ADD_FAILURE() << "read field " << field << " = " << value;
            }
            catch (const CArchiveException& e)
            {
                EXPECT_EQ(e.m_cause, CArchiveException::badIndex) << field << " " << value;
            }
        }
        for (int value : {4096, 3, 1})
        {
            std::vector<BYTE> bytes = recordWith(field, value);
            CTableObj again;
            ASSERT_TRUE(ReadDamaged(again, bytes)) << field << " " << value;
            CImageDC image(64, 64, RGB(255, 255, 255));
            again.Draw(&image, 0);
            image.Flush();
        }
    }
}
