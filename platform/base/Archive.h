#pragma once
// A binary archive over a CFile in the class library's exact conventions, so
// that the files the program wrote on Windows load here and files written
// here load there:
// - numbers little-endian at their natural width;
// - text as a length prefix (one byte below 255; 0xFF + WORD below 0xFFFE;
//   0xFF, 0xFFFF + DWORD beyond) and the Windows-1252 bytes; a UTF-16 string
//   (0xFF, 0xFFFE, then its own prefix) is read and converted. An archive
//   set to the older string rule (SetStringRule) knows no UTF-16 marker and
//   reads a WORD of 0xFFFE as a length, as the label server's files do;
// - counts as a WORD, or 0xFFFF + DWORD from 0xFFFF up;
// - objects with class and object tags: one index sequence per archive,
//   starting at 1, shared by classes and objects and by every record written
//   through the archive. A new class is 0xFFFF, WORD schema, WORD name
//   length, name; a known class 0x8000 | index; a known object its index;
//   0 a null pointer; indices from 0x7FFF up as 0x7FFF + DWORD (bit 31 set
//   for a class).
//
// Reading never trusts the stream: reading past its end throws
// CArchiveException::endOfFile, a count or length that the bytes left cannot
// hold is refused before anything is allocated (RequireAvailable), and bad
// tags and classes throw badIndex or badClass.
//
// `long` is 64 bits on Linux: fields of the stored formats use LONG/DWORD.

#include "base/ArchiveException.h"
#include "base/File.h"
#include "base/Object.h"
#include "base/String.h"

#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

class CDocument;

class CArchive
{
public:
    enum Mode : UINT
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2
    };

    // How text lengths are read: both rules write the WORD form below
    // 0xFFFE; the newer rule reads the WORD 0xFFFE as the UTF-16 marker, the
    // older one as a length.
    enum class StringRule : BYTE
    {
        newer,
        older
    };

    static constexpr int kDefaultBufferSize = 4096;
    // What GetRemainingBytes answers when the file cannot tell.
    static constexpr ULONGLONG kUnknownRemaining = std::numeric_limits<ULONGLONG>::max();
    // Objects nested inside objects deeper than this are refused on reading
    // with badIndex (a damaged stream could otherwise recurse until the stack
    // overflows); real records nest a handful of levels.
    static constexpr int kMaxObjectDepth = 1000;

    // The archive does not own the file; the file must outlive it.
    CArchive(CFile* file, UINT mode, int bufferSize = kDefaultBufferSize);
    // Flushes a storing archive not yet closed (unless bNoFlushOnDelete);
    // errors at that point are swallowed, so call Close to see them.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (m_nMode & load) != 0; }
    bool IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }
    void SetStringRule(StringRule rule) { m_stringRule = rule; }
    StringRule GetStringRule() const { return m_stringRule; }

    // Storing: writes the buffer to the file. Loading: gives the unread part
    // of the buffer back to the file (seeks back) so the file position is
    // where the archive stopped reading.
    void Flush();
    // Flushes and detaches from the file.
    void Close();
    // Detaches from the file without writing anything.
    void Abort();

    // Raw bytes. Read returns how many were read (fewer at the end).
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    // Bytes that can still be read: the buffer plus the file from its
    // position, or kUnknownRemaining when the file cannot tell.
    ULONGLONG GetRemainingBytes() const;
    // Throws CArchiveException::endOfFile when `count` elements of at least
    // `minElementSize` bytes each cannot be left in the stream. Readers call
    // it with a count from the stream before they allocate for it; the stream
    // would end before that many elements in any case, so end-of-file is the
    // honest cause.
    void RequireAvailable(ULONGLONG count, ULONGLONG minElementSize = 1) const;
    // How many elements of `elementSize` bytes a reader may allocate at once
    // for `count` elements: all of them when the remaining size is known
    // (RequireAvailable has vouched for them), else a bounded step, so that a
    // stream of unknown size grows its containers only as data arrives.
    ULONGLONG SafeReserve(ULONGLONG count, ULONGLONG elementSize = 1) const;

    CArchive& operator<<(BYTE value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(SHORT value);
    CArchive& operator<<(int value);
    CArchive& operator<<(unsigned value);
    CArchive& operator<<(char value);
    CArchive& operator<<(float value);
    CArchive& operator<<(double value);
    CArchive& operator<<(long value);
    CArchive& operator<<(unsigned long value);
    CArchive& operator<<(long long value);
    CArchive& operator<<(unsigned long long value);
    CArchive& operator<<(const CString& text);
    CArchive& operator<<(const char* text) { return *this << CString(text); }
    // A bool has no width in the stored formats: write BYTE, int or BOOL.
    CArchive& operator<<(bool) = delete;

    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(SHORT& value);
    CArchive& operator>>(int& value);
    CArchive& operator>>(unsigned& value);
    CArchive& operator>>(char& value);
    CArchive& operator>>(float& value);
    CArchive& operator>>(double& value);
    CArchive& operator>>(long& value);
    CArchive& operator>>(unsigned long& value);
    CArchive& operator>>(long long& value);
    CArchive& operator>>(unsigned long long& value);
    CArchive& operator>>(CString& text);
    CArchive& operator>>(bool&) = delete;

    // Text lines: WriteString writes the text as it is (add "\r\n" or "\n"
    // yourself); ReadString reads up to a line end ("\n", "\r\n" or "\r"),
    // drops it, and returns false at the end when nothing was left.
    void WriteString(LPCTSTR text);
    bool ReadString(CString& text);
    // Reads at most `maxLength` - 1 characters of a line into `buffer` and
    // terminates it (the line end is dropped; a longer line continues in the
    // next call); null at the end when nothing was left.
    LPTSTR ReadString(LPTSTR buffer, UINT maxLength);

    void WriteCount(DWORD_PTR count);
    DWORD_PTR ReadCount();
    // ReadCount followed by RequireAvailable(count, minElementSize).
    DWORD_PTR ReadCheckedCount(UINT minElementSize);

    void WriteObject(const CObject* object);
    // Reads a tagged object: null for the null tag, an earlier object for a
    // back-reference, else a new object of the stored class (owned by the
    // caller). Throws badClass when the class is unknown or not derived from
    // `requested` (when given), badIndex for a reference that is not there.
    CObject* ReadObject(const CRuntimeClass* requested);
    // ReadObject for a class declared with DECLARE_DYNAMIC or more.
    template <class T> T* ReadObjectAs() { return static_cast<T*>(ReadObject(T::GetThisClass())); }
    // Whether the last completed ReadObject gave back an object read
    // before (or null) rather than a new one. Readers that take ownership
    // of what they read refuse such references, so that a damaged stream
    // cannot make two owners of one object.
    bool LastReadWasReference() const { return m_bLastReadWasReference; }

    void WriteClass(const CRuntimeClass* runtimeClass);
    // Reads a class tag. Returns null for an object tag when `objectTag` is
    // given (and stores the tag there), else throws badIndex for it. The
    // stored schema goes to `schema`, or to GetObjectSchema when null.
    CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr,
                             DWORD* objectTag = nullptr);
    void SerializeClass(const CRuntimeClass* runtimeClass);

    // The schema number the stream holds for the object being read (its
    // class's own schema when the stream matches it); -1 once asked, or when
    // no object is being read. A reader of an older schema uses it to decide
    // what its record holds.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT schema) { m_nObjectSchema = schema; }

    // Enters an object into the archive's map as if it had been written
    // (storing) or read (loading), so that later references resolve to it.
    void MapObject(const CObject* object);

    // The objects this archive created while loading (each once; not those
    // entered by MapObject). For cleaning up after a load that failed part
    // way, when the objects are not yet owned by anyone.
    std::vector<CObject*> GetCreatedObjects() const;

    CDocument* m_pDocument = nullptr;
    CString m_strFileName;

