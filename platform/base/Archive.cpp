/*
 * Implements a buffered archive over one CFile that reads or writes little-endian numbers,
 * length-prefixed strings, text lines, counts, and graphs of CObject in which each class and
 * object is written once and then referred to by index. All traffic goes through one buffer: when
 * loading, m_nCur is the read position and m_nMax the filled end; when storing, m_nCur counts the
 * bytes waiting to be written. When storing, m_pStoreMap maps each written class or object to its
 * index; when loading, m_pLoadArray holds the entry for each index, with index 0 for null. Both
 * sides must hand out indices in the same order, which WriteObject, ReadObject, ReadClass and
 * MapObject keep. Close, or the destructor, writes out what the buffer still holds.
 */
#include "base/Archive.h"

#include "base/Win1252.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace
{
// The buffer is at least 16 bytes, so after a Flush any number of up to 8 bytes fits whole.
constexpr int kMinBufferSize = 16;

// Tags as written: 0 is null, 0xFFFF introduces a new class record, bit 15 marks a class
// reference, and 0x7FFF escapes to a 32-bit tag whose bit 31 is the class flag.
constexpr WORD kNullTag = 0x0000;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000u;
// Indices must leave bit 31 free for the class flag of the big tag.
constexpr DWORD kMaxMapIndex = 0x7FFFFFFEu;

// In a string length prefix, 0xFF escapes from a byte to a WORD, 0xFFFF escapes from a WORD to a
// DWORD, and 0xFFFE in the WORD marks a UTF-16 string.
constexpr BYTE kByteLengthEscape = 0xFF;
constexpr WORD kWordLengthEscape = 0xFFFF;
constexpr WORD kUnicodeMarker = 0xFFFE;
constexpr DWORD kMaxStringLength = 0x7FFFFFFF;

// A stream of unknown size grows what it reads by at most this many bytes at
// a time (containers still grow geometrically, so steps cost no copying).
constexpr ULONGLONG kUnknownSizeStepBytes = 16384;

// Does nothing on a little-endian host. On a big-endian host it reverses the bytes, which also
// turns stored order back into native order, so reading and writing share it.
template <class T> T SwapToLittle(T value)
{
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1)
    {
        BYTE bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        std::reverse(bytes, bytes + sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
    }
    return value;
}

// Keeps the schema of the enclosing object and the nesting depth right while
// an object's record is read, also when it throws.
class ObjectReadScope
{
public:
    // Saves the current schema, installs this object's schema and counts one level deeper; the
    // destructor restores the schema and the depth.
    ObjectReadScope(UINT& schemaSlot, UINT schema, int& depth)
        : m_schemaSlot(schemaSlot), m_saved(schemaSlot), m_depth(depth)
    {
        m_schemaSlot = schema;
        ++m_depth;
    }
    ~ObjectReadScope()
    {
        m_schemaSlot = m_saved;
        --m_depth;
    }
    ObjectReadScope(const ObjectReadScope&) = delete;
    ObjectReadScope& operator=(const ObjectReadScope&) = delete;

private:
    UINT& m_schemaSlot;
    UINT m_saved;
    int& m_depth;
};
} // namespace

// The file path is copied so that exceptions can still name the file after m_pFile is cleared.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_pFile(file), m_nMode(mode),
      m_buffer(static_cast<size_t>(std::max(bufferSize, kMinBufferSize)))
{
    if (m_pFile)
        m_strFileName = m_pFile->GetFilePath();
}

CArchive::~CArchive()
{
    if (m_pFile == nullptr)
        return;
    // With bNoFlushOnDelete, whatever is still buffered is dropped instead of written.
    if (m_nMode & bNoFlushOnDelete)
    {
        Abort();
        return;
    }
    try
    {
        Close();
    }
    catch (...)
    {
        // A destructor cannot report; callers who care call Close first.
        Abort();
    }
}

void CArchive::Throw(int cause) const
{
    throw CArchiveException(cause, m_strFileName);
}

// The mode is checked before the file, so a closed archive used in the wrong mode reports the
// mode.
void CArchive::CheckLoading() const
{
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
    if (m_pFile == nullptr)
        Throw(CArchiveException::genericException);
}

void CArchive::CheckStoring() const
{
    if (!IsStoring())
        Throw(CArchiveException::readOnly);
    if (m_pFile == nullptr)
        Throw(CArchiveException::genericException);
}

