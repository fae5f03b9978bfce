// A date, time or calendar record of an older flat label file.
#include "objects/DateTimeObj.h"

#include "objects/ImportBytes.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace
{
// Where the fields lie in the record's fixed block.
constexpr int kKindAt = 0;
constexpr int kClockAt = 2;
constexpr int kFormatAt = 4;
constexpr int kVerticalAt = 12;
constexpr int kFirstBlockSize = 204;
constexpr int kBlockSize = 210;

// The older date formats by their index, as offsets from 13000.
constexpr int kDateFormatOffsets[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

int DateFormatId(int index)
{
    const int offset = index >= 0 && index < static_cast<int>(std::size(kDateFormatOffsets))
                           ? kDateFormatOffsets[index]
                           : 0;
    const int id = 13000 + offset;
    return id > 13004 ? id + 15 : id;
}

// The file's last change, as the fixed value of an older date or time.
bool ModificationTime(CFile* file, std::tm& local)
{
    struct stat info
    {
    };
    const CString path = file->GetFilePath();
    if (path.IsEmpty() || ::stat(path.GetString(), &info) != 0)
        return false;
    const std::time_t when = info.st_mtime;
    return ::localtime_r(&when, &local) != nullptr;
}
} // namespace

int CDateTimeObj::ImportRecord(CFile* file, int version, const BYTE* header)
{
    using namespace flatimport;
    BYTE common[kCommonRecordSize];
    if (!ReadImportStart(file, version, header, common))
        return 0;
    const bool first = version < 2;
    std::vector<BYTE> block;
    if (!ReadBlock(file, first ? kFirstBlockSize : kBlockSize, block))
        return 0;
    int consumed = kChunkHeaderSize + kCommonRecordSize + static_cast<int>(block.size());

    Settings& s = m_settings;
    s.kind = std::clamp<int>(Le16(&block[kKindAt]), 0, 2);
    s.clock = Le16(&block[kClockAt]) == 0 ? 1 : 0;
    s.vertical = Le16(&block[kVerticalAt]) != 0 ? 1 : 0;
    if (s.vertical)
        m_nRotation = (m_nRotation + 270) % 360;
    const int index = Le16s(&block[kFormatAt]);
    if (s.kind == 0)
        s.formatId = DateFormatId(index);
    else if (s.kind == 1)
        s.formatId = index < 2 ? index + 13120 : index + 13128;
    else
        s.formatId = index <= 1 ? index + 13140 : index + 13148;
    SetPackedFont(&block[first ? 18 : 24]);
    m_font.Underline = 0;
    m_font.Strikeout = 0;
    s.dayMarks.fill(0);
    s.weekdayMarks.fill(0);

    // The first chunk holds a calendar's year and month; a fixed date or
    // time is the file's last change.
    BYTE chunk[kChunkHeaderSize];
    std::vector<BYTE> data;
    if (!ReadExact(file, chunk, sizeof chunk) || !ReadBlock(file, Le32(chunk + 4), data))
        return 0;
    consumed += kChunkHeaderSize + static_cast<int>(data.size());
    if (s.kind == 2 && data.size() >= 4)
    {
        s.year = Le16(&data[0]);
        s.month = std::clamp<int>(Le16(&data[2]), 1, 12);
    }
    else if (s.kind != 2 && !s.clock)
    {
        if (std::tm local{}; ModificationTime(file, local))
        {
            s.year = local.tm_year + 1900;
            s.month = local.tm_mon + 1;
            s.day = local.tm_mday;
            s.hour = local.tm_hour;
            s.minute = local.tm_min;
        }
    }
    DWORD tag = Le32(chunk);
    while (tag != kEndTag)
    {
        if (!ReadExact(file, chunk, sizeof chunk) || !ReadBlock(file, Le32(chunk + 4), data))
            return 0;
        consumed += kChunkHeaderSize + static_cast<int>(data.size());
        tag = Le32(chunk);
    }
    return consumed;
}
