/*
 * Fills the giflib call table by binding each function by name from the shared library named at
 * build time, through OpenLibraryCalls. A build can define CORVANE_GIF_SONAME to name another
 * library file.
 */
#include "gdi/GifCalls.h"

#include "base/SharedLibrary.h"

// The build names the library it compiled against.
#ifndef CORVANE_GIF_SONAME
#define CORVANE_GIF_SONAME "libgif.so.7"
#endif

namespace
{
// Each member is bound to the exported symbol of the same name, so a new member needs its name
// added here as well.
void BindGif(SharedLibrary& library, GifCalls& c)
{
    library.Bind("DGifCloseFile", c.DGifCloseFile);
    library.Bind("DGifGetExtension", c.DGifGetExtension);
    library.Bind("DGifGetExtensionNext", c.DGifGetExtensionNext);
    library.Bind("DGifGetImageDesc", c.DGifGetImageDesc);
    library.Bind("DGifGetLine", c.DGifGetLine);
    library.Bind("DGifGetRecordType", c.DGifGetRecordType);
    library.Bind("DGifOpen", c.DGifOpen);
    library.Bind("EGifCloseFile", c.EGifCloseFile);
    library.Bind("EGifOpen", c.EGifOpen);
    library.Bind("EGifPutImageDesc", c.EGifPutImageDesc);
    library.Bind("EGifPutLine", c.EGifPutLine);
    library.Bind("EGifPutScreenDesc", c.EGifPutScreenDesc);
    library.Bind("EGifSetGifVersion", c.EGifSetGifVersion);
    library.Bind("GifBitSize", c.GifBitSize);
    library.Bind("GifErrorString", c.GifErrorString);
    library.Bind("GifFreeMapObject", c.GifFreeMapObject);
    library.Bind("GifMakeMapObject", c.GifMakeMapObject);
    library.Bind("GifQuantizeBuffer", c.GifQuantizeBuffer);
}
} // namespace

const GifCalls* GifCalls::Get(std::string& error)
{
    // The library name and this binder go to OpenLibraryCalls, which answers the table or null
    // with the reason in error.
    return OpenLibraryCalls<GifCalls>(CORVANE_GIF_SONAME, BindGif, error);
}