void CArchive::Flush()
{
    if (m_pFile == nullptr)
        return;
    // Steps the file back over bytes that were read ahead into the buffer but not consumed, so the
    // file position matches what was read; a file that cannot seek loses those bytes.
    if (IsLoading())
    {
        const size_t unread = m_nMax - m_nCur;
        if (unread != 0 && m_pFile->CanSeek())
            m_pFile->Seek(-static_cast<LONGLONG>(unread), CFile::current);
        m_nCur = m_nMax = 0;
    }
    else if (m_nCur != 0)
    {
        m_pFile->Write(m_buffer.data(), static_cast<UINT>(m_nCur));
        m_nCur = 0;
    }
}

// After Close, every read or write throws genericException, and the destructor does nothing.
void CArchive::Close()
{
    Flush();
    m_pFile = nullptr;
}

// Unlike Close, this writes nothing, so pending bytes are lost.
void CArchive::Abort()
{
    m_pFile = nullptr;
    m_nCur = m_nMax = 0;
}

// ---- raw bytes

void CArchive::FillBuffer(UINT wanted)
{
    // Moves the unread bytes to the front so that the rest of the buffer can be filled.
    if (m_nCur != 0)
    {
        std::memmove(m_buffer.data(), m_buffer.data() + m_nCur, m_nMax - m_nCur);
        m_nMax -= m_nCur;
        m_nCur = 0;
    }
    // Reads until wanted bytes are buffered, the buffer is full, or the file returns 0, which is
    // taken as its end; callers must check how much arrived.
    while (m_nMax < wanted && m_nMax < m_buffer.size())
    {
        const UINT got =
            m_pFile->Read(m_buffer.data() + m_nMax, static_cast<UINT>(m_buffer.size() - m_nMax));
        if (got == 0)
            break;
        m_nMax += got;
    }
}

UINT CArchive::Read(void* buffer, UINT count)
{
    CheckLoading();
    auto* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count)
    {
        if (m_nCur == m_nMax)
        {
            const UINT left = count - done;
            // Only when the buffer is empty, so buffered bytes always come first. Example: with a
            // 16-byte buffer and 100 bytes still wanted, the file is read straight into the
            // caller's memory instead of 16 bytes at a time.
            if (left >= m_buffer.size())
            {
                // Large reads bypass the buffer.
                const UINT got = m_pFile->Read(out + done, left);
                if (got == 0)
                    break;
                done += got;
                continue;
            }
            FillBuffer(1);
            if (m_nCur == m_nMax)
                break;
        }
        const UINT take = static_cast<UINT>(std::min<size_t>(count - done, m_nMax - m_nCur));
        std::memcpy(out + done, m_buffer.data() + m_nCur, take);
        m_nCur += take;
        done += take;
    }
    // Returns fewer than count bytes only at end of file.
    return done;
}

void CArchive::ReadExact(void* buffer, UINT count)
{
    if (Read(buffer, count) != count)
        Throw(CArchiveException::endOfFile);
}

void CArchive::Write(const void* buffer, UINT count)
{
    CheckStoring();
    WriteBytes(buffer, count);
}

// Makes no mode check, so callers must have made it. Pending bytes are flushed before a large
// write goes straight to the file, which keeps the bytes in order; a smaller write is copied into
// the emptied buffer.
void CArchive::WriteBytes(const void* buffer, UINT count)
{
    const auto* in = static_cast<const BYTE*>(buffer);
    if (count > m_buffer.size() - m_nCur)
    {
        Flush();
        if (count >= m_buffer.size())
        {
            m_pFile->Write(in, count);
            return;
        }
    }
    std::memcpy(m_buffer.data() + m_nCur, in, count);
    m_nCur += count;
}

ULONGLONG CArchive::GetRemainingBytes() const
{
    const ULONGLONG buffered = IsLoading() ? m_nMax - m_nCur : 0;
    if (m_pFile == nullptr)
        return buffered;
    // The remainder is unknown while storing, for files that cannot seek, and when the file throws
    // while reporting its length or position.
    if (!IsLoading() || !m_pFile->CanSeek())
        return kUnknownRemaining;
    try
    {
        const ULONGLONG length = m_pFile->GetLength();
        const ULONGLONG position = m_pFile->GetPosition();
        return buffered + (length > position ? length - position : 0);
    }
    catch (const CFileException&)
    {
        return kUnknownRemaining;
    }
}

