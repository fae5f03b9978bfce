#include "server/LegacyLabelImport.h"

#include "server/LayoutPage.h"

namespace LegacyLabelImport
{
namespace
{
WORD Word(const std::vector<BYTE>& b, size_t at)
{
    return static_cast<WORD>(b[at] | (b[at + 1] << 8));
}

DWORD Dword(const std::vector<BYTE>& b, size_t at)
{
    return static_cast<DWORD>(Word(b, at)) | (static_cast<DWORD>(Word(b, at + 2)) << 16);
}

// multiply-then-divide with rounding, never dividing by zero
DWORD ToUnits(DWORD value, DWORD resolution)
{
    if (resolution == 0)
        return value;
    return static_cast<DWORD>((static_cast<unsigned long long>(value) * 720 + resolution / 2) /
                              resolution);
}

constexpr size_t kObjectHeader = 10;
constexpr WORD kMoreObjects = 2;
constexpr WORD kHasMembers = 4;
constexpr int kMaxDepth = 16;

// Walks the objects from `at` up to `end`; only counts them.
void SkipObjects(const std::vector<BYTE>& b, size_t at, size_t end, int depth, int& count)
{
    while (at < end && end - at >= kObjectHeader && depth < kMaxDepth)
    {
        const DWORD size = Dword(b, at);
        const WORD flags = Word(b, at + 8);
        if (size < kObjectHeader || size > end - at)
            return;
        ++count;
        size_t next = at + size;
        if (flags & kHasMembers)
        {
            if (end - next < 4)
                return;
            const DWORD members = Dword(b, next);
            if (members > end - next - 4)
                return;
            SkipObjects(b, next + 4, next + 4 + members, depth + 1, count);
            next += 4 + members;
        }
        if (!(flags & kMoreObjects))
            return;
        at = next;
    }
}
} // namespace

bool IsLegacyFile(const std::vector<BYTE>& bytes)
{
    return bytes.size() >= kHeaderSize && Word(bytes, 4) == kMark && Word(bytes, 6) < 50;
}

size_t PageRecordSize(int version)
{
    return version < 32 ? 82 : version < 49 ? 94 : 122;
}

std::vector<std::unique_ptr<CLayoutPage>> Import(const std::vector<BYTE>& b, int& skippedObjects)
{
    std::vector<std::unique_ptr<CLayoutPage>> pages;
    skippedObjects = 0;
    if (!IsLegacyFile(b))
        return pages;
    const int version = Word(b, 6);
    const WORD count = Word(b, 58);
    const WORD wanted = Word(b, 60);
    const bool filter = Word(b, 62) != 0;
    const DWORD resolution = Dword(b, 66);
    const size_t fixed = PageRecordSize(version);
    size_t at = Dword(b, 0);
    for (WORD n = 0; n < count && at < b.size(); ++n)
    {
        if (b.size() - at < fixed)
            break;
        // The record as the newest version lays it out; older ones lack
        // the tail, which reads as the defaults.
        std::vector<BYTE> record(122, 0);
        std::copy(b.begin() + static_cast<std::ptrdiff_t>(at),
                  b.begin() + static_cast<std::ptrdiff_t>(at + fixed), record.begin());
        if (version < 32)
        {
            record[78] = 0xFF;
            record[79] = 0xFF;
            record[80] = 0xFF;
            record[81] = 0;
        }
        const DWORD size = Dword(record, 0);
        if (size == 0 || size > b.size() - at)
            break;
        const WORD type = Word(record, 4);
        const WORD number = Word(record, 6);
        if (type == 1 && (!filter || number == wanted))
        {
            auto page = std::make_unique<CLayoutPage>(static_cast<int>(pages.size()) + 1);
            CLayoutSheet& sheet = page->m_sheet;
            const DWORD height = Dword(record, 58);
            sheet.m_nWidth = ToUnits(Dword(record, 62), resolution);
            sheet.m_nLength = ToUnits(height, resolution);
            sheet.m_wFlags = height == 0 ? CLayoutSheet::kFlagContinuous : 0;
            sheet.m_nColumns = 1;
            sheet.m_nMediaId = 0;
            const LONG vertical = static_cast<LONG>(ToUnits(Dword(record, 66), resolution));
            const LONG horizontal = static_cast<LONG>(ToUnits(Dword(record, 70), resolution));
            sheet.m_margins = CRect(horizontal, vertical, horizontal, vertical);
            sheet.m_crPaper = Dword(record, 78);
            sheet.m_crInk = Dword(record, 82);
            page->m_background.m_crColor = sheet.m_crPaper;
            page->m_background.m_rect = sheet.GetPaperRect();
            if (size > fixed)
                SkipObjects(b, at + fixed, at + size, 0, skippedObjects);
            pages.push_back(std::move(page));
        }
        at += size;
    }
    return pages;
}
} // namespace LegacyLabelImport
