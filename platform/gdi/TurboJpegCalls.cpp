/*
 * Opens the TurboJPEG shared library whose name the build gives and fills a TurboJpegCalls table
 * by looking up each function by its exported name.
 */
#include "gdi/TurboJpegCalls.h"

#include "base/SharedLibrary.h"

// The build names the library it compiled against.
#ifndef CORVANE_TURBOJPEG_SONAME
#define CORVANE_TURBOJPEG_SONAME "libturbojpeg.so.0"
#endif

namespace
{
// Each member's type comes from its declaration in turbojpeg.h, so Bind gets a pointer of the
// exact signature; only the string has to match the export.
void BindTurboJpeg(SharedLibrary& library, TurboJpegCalls& c)
{
    library.Bind("tjCompress2", c.tjCompress2);
    library.Bind("tjDecompress2", c.tjDecompress2);
    library.Bind("tjDecompressHeader3", c.tjDecompressHeader3);
    library.Bind("tjDestroy", c.tjDestroy);
    library.Bind("tjFree", c.tjFree);
    library.Bind("tjGetErrorCode", c.tjGetErrorCode);
    library.Bind("tjInitCompress", c.tjInitCompress);
    library.Bind("tjInitDecompress", c.tjInitDecompress);
}
} // namespace

const TurboJpegCalls* TurboJpegCalls::Get(std::string& error)
{
    return OpenLibraryCalls<TurboJpegCalls>(CORVANE_TURBOJPEG_SONAME, BindTurboJpeg, error);
}