void CArchive::RequireAvailable(ULONGLONG count, ULONGLONG minElementSize) const
{
    if (minElementSize == 0 || count == 0)
        return;
    // Cheap case first: what the buffer already holds needs no system call.
    const ULONGLONG buffered = IsLoading() ? m_nMax - m_nCur : 0;
    // Dividing instead of multiplying count by minElementSize means a huge count cannot overflow.
    // Example: 1000 elements of at least 4 bytes with 100 bytes left gives 1000 > 25, so endOfFile
    // is thrown before anything is allocated. An unknown remainder lets any count pass.
    if (count <= buffered / minElementSize)
        return;
    const ULONGLONG remaining = GetRemainingBytes();
    if (remaining == kUnknownRemaining)
        return;
    if (count > remaining / minElementSize)
        Throw(CArchiveException::endOfFile);
}

ULONGLONG CArchive::SafeReserve(ULONGLONG count, ULONGLONG elementSize) const
{
    // Example: an elementSize of 8 gives a step of 2048 elements. When the size of the stream is
    // known, count is returned unchanged.
    const ULONGLONG step =
        std::max<ULONGLONG>(1, kUnknownSizeStepBytes / std::max<ULONGLONG>(1, elementSize));
    if (count <= step || GetRemainingBytes() != kUnknownRemaining)
        return count;
    return step;
}

// ---- numbers

template <class T> void CArchive::WriteLittle(T value)
{
    CheckStoring();
    value = SwapToLittle(value);
    // The 16-byte minimum buffer guarantees room for any T once the buffer is flushed.
    if (m_buffer.size() - m_nCur < sizeof(T))
        Flush();
    std::memcpy(m_buffer.data() + m_nCur, &value, sizeof(T));
    m_nCur += sizeof(T);
}

template <class T> T CArchive::ReadLittle()
{
    CheckLoading();
    if (m_nMax - m_nCur < sizeof(T))
    {
        // The buffer is refilled only when it holds fewer than sizeof(T) bytes; if the file ends
        // first, endOfFile is thrown.
        FillBuffer(sizeof(T));
        if (m_nMax - m_nCur < sizeof(T))
            Throw(CArchiveException::endOfFile);
    }
    T value;
    std::memcpy(&value, m_buffer.data() + m_nCur, sizeof(T));
    m_nCur += sizeof(T);
    return SwapToLittle(value);
}

// Defines operator<< and operator>> for one type. Both move sizeof(T) bytes, so long and unsigned
// long take as many bytes as the platform's long.
#define CORVANE_ARCHIVE_NUMBER(T)                                                                  \
    CArchive& CArchive::operator<<(T value)                                                        \
    {                                                                                              \
        WriteLittle<T>(value);                                                                     \
        return *this;                                                                              \
    }                                                                                              \
    CArchive& CArchive::operator>>(T& value)                                                       \
    {                                                                                              \
        value = ReadLittle<T>();                                                                   \
        return *this;                                                                              \
    }

CORVANE_ARCHIVE_NUMBER(BYTE)
CORVANE_ARCHIVE_NUMBER(WORD)
CORVANE_ARCHIVE_NUMBER(SHORT)
CORVANE_ARCHIVE_NUMBER(int)
CORVANE_ARCHIVE_NUMBER(unsigned)
CORVANE_ARCHIVE_NUMBER(char)
CORVANE_ARCHIVE_NUMBER(float)
CORVANE_ARCHIVE_NUMBER(double)
CORVANE_ARCHIVE_NUMBER(long)
CORVANE_ARCHIVE_NUMBER(unsigned long)
CORVANE_ARCHIVE_NUMBER(long long)
CORVANE_ARCHIVE_NUMBER(unsigned long long)

#undef CORVANE_ARCHIVE_NUMBER

// ---- counted strings

void CArchive::WriteStringLength(DWORD_PTR length)
{
    // Example: length 300 is written as FF 2C 01. Lengths of 0xFFFE and above go as FF FF FF
    // followed by four bytes, so a WORD of 0xFFFE is never a length and can mark UTF-16.
    if (length < kByteLengthEscape)
    {
        *this << static_cast<BYTE>(length);
    }
    else if (length < kUnicodeMarker)
    {
        *this << kByteLengthEscape << static_cast<WORD>(length);
    }
    else
    {
        *this << kByteLengthEscape << kWordLengthEscape << static_cast<DWORD>(length);
    }
}

