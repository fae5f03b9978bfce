/*
 * Implements a memory file over a byte buffer, keeping buffer size, file length and position
 * apart. Writes and SetLength grow the buffer through GrowTo. When an attached caller's buffer
 * fills, GrowTo moves the contents into a malloc'd buffer of the file's own. Reads stop at the
 * file length. Release and Detach reset all three sizes, and Release frees the buffer only when
 * the file owns it.
 */
#include "base/MemFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace
{
// A memory file stays addressable by 32-bit counts, as its callers use them.
constexpr size_t kMaxMemFileSize = std::numeric_limits<UINT>::max();
} // namespace

// A growth step of zero would make the file fixed-size, so the default step is used instead.
CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(growBytes == 0 ? kDefaultGrowBytes : growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes)
{
    Attach(buffer, bufferSize, growBytes);
}

CMemFile::~CMemFile()
{
    Release();
}

void CMemFile::Release()
{
    if (m_bOwnsBuffer)
        std::free(m_pBuffer);
    m_pBuffer = nullptr;
    m_bOwnsBuffer = false;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
}

void CMemFile::Attach(BYTE* buffer, UINT bufferSize, UINT growBytes)
{
    Release();
    m_pBuffer = buffer;
    // A null buffer counts as zero bytes.
    m_nBufferSize = buffer ? bufferSize : 0;
    m_nGrowBytes = growBytes;
    // Without a growth step the whole buffer is the file's contents, ready to read. With one, the
    // file starts empty and is written into the buffer from its start.
    m_nFileSize = growBytes == 0 ? m_nBufferSize : 0;
    m_nPosition = 0;
    m_bOwnsBuffer = false;
}

BYTE* CMemFile::Detach()
{
    BYTE* buffer = m_pBuffer;
    m_pBuffer = nullptr;
    m_bOwnsBuffer = false;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    return buffer;
}

bool CMemFile::Open(LPCTSTR, UINT, CFileException* error)
{
    // A memory file has no name to open.
    if (error)
        *error = CFileException(CFileException::genericException, EINVAL);
    return false;
}

void CMemFile::GrowTo(size_t newSize)
{
    if (newSize <= m_nBufferSize)
        return;
    // A fixed-size file, or one that would pass the 32-bit limit, reports a full disk instead of
    // growing.
    if (m_nGrowBytes == 0 || newSize > kMaxMemFileSize)
        throw CFileException(CFileException::diskFull, ENOSPC);
    // Whole growth steps, and at least half as much again, so that writing
    // a large archive in small pieces does not copy it over and over.
    const size_t wanted = std::max(newSize, m_nBufferSize + m_nBufferSize / 2);
    // Example: buffer 1000, step 1024, needed 1200. The wanted size is max(1200, 1500) = 1500,
    // which takes one step, so the new size is 2024.
    const size_t steps = (wanted - m_nBufferSize + m_nGrowBytes - 1) / m_nGrowBytes;
    const size_t size = std::min(m_nBufferSize + steps * m_nGrowBytes, kMaxMemFileSize);
    BYTE* grown = nullptr;
    if (m_bOwnsBuffer)
    {
        grown = static_cast<BYTE*>(std::realloc(m_pBuffer, size));
    }
    else
    {
        // The caller's buffer is full: continue in one of our own.
        grown = static_cast<BYTE*>(std::malloc(size));
        // Only the file's bytes are copied; the caller's buffer stays the caller's to release.
        if (grown && m_nFileSize != 0)
            std::memcpy(grown, m_pBuffer, m_nFileSize);
    }
    if (grown == nullptr)
        throw CFileException(CFileException::diskFull, ENOMEM);
    m_pBuffer = grown;
    m_nBufferSize = size;
    m_bOwnsBuffer = true;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // At or past the end a read returns 0, and near the end it returns a short count.
    if (m_nPosition >= m_nFileSize || count == 0)
        return 0;
    const size_t take = std::min<size_t>(count, m_nFileSize - m_nPosition);
    std::memcpy(buffer, m_pBuffer + m_nPosition, take);
    m_nPosition += take;
    return static_cast<UINT>(take);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    const size_t end = m_nPosition + count;
    // The buffer grows first, because the gap fill and the copy both write up to `end`.
    GrowTo(end);
    if (m_nPosition > m_nFileSize)
        std::memset(m_pBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_pBuffer + m_nPosition, buffer, count);
    m_nPosition = end;
    m_nFileSize = std::max(m_nFileSize, end);
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = 0;
    if (from == current)
        base = static_cast<LONGLONG>(m_nPosition);
    else if (from == end)
        base = static_cast<LONGLONG>(m_nFileSize);
    else if (from != begin)
        throw CFileException(CFileException::badSeek, EINVAL);
    const auto limit = static_cast<LONGLONG>(kMaxMemFileSize);
    // The new position must fall between 0 and the 32-bit limit; for example, offset -5 from the
    // start throws badSeek.
    if (offset < -base || offset > limit - base)
        throw CFileException(CFileException::badSeek, EINVAL);
    // Seeking beyond the end is allowed; the gap is filled when written.
    m_nPosition = static_cast<size_t>(base + offset);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG newLength)
{
    if (newLength > kMaxMemFileSize)
        throw CFileException(CFileException::diskFull, ENOSPC);
    const auto length = static_cast<size_t>(newLength);
    GrowTo(length);
    if (length > m_nFileSize)
        std::memset(m_pBuffer + m_nFileSize, 0, length - m_nFileSize);
    m_nFileSize = length;
    // Shortening the file pulls the position back to the new end.
    m_nPosition = std::min(m_nPosition, m_nFileSize);
}

void CMemFile::Close()
{
    Release();
}
