/*
 * Installs the numbered face fonts as application fonts, searching the given folders in order for
 * each font file and stopping at the first number whose file is not found.
 */
#include "server/FaceFonts.h"

#include "image/FileHelpers.h"
#include "text/FontLibrary.h"

namespace FaceFonts
{
// The first non-empty folder holding the ".ttf" decides; if adding that file fails, later folders
// are not tried.
bool InstallFontFile(const std::vector<CString>& folders, const CString& name)
{
    for (const CString& folder : folders)
    {
        if (folder.IsEmpty())
            continue;
        const CString path = filehelpers::JoinPath(folder, name, "ttf");
        if (filehelpers::FileExists(path))
            return CFontLibrary::Get().AddApplicationFont(path.GetString());
    }
    return false;
}

int RegisterFaceFonts(const std::vector<CString>& folders)
{
    int installed = 0;
    // Stops at the first gap: if fonts 1 and 2 install but 3 does not, the result is 2, even if 4
    // exists.
    for (int n = 1; n <= kCount; ++n)
    {
        CString name;
        name.Format(kNameFormat, n);
        if (!InstallFontFile(folders, name))
            break;
        ++installed;
    }
    return installed;
}
} // namespace FaceFonts
