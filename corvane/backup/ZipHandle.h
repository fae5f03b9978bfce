#pragma once
// What the backup archive's writer and reader share: the result codes their
// operations return (0 is success), the progress callback, and the handle
// the C-shaped operations hand out, which carries its kind so that a reader
// handle given to a writer operation (or the reverse) is refused rather than
// misused.

#include <cstdint>
#include <functional>

namespace corvane::records
{

// Result codes shared by the archive writer and reader; 0 is success.
enum ZipResult : std::uint32_t
{
    ZIP_OK = 0,
    ZIP_ERR_OPEN = 0x00000200,
    ZIP_ERR_WRITE = 0x00000400,
    ZIP_ERR_EXTRA_FIELD = 0x00000700,
    ZIP_ERR_READ = 0x00000800,
    ZIP_ERR_PASSWORD = 0x00001000,
    ZIP_ERR_ARGUMENT = 0x00010000,
    ZIP_ERR_FAILED_EARLIER = 0x00040000,
    ZIP_ERR_CLOSED = 0x00050000,
    ZIP_ERR_SIZE_CHANGED = 0x00060000,
    ZIP_ERR_WRONG_KIND = 0x00080000,
    ZIP_ERR_STATE = 0x01000000,
    ZIP_ERR_SEEK = 0x02000000,
    ZIP_ERR_NOT_SEEKABLE = 0x04000000,
    ZIP_ERR_DEFLATE = 0x05000000,
    // The entry's data does not match its CRC-32 or its declared size: the
    // bytes written out are not what was archived.
    ZIP_ERR_CRC = 0x06000000,
};

enum class ZipKind : std::uint32_t
{
    Reader = 1,
    Writer = 2
};

// Called with the number of uncompressed bytes just processed, from the
// thread that does the work.
using ZipProgress = std::function<void(std::uint64_t bytes)>;

class ZipWriter;
class ZipReader;

// The handle both halves hand out; every operation checks its kind first so
// a reader handle passed to the writer (or the reverse) is refused.
struct ZipHandle
{
    ZipKind kind;
    void* impl;
};

} // namespace corvane::records
