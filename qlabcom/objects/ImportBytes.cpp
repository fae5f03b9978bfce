/*
 * Bounded reads over an object's record file. Each helper compares the request with the bytes left
 * after the current position before it reads or seeks, so a record that claims more than the file
 * holds fails instead of reading short. File exceptions come back as false.
 */
#include "objects/ImportBytes.h"

#include "base/FileException.h"

namespace flatimport
{
namespace
{
ULONGLONG BytesLeft(CFile* file)
{
    const ULONGLONG length = file->GetLength();
    const ULONGLONG position = file->GetPosition();
    // A position past the end counts as nothing left, rather than wrapping round to a huge
    // unsigned difference.
    return position < length ? length - position : 0;
}
} // namespace

bool ReadExact(CFile* file, void* buffer, UINT count)
{
    // An empty read succeeds without touching the file.
    if (count == 0)
        return true;
    try
    {
        return BytesLeft(file) >= count && file->Read(buffer, count) == count;
    }
    catch (const CFileException&)
    {
        return false;
    }
}

bool ReadBlock(CFile* file, DWORD count, std::vector<BYTE>& out)
{
    try
    {
        if (BytesLeft(file) < count)
            return false;
    }
    catch (const CFileException&)
    {
        return false;
    }
    out.assign(count, 0);
    return ReadExact(file, out.data(), count);
}

bool SkipBytes(CFile* file, DWORD count)
{
    try
    {
        if (BytesLeft(file) < count)
            return false;
        file->Seek(static_cast<LONGLONG>(count), CFile::current);
        return true;
    }
    catch (const CFileException&)
    {
        return false;
    }
}
} // namespace flatimport