DWORD CArchive::ReadStringLength(bool& unicode)
{
    unicode = false;
    BYTE byteLength = 0;
    *this >> byteLength;
    if (byteLength < kByteLengthEscape)
        return byteLength;
    WORD wordLength = 0;
    *this >> wordLength;
    // The older rule knows no UTF-16 marker: only 0xFFFF escapes to a DWORD, and 0xFFFE is an
    // ordinary length.
    if (m_stringRule == StringRule::older)
    {
        if (wordLength < kWordLengthEscape)
            return wordLength;
        DWORD length = 0;
        *this >> length;
        return length;
    }
    // Example: FF FE FF 05 reads as a UTF-16 string of 5 units. After the marker, the second
    // prefix goes through the same steps, with 0xFFFF then a DWORD.
    if (wordLength == kUnicodeMarker)
    {
        // A UTF-16 string; its own length prefix follows.
        unicode = true;
        *this >> byteLength;
        if (byteLength < kByteLengthEscape)
            return byteLength;
        *this >> wordLength;
    }
    // From here, 0xFFFF, or 0xFFFE inside a UTF-16 prefix, leads on to a DWORD.
    if (wordLength < kUnicodeMarker)
        return wordLength;
    DWORD length = 0;
    *this >> length;
    return length;
}

void CArchive::ReadBytesInto(std::string& bytes, DWORD length)
{
    bytes.clear();
    // When the stream's size is unknown, at most one step is reserved and read at a time, so a
    // huge stored length costs memory only as real bytes arrive; ReadExact throws endOfFile when
    // they stop.
    bytes.reserve(SafeReserve(length));
    while (bytes.size() < length)
    {
        const size_t step =
            std::min<size_t>(length - bytes.size(), static_cast<size_t>(SafeReserve(length)));
        const size_t old = bytes.size();
        bytes.resize(old + step);
        ReadExact(bytes.data() + old, static_cast<UINT>(step));
    }
}

void CArchive::ReadUnicodeString(CString& text, DWORD length)
{
    std::string units;
    // length * 2 cannot overflow, because operator>> refuses lengths above kMaxStringLength / 2
    // beforehand.
    ReadBytesInto(units, length * 2);
    std::string result;
    result.reserve(length);
    // Unit i is made of bytes 2i and 2i + 1, low byte first.
    auto unit = [&units](size_t i)
    {
        return static_cast<char32_t>(static_cast<BYTE>(units[2 * i]) |
                                     (static_cast<BYTE>(units[2 * i + 1]) << 8));
    };
    for (size_t i = 0; i < length; ++i)
    {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length)
        {
            const char32_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A lone surrogate has no character; it becomes '?' like any other
        // character the code page lacks.
        result += (c >= 0xD800 && c <= 0xDFFF) ? '?' : CodePointToWin1252(c);
    }
    text = CString(std::move(result));
}

CArchive& CArchive::operator<<(const CString& text)
{
    CheckStoring();
    // The bytes are written as they are, with no terminator and no code page conversion.
    WriteStringLength(static_cast<DWORD_PTR>(text.GetLength()));
    WriteBytes(text.GetString(), static_cast<UINT>(text.GetLength()));
    return *this;
}

CArchive& CArchive::operator>>(CString& text)
{
    bool unicode = false;
    const DWORD length = ReadStringLength(unicode);
    // A length that the rest of a known-size stream cannot hold throws endOfFile here, before the
    // limit check and before any allocation.
    RequireAvailable(length, unicode ? 2 : 1);
    // UTF-16 lengths are halved so that their byte count stays within kMaxStringLength.
    if (length > kMaxStringLength / (unicode ? 2 : 1))
        Throw(CArchiveException::badIndex);
    if (unicode)
    {
        ReadUnicodeString(text, length);
    }
    else
    {
        std::string bytes;
        ReadBytesInto(bytes, length);
        text = CString(std::move(bytes));
    }
    return *this;
}

// ---- text lines

void CArchive::WriteString(LPCTSTR text)
{
    // Writes only the text's bytes, with no line end and no length; a null text writes nothing.
    CheckStoring();
    if (text)
        WriteBytes(text, static_cast<UINT>(std::strlen(text)));
}

