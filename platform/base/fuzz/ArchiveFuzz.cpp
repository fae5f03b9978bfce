// Arbitrary bytes read as an archive. The first byte chooses how the archive
// sees its file (bit 0: a file that cannot tell its size, like a pipe; bits
// 1-2: the buffer size). The rest is a program of reads: each operation byte
// picks what to read next from the same archive, so records share one map
// as in a real file. Reading may only ever fail with CArchiveException or
// CFileException; when the whole input parses, everything that was read is
// written to a second archive, which must read back.

#include "base/Archive.h"
#include "base/ByteArray.h"
#include "base/DWordArray.h"
#include "base/MapStringToString.h"
#include "base/MemFile.h"
#include "base/ObArray.h"
#include "base/ObList.h"
#include "base/StringArray.h"
#include "base/WordArray.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// A leaf record whose layout depends on the stored schema.
class CFuzzLeaf : public CObject
{
    DECLARE_SERIAL(CFuzzLeaf)

public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
        {
            ar << m_number << m_text << m_real;
            return;
        }
        const UINT schema = ar.GetObjectSchema();
        ar >> m_number >> m_text;
        if (schema >= 2)
            ar >> m_real;
    }

    LONG m_number = 0;
    CString m_text;
    double m_real = 0;
};

// A node linking to another object and holding a list of children (owning
// none of them: the archive's map knows every object read).
class CFuzzNode : public CObject
{
    DECLARE_SERIAL(CFuzzNode)

public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_pLink;
        else
            ar >> m_pLink;
        m_children.Serialize(ar);
    }

    CObject* m_pLink = nullptr;
    CObArray m_children;
};

IMPLEMENT_SERIAL(CFuzzLeaf, CObject, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CFuzzNode, CObject, 1)

namespace
{
class UnseekableMemFile : public CMemFile
{
public:
    using CMemFile::CMemFile;
    bool CanSeek() const override { return false; }
};

constexpr int kBufferSizes[] = {16, 64, 4096, 512};
constexpr int kMaxOperations = 4096;

// Reads one operation; returns false at the clean end of the input.
bool ReadOne(CArchive& ar)
{
    BYTE op = 0;
    if (ar.Read(&op, 1) == 0)
        return false;
    switch (op % 16)
    {
    case 0:
        ar.ReadObject(nullptr);
        break;
    case 1:
        ar.ReadObject(RUNTIME_CLASS(CFuzzLeaf));
        break;
    case 2:
        ar.ReadObjectAs<CFuzzNode>();
        break;
    case 3:
    {
        CString text;
        ar >> text;
        break;
    }
    case 4:
    {
        CString line;
        ar.ReadString(line);
        break;
    }
    case 5:
    {
        char buffer[17];
        ar.ReadString(buffer, sizeof buffer);
        break;
    }
    case 6:
        ar.ReadCount();
        break;
    case 7:
    {
        CObArray array;
        array.Serialize(ar);
        break;
    }
    case 8:
    {
        CDWordArray array;
        array.Serialize(ar);
        break;
    }
    case 9:
    {
        CStringArray array;
        array.Serialize(ar);
        break;
    }
    case 10:
    {
        CMapStringToString map;
        map.Serialize(ar);
        break;
    }
    case 11:
    {
        CObList list;
        list.Serialize(ar);
        break;
    }
    case 12:
    {
        UINT schema = 0;
        DWORD tag = 0;
        ar.ReadClass(nullptr, &schema, &tag);
        break;
    }
    case 13:
    {
        CByteArray bytes;
        CWordArray words;
        bytes.Serialize(ar);
        words.Serialize(ar);
        break;
    }
    case 14:
    {
        LONG number = 0;
        double real = 0;
        LONGLONG wide = 0;
        ar >> number >> real >> wide;
        break;
    }
    default:
    {
        BYTE length = 0;
        ar >> length;
        BYTE buffer[256];
        ar.Read(buffer, length);
        break;
    }
    }
    return true;
}

void DeleteCreated(const CArchive& ar)
{
    for (CObject* object : ar.GetCreatedObjects())
        delete object;
}

// Writes every object read and reads them back; a failure here means the
// archive wrote something it cannot read.
void RoundTrip(const std::vector<CObject*>& objects)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        for (const CObject* object : objects)
            ar << object;
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    try
    {
        for (size_t i = 0; i < objects.size(); ++i)
        {
            const CObject* back = ar.ReadObject(nullptr);
            if (back == nullptr || back->GetRuntimeClass() != objects[i]->GetRuntimeClass())
                std::abort();
        }
    }
    catch (const CArchiveException&)
    {
        std::abort();
    }
    DeleteCreated(ar);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const BYTE flags = data[0];
    std::vector<BYTE> stream(data + 1, data + size);
    BYTE* bytes = stream.empty() ? nullptr : stream.data();
    const auto length = static_cast<UINT>(stream.size());
    CMemFile seekable(bytes, length);
    UnseekableMemFile unseekable(bytes, length);
    CFile* file = (flags & 1) ? static_cast<CFile*>(&unseekable) : &seekable;

    CArchive ar(file, CArchive::load, kBufferSizes[(flags >> 1) & 3]);
    bool clean = false;
    try
    {
        int operations = 0;
        while (operations++ < kMaxOperations && ReadOne(ar))
        {
        }
        clean = true;
    }
    catch (const CArchiveException&)
    {
    }
    catch (const CFileException&)
    {
    }
    if (clean)
    {
        try
        {
            RoundTrip(ar.GetCreatedObjects());
        }
        catch (...)
        {
            std::abort();
        }
    }
    DeleteCreated(ar);
    return 0;
}
