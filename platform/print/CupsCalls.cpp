/*
 * Fills the CupsCalls table with libcups entry points at run time. Get passes the library's
 * soname, which the build may override, and BindCups to OpenLibraryCalls. BindCups then looks up
 * each function by its exported name into the member of the same name.
 */
#include "print/CupsCalls.h"

#include "base/SharedLibrary.h"

// The build names the libcups it compiled against.
#ifndef CORVANE_CUPS_SONAME
#define CORVANE_CUPS_SONAME "libcups.so.2"
#endif

namespace
{
// Each member is declared with the decltype of its libcups function, so the pointer Bind stores
// has exactly that function's type.
void BindCups(SharedLibrary& library, CupsCalls& c)
{
    library.Bind("cupsAddOption", c.cupsAddOption);
    library.Bind("cupsCopyDestInfo", c.cupsCopyDestInfo);
    library.Bind("cupsFindDestSupported", c.cupsFindDestSupported);
    library.Bind("cupsFreeDestInfo", c.cupsFreeDestInfo);
    library.Bind("cupsFreeDests", c.cupsFreeDests);
    library.Bind("cupsFreeOptions", c.cupsFreeOptions);
    library.Bind("cupsGetDestMediaByIndex", c.cupsGetDestMediaByIndex);
    library.Bind("cupsGetDestMediaByName", c.cupsGetDestMediaByName);
    library.Bind("cupsGetDestMediaCount", c.cupsGetDestMediaCount);
    library.Bind("cupsGetDestMediaDefault", c.cupsGetDestMediaDefault);
    library.Bind("cupsGetDests2", c.cupsGetDests2);
    library.Bind("cupsGetNamedDest", c.cupsGetNamedDest);
    library.Bind("cupsGetOption", c.cupsGetOption);
    library.Bind("cupsLastErrorString", c.cupsLastErrorString);
    library.Bind("cupsLocalizeDestMedia", c.cupsLocalizeDestMedia);
    library.Bind("cupsPrintFile2", c.cupsPrintFile2);
    library.Bind("ippGetBoolean", c.ippGetBoolean);
    library.Bind("ippGetCount", c.ippGetCount);
    library.Bind("ippGetRange", c.ippGetRange);
    library.Bind("ippGetResolution", c.ippGetResolution);
    library.Bind("ippGetString", c.ippGetString);
    library.Bind("pwgMediaForPWG", c.pwgMediaForPWG);
}
} // namespace

const CupsCalls* CupsCalls::Get(std::string& error)
{
    return OpenLibraryCalls<CupsCalls>(CORVANE_CUPS_SONAME, BindCups, error);
}