bool CArchive::ReadString(CString& text)
{
    CheckLoading();
    std::string line;
    bool readAnything = false;
    for (;;)
    {
        if (m_nCur == m_nMax)
        {
            FillBuffer(1);
            if (m_nCur == m_nMax)
                break;
        }
        const BYTE* begin = m_buffer.data() + m_nCur;
        const BYTE* end = m_buffer.data() + m_nMax;
        // A line ends at '\n', '\r' or "\r\n"; the line end is consumed but not stored.
        const BYTE* stop = std::find_if(begin, end, [](BYTE b) { return b == '\n' || b == '\r'; });
        line.append(reinterpret_cast<const char*>(begin), static_cast<size_t>(stop - begin));
        readAnything = true;
        // When no line end is buffered, everything buffered is taken and the buffer is refilled.
        if (stop == end)
        {
            m_nCur = m_nMax;
            continue;
        }
        const BYTE lineEnd = *stop;
        m_nCur = static_cast<size_t>(stop - m_buffer.data()) + 1;
        if (lineEnd == '\r')
        {
            // A '\r' at the end of the buffer needs one more byte to tell "\r\n" from a lone '\r'.
            if (m_nCur == m_nMax)
                FillBuffer(1);
            if (m_nCur < m_nMax && m_buffer[m_nCur] == '\n')
                ++m_nCur;
        }
        break;
    }
    text = CString(std::move(line));
    // Returns false only when the file was already at its end; an empty line gives true with empty
    // text.
    return readAnything;
}

LPTSTR CArchive::ReadString(LPTSTR buffer, UINT maxLength)
{
    CheckLoading();
    if (buffer == nullptr || maxLength == 0)
        return nullptr;
    UINT length = 0;
    bool readAnything = false;
    // At most maxLength - 1 characters are stored, and the rest of a longer line stays for the
    // next call. With maxLength 1 nothing is read and nullptr is returned.
    while (length + 1 < maxLength)
    {
        if (m_nCur == m_nMax)
        {
            FillBuffer(1);
            if (m_nCur == m_nMax)
                break;
        }
        readAnything = true;
        const char ch = static_cast<char>(m_buffer[m_nCur++]);
        if (ch == '\n')
            break;
        if (ch == '\r')
        {
            if (m_nCur == m_nMax)
                FillBuffer(1);
            if (m_nCur < m_nMax && m_buffer[m_nCur] == '\n')
                ++m_nCur;
            break;
        }
        buffer[length++] = ch;
    }
    // The buffer is terminated even when nullptr is returned.
    buffer[length] = '\0';
    return readAnything ? buffer : nullptr;
}

// ---- counts

void CArchive::WriteCount(DWORD_PTR count)
{
    // Example: 70000 is written as FF FF followed by 70000 in four bytes; a count that needs more
    // than 32 bits throws badIndex.
    if (count < kWordLengthEscape)
    {
        *this << static_cast<WORD>(count);
        return;
    }
    if (count > 0xFFFFFFFFu)
        Throw(CArchiveException::badIndex);
    *this << kWordLengthEscape << static_cast<DWORD>(count);
}

DWORD_PTR CArchive::ReadCount()
{
    WORD wordCount = 0;
    *this >> wordCount;
    if (wordCount != kWordLengthEscape)
        return wordCount;
    DWORD count = 0;
    *this >> count;
    return count;
}

DWORD_PTR CArchive::ReadCheckedCount(UINT minElementSize)
{
    // A count that cannot fit in a known-size stream, at minElementSize bytes each, is rejected; a
    // minimum of 0 checks nothing.
    const DWORD_PTR count = ReadCount();
    RequireAvailable(count, minElementSize);
    return count;
}

// ---- classes and objects

void CArchive::EnsureStoreMap()
{
    if (!m_pStoreMap)
    {
        m_pStoreMap = std::make_unique<std::unordered_map<const void*, DWORD>>();
        // Index 0 stands for null, so the first class or object gets index 1.
        m_nMapCount = 1;
    }
}

void CArchive::EnsureLoadMap()
{
    if (!m_pLoadArray)
    {
        m_pLoadArray = std::make_unique<std::vector<LoadEntry>>();
        // Slot 0 holds the null entry, so each index equals its position in the array: every
        // NextMapIndex made while loading is followed by one push_back.
        m_pLoadArray->push_back({LoadEntry::nullObject, nullptr, 0});
        m_nMapCount = 1;
    }
}

