/*
 * Loads the minizip reader functions by name from the shared library at run time into a
 * MinizipCalls table of function pointers. BindMinizip names each symbol the table holds, and Get
 * hands the library name and this binder to OpenLibraryCalls, which returns the table or null with
 * the reason in `error`.
 */
#include "backup/MinizipCalls.h"

#include "base/SharedLibrary.h"

// The build names the library it compiled against.
#ifndef CORVANE_MINIZIP_SONAME
#define CORVANE_MINIZIP_SONAME "libminizip.so.1"
#endif

namespace
{
// Each pointer is bound under the exported symbol name that matches its field, so a field and its
// string must be changed together.
void BindMinizip(SharedLibrary& library, MinizipCalls& c)
{
    library.Bind("unzClose", c.unzClose);
    library.Bind("unzCloseCurrentFile", c.unzCloseCurrentFile);
    library.Bind("unzGetCurrentFileInfo64", c.unzGetCurrentFileInfo64);
    library.Bind("unzGetGlobalInfo64", c.unzGetGlobalInfo64);
    library.Bind("unzGetLocalExtrafield", c.unzGetLocalExtrafield);
    library.Bind("unzGoToFirstFile", c.unzGoToFirstFile);
    library.Bind("unzGoToNextFile", c.unzGoToNextFile);
    library.Bind("unzOpen64", c.unzOpen64);
    library.Bind("unzOpenCurrentFile3", c.unzOpenCurrentFile3);
    library.Bind("unzOpenCurrentFilePassword", c.unzOpenCurrentFilePassword);
    library.Bind("unzReadCurrentFile", c.unzReadCurrentFile);
}
} // namespace

const MinizipCalls* MinizipCalls::Get(std::string& error)
{
    // Without a build definition the library is looked up as libminizip.so.1.
    return OpenLibraryCalls<MinizipCalls>(CORVANE_MINIZIP_SONAME, BindMinizip, error);
}