private:
    struct LoadEntry
    {
        enum Kind : BYTE
        {
            nullObject,
            runtimeClass,
            createdObject,
            mappedObject,
            failedObject // created, then its record failed and it was deleted
        } kind;
        void* pointer;
        UINT schema;
    };

    void CheckLoading() const;
    void CheckStoring() const;
    [[noreturn]] void Throw(int cause) const;
    void FillBuffer(UINT wanted);
    void ReadExact(void* buffer, UINT count);
    void WriteBytes(const void* buffer, UINT count);
    void WriteStringLength(DWORD_PTR length);
    DWORD ReadStringLength(bool& unicode);
    void ReadUnicodeString(CString& text, DWORD length);
    void ReadBytesInto(std::string& bytes, DWORD length);
    void EnsureLoadMap();
    void EnsureStoreMap();
    DWORD NextMapIndex();
    void WriteTag(DWORD index, bool isClass);
    CRuntimeClass* LoadClassEntry(DWORD index, UINT& schema) const;

    template <class T> void WriteLittle(T value);
    template <class T> T ReadLittle();

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buffer;
    size_t m_nCur = 0; // next byte to read or write
    size_t m_nMax = 0; // loading: end of the valid bytes in the buffer
    UINT m_nObjectSchema = static_cast<UINT>(-1);
    DWORD m_nMapCount = 1;
    int m_nDepth = 0;
    StringRule m_stringRule = StringRule::newer;
    bool m_bLastReadWasReference = false;
    std::unique_ptr<std::unordered_map<const void*, DWORD>> m_pStoreMap;
    std::unique_ptr<std::vector<LoadEntry>> m_pLoadArray;
};

CArchive& operator<<(CArchive& ar, const CObject* object);
CArchive& operator>>(CArchive& ar, CObject*& object);
CArchive& operator>>(CArchive& ar, const CObject*& object);