DWORD CArchive::NextMapIndex()
{
    // Indices stop at 0x7FFFFFFE so that bit 31 of a big tag stays free for the class flag.
    if (m_nMapCount > kMaxMapIndex)
        Throw(CArchiveException::badIndex);
    return m_nMapCount++;
}

void CArchive::WriteTag(DWORD index, bool isClass)
{
    // Example: class index 5 is written as 0x8005. Index 0x7FFF and above use the big form,
    // because 0x7FFF is the escape and, with the class bit set, would read as the new-class tag
    // 0xFFFF.
    if (index < kBigObjectTag)
    {
        *this << static_cast<WORD>(isClass ? (kClassTag | index) : index);
    }
    else
    {
        *this << kBigObjectTag << (isClass ? (kBigClassTag | index) : index);
    }
}

void CArchive::WriteClass(const CRuntimeClass* runtimeClass)
{
    CheckStoring();
    // A null class, or one that is not serialisable, throws badClass before anything is written.
    if (runtimeClass == nullptr || !runtimeClass->IsSerializable())
        Throw(CArchiveException::badClass);
    EnsureStoreMap();
    const auto found = m_pStoreMap->find(runtimeClass);
    if (found != m_pStoreMap->end())
    {
        WriteTag(found->second, true);
        return;
    }
    *this << kNewClassTag;
    // The class record is written first and its index given after, the same order in which
    // ReadClass maps it.
    runtimeClass->Store(*this);
    (*m_pStoreMap)[runtimeClass] = NextMapIndex();
}

void CArchive::WriteObject(const CObject* object)
{
    CheckStoring();
    EnsureStoreMap();
    if (object == nullptr)
    {
        *this << kNullTag;
        return;
    }
    const auto found = m_pStoreMap->find(object);
    if (found != m_pStoreMap->end())
    {
        WriteTag(found->second, false);
        return;
    }
    // The class (new or a reference) comes first, then the object's index, then its record.
    // Mapping before Serialize lets the record refer back to the object, and ReadObject maps at
    // the same point.
    WriteClass(object->GetRuntimeClass());
    (*m_pStoreMap)[object] = NextMapIndex();
    const_cast<CObject*>(object)->Serialize(*this);
}

CRuntimeClass* CArchive::LoadClassEntry(DWORD index, UINT& schema) const
{
    // Rejects 0, indices not yet handed out, and indices that belong to objects.
    if (index == 0 || index >= m_pLoadArray->size())
        Throw(CArchiveException::badIndex);
    const LoadEntry& entry = (*m_pLoadArray)[index];
    if (entry.kind != LoadEntry::runtimeClass)
        Throw(CArchiveException::badIndex);
    schema = entry.schema;
    return static_cast<CRuntimeClass*>(entry.pointer);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema, DWORD* objectTag)
{
    CheckLoading();
    // The requested class only bounds what may come (a base such as
    // CObject need not be serialisable itself); the stored class must be.
    EnsureLoadMap();

    WORD wordTag = 0;
    *this >> wordTag;
    CRuntimeClass* runtimeClass = nullptr;
    UINT storedSchema = 0;
    if (wordTag == kNewClassTag)
    {
        runtimeClass = CRuntimeClass::Load(*this, &storedSchema);
        if (runtimeClass == nullptr || !runtimeClass->IsSerializable())
            Throw(CArchiveException::badClass);
        // A stored schema that differs from the class's is kept for the
        // class's reader to look at (GetObjectSchema): readers accept older
        // versions of their records.
        const DWORD index = NextMapIndex();
        (void)index;
        // The index NextMapIndex handed out equals this entry's position, so it is not needed
        // beyond keeping the count in step.
        m_pLoadArray->push_back({LoadEntry::runtimeClass, runtimeClass, storedSchema});
    }
    else
    {
        DWORD tag = 0;
        bool isClass = false;
        if (wordTag == kBigObjectTag)
        {
            *this >> tag;
            // The big tag carries the class flag in bit 31 and the short tag in bit 15; both are
            // cleared to leave the bare index.
            isClass = (tag & kBigClassTag) != 0;
            tag &= ~kBigClassTag;
        }
        else
        {
            isClass = (wordTag & kClassTag) != 0;
            tag = wordTag & ~kClassTag;
        }
        // An object tag, including 0 for null, is handed back to ReadObject. Callers that pass no
        // objectTag, such as SerializeClass, accept only classes.
        if (!isClass)
        {
            if (objectTag == nullptr)
                Throw(CArchiveException::badIndex);
            *objectTag = tag;
            return nullptr;
        }
        runtimeClass = LoadClassEntry(tag, storedSchema);
    }

    // The requested class is checked only after the stored class has been read and mapped.
    if (requested != nullptr && !runtimeClass->IsDerivedFrom(requested))
        Throw(CArchiveException::badClass);
    // Without a schema pointer, the schema goes to m_nObjectSchema for GetObjectSchema.
    if (schema != nullptr)
        *schema = storedSchema;
    else
        m_nObjectSchema = storedSchema;
    return runtimeClass;
}

