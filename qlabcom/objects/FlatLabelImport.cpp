/*
 * Reads an older flat label file into pages of label objects. ReadFile loads the whole file into
 * memory and hands it to Read, which checks the header and walks the page records from the offset
 * in the file's first dword. Read widens each fixed page record to the newest layout and passes
 * the wanted pages to ReadPage. ReadPage turns the paper measures into label units and has
 * ReadObjects build the object list, recursing into group members up to kMaxNesting levels. Each
 * problem found appends a line to m_strMessage and ends the walk at that level, keeping what was
 * read.
 */
#include "objects/FlatLabelImport.h"

#include "base/File.h"
#include "base/FileException.h"
#include "base/MemFile.h"
#include "objects/BcdObj.h"
#include "objects/BitmapObj.h"
#include "objects/FrameObj.h"
#include "objects/GrpObj.h"
#include "objects/MontageObj.h"
#include "objects/PictObj.h"
#include "objects/PolyObj.h"
#include "objects/RectObj.h"
#include "objects/TextObj.h"

#include <algorithm>

namespace
{
using namespace flatimport;

// An object header holds a 4-byte size, a 2-byte kind at byte 4 and 2-byte flags at byte 8. Flag 2
// says another object follows in the same list, and flag 4 says a 4-byte length and the object's
// member records follow it.
constexpr int kObjectHeaderSize = 10;
constexpr WORD kMoreObjects = 2;
constexpr WORD kHasMembers = 4;
constexpr int kPointListKind = 8;

// The object an older record kind stands for; null for kinds not imported.
std::unique_ptr<CTlObj> MakeObject(int kind, int version)
{
    switch (kind)
    {
    case 0:
        return std::make_unique<CTextObj>();
    case 1:
        return std::make_unique<CBitmapObj>();
    case 2:
        return std::make_unique<CBcdObj>();
    case 3:
        return std::make_unique<CRectObj>();
    case 4:
        return std::make_unique<CPolyObj>();
    case 6:
        return std::make_unique<CFrameObj>();
    case 7:
        return std::make_unique<CMontageObj>();
    case 9:
        // Kind 9 is read as a group in files of version 16 or lower and as a frame in later ones.
        // Kind 8 is handled by ReadObjects before this is reached.
        if (version <= 16)
            return std::make_unique<CGrpObj>();
        return std::make_unique<CFrameObj>();
    case 11:
        return std::make_unique<CPictObj>();
    case 12:
        return std::make_unique<CGrpObj>();
    default:
        return nullptr;
    }
}

// Multiplied, then divided, rounded to the nearest unit (the file's lengths
// are of its own resolution).
int ToLabelUnits(DWORD value, int resolution)
{
    // Lengths are scaled to 720 per resolution unit and rounded half up. With resolution 300, a
    // value of 1000 gives (720000 + 150) / 300 = 2400. The long long keeps value times 720 from
    // overflowing.
    return static_cast<int>((static_cast<long long>(value) * 720 + resolution / 2) / resolution);
}
} // namespace

bool CFlatLabelImport::IsFlatLabelFile(const BYTE* data, size_t size)
{
    // A file qualifies when it is at least a header long, has kMagic at byte 4 and has a version
    // below kFirstCompoundVersion at byte 6.
    return data != nullptr && size >= static_cast<size_t>(kHeaderSize) &&
           Le16(data + 4) == kMagic && Le16(data + 6) < kFirstCompoundVersion;
}

int CFlatLabelImport::PageRecordSize(int version)
{
    // Versions below 32 have an 82-byte page record, versions 32 to 48 a 94-byte one, and version
    // 49 on the full kPageRecordSize.
    if (version < 32)
        return 82;
    return version < 49 ? 94 : kPageRecordSize;
}

BOOL CFlatLabelImport::ReadFile(const CString& path)
{
    std::vector<BYTE> bytes;
    try
    {
        CFile file(path.GetString(), CFile::modeRead | CFile::shareDenyWrite);
        const ULONGLONG length = file.GetLength();
        // Files larger than 0x7FFFFFFF bytes are refused before the whole file is allocated and
        // read in a single UINT-sized call.
        if (length > 0x7FFFFFFF)
        {
            m_strMessage.Format("The label file \"%s\" is too large to be an older label file.",
                                path.GetString());
            return FALSE;
        }
        bytes.resize(static_cast<size_t>(length));
        if (!bytes.empty() &&
            file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size())
        {
            m_strMessage.Format("The label file \"%s\" could not be read.", path.GetString());
            return FALSE;
        }
    }
    catch (const CFileException&)
    {
        m_strMessage.Format("The label file \"%s\" could not be opened.", path.GetString());
        return FALSE;
    }
    return Read(std::move(bytes), path);
}

