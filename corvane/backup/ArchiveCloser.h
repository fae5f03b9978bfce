#pragma once
// Closes an opened archive handle when the scope that opened it ends, so
// that every early return of a restore (a failure, a cancel) releases the
// archive file.

#include "backup/ZipReader.h"

namespace corvane::records
{

struct ArchiveCloser
{
    ZipHandle* handle;
    ~ArchiveCloser()
    {
        if (handle)
            ZipArchiveClose(handle);
    }
};

} // namespace corvane::records