void CArchive::SerializeClass(const CRuntimeClass* runtimeClass)
{
    if (IsStoring())
        WriteClass(runtimeClass);
    else
        ReadClass(runtimeClass);
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested)
{
    UINT schema = 0;
    DWORD tag = 0;
    CRuntimeClass* runtimeClass = ReadClass(requested, &schema, &tag);
    if (runtimeClass == nullptr)
    {
        // A reference to an object read before (0 stands for null).
        if (tag >= m_pLoadArray->size())
            Throw(CArchiveException::badIndex);
        const LoadEntry& entry = (*m_pLoadArray)[tag];
        // References to classes, or to objects whose reading threw, are rejected.
        if (entry.kind == LoadEntry::runtimeClass || entry.kind == LoadEntry::failedObject)
            Throw(CArchiveException::badIndex);
        auto* object = static_cast<CObject*>(entry.pointer);
        if (object != nullptr && requested != nullptr && !object->IsKindOf(requested))
            Throw(CArchiveException::badClass);
        // Lets the caller tell a reference apart from a freshly created object.
        m_bLastReadWasReference = true;
        return object;
    }

    // Limits how deeply objects nest inside objects, as counted by ObjectReadScope.
    if (m_nDepth >= kMaxObjectDepth)
        Throw(CArchiveException::badIndex);
    // The object is owned here until its record is read, so a throw deletes it.
    std::unique_ptr<CObject> object(runtimeClass->CreateObject());
    if (!object)
        Throw(CArchiveException::badClass);
    // Mapped before its record is read, so that the record may refer to it.
    const DWORD index = NextMapIndex();
    m_pLoadArray->push_back({LoadEntry::createdObject, object.get(), schema});
    try
    {
        // While Serialize runs, GetObjectSchema returns this object's stored schema; afterwards
        // the enclosing object's schema is back.
        ObjectReadScope scope(m_nObjectSchema, schema, m_nDepth);
        object->Serialize(*this);
    }
    catch (...)
    {
        (*m_pLoadArray)[index] = {LoadEntry::failedObject, nullptr, 0};
        throw;
    }
    m_bLastReadWasReference = false;
    return object.release();
}

UINT CArchive::GetObjectSchema()
{
    const UINT schema = m_nObjectSchema;
    // Once read, the schema is reset to (UINT)-1, so a second call for the same record returns
    // that value instead.
    m_nObjectSchema = static_cast<UINT>(-1);
    return schema;
}

// Gives an object an index without writing or reading anything. A reader must call it at the same
// point as the writer did, or every later index is off by one.
void CArchive::MapObject(const CObject* object)
{
    if (IsStoring())
    {
        EnsureStoreMap();
        // Mapping an object that is already in the store map replaces its index.
        if (object != nullptr)
            (*m_pStoreMap)[object] = NextMapIndex();
    }
    else
    {
        EnsureLoadMap();
        if (object != nullptr)
        {
            NextMapIndex();
            m_pLoadArray->push_back({LoadEntry::mappedObject, const_cast<CObject*>(object), 0});
        }
    }
}

// Returns, in load order, every object that ReadObject created and did not mark as failed;
// referenced and mapped objects are left out.
std::vector<CObject*> CArchive::GetCreatedObjects() const
{
    std::vector<CObject*> objects;
    if (m_pLoadArray)
    {
        for (const LoadEntry& entry : *m_pLoadArray)
        {
            if (entry.kind == LoadEntry::createdObject)
                objects.push_back(static_cast<CObject*>(entry.pointer));
        }
    }
    return objects;
}

CArchive& operator<<(CArchive& ar, const CObject* object)
{
    ar.WriteObject(object);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& object)
{
    // With no requested class, any serialisable class is accepted.
    object = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& object)
{
    object = ar.ReadObject(nullptr);
    return ar;
}