BOOL CFlatLabelImport::Read(std::vector<BYTE> bytes, const CString& sourcePath)
{
    // All results are reset first, so a failed read leaves no pages from an earlier file.
    m_bytes = std::move(bytes);
    m_strSourcePath = sourcePath;
    m_pages.clear();
    m_strMessage.Empty();
    if (!IsFlatLabelFile(m_bytes.data(), m_bytes.size()))
    {
        m_strMessage = "The file is not an older label file.";
        return FALSE;
    }
    const BYTE* header = m_bytes.data();
    m_nVersion = Le16(header + 6);
    m_nResolution = Le32s(header + 66);
    // The resolution is signed, and zero or a negative value would make ToLabelUnits divide by
    // zero or flip signs, so such a file is refused.
    if (m_nResolution <= 0)
    {
        m_strMessage = "The older label file gives no resolution for its lengths; it cannot be "
                       "read.";
        return FALSE;
    }
    const int pageCount = Le16(header + 58);
    const int wantedPage = Le16(header + 60);
    const bool onlyOnePage = Le16(header + 62) != 0;
    const size_t fixed = static_cast<size_t>(PageRecordSize(m_nVersion));
    size_t at = Le32(header);
    // The loop ends at pageCount or at the end of the bytes, whichever comes first.
    for (int i = 0; i < pageCount && at < m_bytes.size(); ++i)
    {
        if (m_bytes.size() - at < fixed)
        {
            Damaged(at, "a page record is cut short");
            break;
        }
        // Each record is copied into a zeroed full-size array, so fields an older layout lacks
        // read as zero. Below version 32 the paper colour at bytes 78-81 becomes 0x00FFFFFF, low
        // byte first; below 49, bytes 74-77 and 86-105 are cleared.
        std::array<BYTE, kPageRecordSize> record{};
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(at), fixed, record.begin());
        if (m_nVersion < 32)
        {
            const DWORD white = 0x00FFFFFF;
            for (int b = 0; b < 4; ++b)
                record[static_cast<size_t>(78 + b)] = static_cast<BYTE>(white >> (8 * b));
            std::fill(record.begin() + 82, record.begin() + 86, 0);
        }
        if (m_nVersion < 49)
        {
            std::fill(record.begin() + 86, record.begin() + 106, 0);
            std::fill(record.begin() + 74, record.begin() + 78, 0);
        }
        // The header's resolution is written into every record, and each object importer is handed
        // that record.
        for (int b = 0; b < 4; ++b)
            record[static_cast<size_t>(kResolutionOffset + b)] =
                static_cast<BYTE>(static_cast<DWORD>(m_nResolution) >> (8 * b));
        // The record's first dword is its whole size, objects included. A zero size ends the
        // pages, and a size smaller than the fixed part or running past the file ends them as
        // damage.
        const DWORD size = Le32(record.data());
        if (size == 0)
            break;
        if (size < fixed || size > m_bytes.size() - at)
        {
            Damaged(at, "a page record's size does not fit the file");
            break;
        }
        // Only records whose word at byte 4 is 1 are read. When the header's one-page flag is set,
        // the page number at byte 6 must also match the wanted page. Records that are skipped are
        // stepped over by their size.
        const bool wanted =
            Le16(&record[4]) == 1 && (!onlyOnePage || Le16(&record[6]) == wantedPage);
        // A damaged page stops the walk, yet Read still returns TRUE, and only m_strMessage tells
        // of the damage.
        if (wanted && !ReadPage(at, size, record))
            break;
        at += size;
    }
    return TRUE;
}

bool CFlatLabelImport::ReadPage(size_t at, size_t size,
                                const std::array<BYTE, kPageRecordSize>& record)
{
    auto page = std::make_unique<FlatLabelPage>();
    page->number = Le16(&record[6]);
    page->record = record;
    const DWORD height = Le32(&record[58]);
    page->paperLength = ToLabelUnits(height, m_nResolution);
    page->paperWidth = ToLabelUnits(Le32(&record[62]), m_nResolution);
    // A paper height of zero marks the page as continuous.
    page->continuous = height == 0;
    page->marginTopBottom = ToLabelUnits(Le32(&record[66]), m_nResolution);
    page->marginLeftRight = ToLabelUnits(Le32(&record[70]), m_nResolution);
    page->paperColor = Le32(&record[78]);
    page->inkColor = Le32(&record[82]);
    const size_t fixed = static_cast<size_t>(PageRecordSize(m_nVersion));
    // Objects start right after the fixed part and run to the record's size, which Read checked is
    // at least that large.
    const bool whole = ReadObjects(at + fixed, size - fixed, page->record.data(), page->objects, 0);
    // What was read of a damaged page is kept.
    m_pages.push_back(std::move(page));
    return whole;
}

bool CFlatLabelImport::ReadObjects(size_t at, size_t size, const BYTE* record, CTlObjList& list,
                                   int depth)
{
    // end stays within m_bytes because every caller has checked size against the bytes left.
    const size_t end = at + size;
    while (at < end)
    {
        if (end - at < kObjectHeaderSize)
        {
            Damaged(at, "an object record is cut short");
            return false;
        }
        const BYTE* head = m_bytes.data() + at;
        const DWORD objectSize = Le32(head);
        const int kind = Le16(head + 4);
        const WORD flags = Le16(head + 8);
        // The size must cover the header and stay inside this list's span; otherwise the next
        // object's position is unknown, so the list ends here.
        if (objectSize < kObjectHeaderSize || objectSize > end - at)
        {
            Damaged(at, "an object record's size does not fit its page");
            return false;
        }
        const DWORD bodySize = objectSize - kObjectHeaderSize;
        // Each object reads from a memory file over just its body. The file carries the source
        // path so that importers can stat the file; a fixed date or time takes its modification
        // time that way.
        CMemFile body(m_bytes.data() + at + kObjectHeaderSize, bodySize);
        body.SetFilePath(m_strSourcePath.GetString());
        CTlObj* kept = nullptr;
        // A point list adds its polygons straight into the list and keeps none of them, so a
        // member block after it is stepped over unread.
        if (kind == kPointListKind)
        {
            CTlObjList made;
            if (CPolyObj::ImportPolygonShapes(&body, m_nVersion, record, made) ==
                static_cast<int>(bodySize))
                for (CTlObj* object : made.ReleaseAll())
                    list.AddTail(object);
            else
                Damaged(at, "a point list does not match its record");
        }
        else if (auto object = MakeObject(kind, m_nVersion))
        {
            // An object that does not read exactly its record is left out.
            if (object->ImportRecord(&body, m_nVersion, record) == static_cast<int>(bodySize))
            {
                kept = object.release();
                list.AddTail(kept);
            }
            else
            {
                Damaged(at, "an object does not match its record and was left out");
            }
        }
        at += objectSize;
        // Members are read only into an object that was kept and has a member list. A member block
        // of an object that was left out, or that has no list, is still stepped over so the next
        // sibling is found.
        if (flags & kHasMembers)
        {
            if (end - at < 4 || Le32(m_bytes.data() + at) > end - at - 4)
            {
                Damaged(at, "an object's members do not fit its page");
                return false;
            }
            const DWORD memberBytes = Le32(m_bytes.data() + at);
            at += 4;
            CTlObjList* members = kept ? kept->GetMembers() : nullptr;
            // Depth is 0 at page level; a member list found at kMaxNesting ends this list and,
            // through the callers, the page.
            if (members != nullptr && depth >= kMaxNesting)
            {
                Damaged(at, "groups are nested too deeply");
                return false;
            }
            if (members != nullptr)
            {
                const bool whole = ReadObjects(at, memberBytes, record, *members, depth + 1);
                // SetOwner and QueryState(6) run even on a partly read member list, so the group
                // is set up over what was read before the failure is passed up.
                members->SetOwner(kept);
                kept->QueryState(6);
                if (!whole)
                    return false;
            }
            at += memberBytes;
        }
        // Without the more-objects flag the list ends here, even if bytes remain in its span.
        if (!(flags & kMoreObjects))
            break;
    }
    return true;
}

void CFlatLabelImport::Damaged(size_t at, const char* what)
{
    CString line;
    // Each problem gets its own line in m_strMessage, with its byte offset into the file.
    line.Format("The older label file is damaged at byte %zu: %s.", at, what);
    if (!m_strMessage.IsEmpty())
        m_strMessage += "\n";
    m_strMessage += line;
}
