// The barcode panel's part in the postal customer barcode: it loads the
// postal address library and knows where the address data lies.

#include "objects/BcdPanel.h"

#include "barcode/PostalStrings.h"
#include "base/File.h"

#include <cstdio>
#include <string>

namespace
{
CString& LibraryFolder()
{
    static CString folder;
    return folder;
}

CString& ShareFolder()
{
    static CString folder;
    return folder;
}

// `name` in `folder`, as the file system spells it.
std::string InFolder(const CString& folder, UINT name)
{
    if (folder.IsEmpty())
        return {};
    return CFile::ToSystemPath(folder + "/" + postalstrings::Load(name));
}
} // namespace

void CBcdPanel::SetProgramFolders(const CString& libraries, const CString& share)
{
    LibraryFolder() = libraries;
    ShareFolder() = share;
}

void CBcdPanel::LoadPostalLibrary()
{
    postalstrings::Register();
    const std::string path = InFolder(LibraryFolder(), postalstrings::kLibraryFile);
    std::string why;
    m_hPostalLibrary = PostalLibrary::Load(path, &why);
    // The encoding shows no messages: addresses then give the barcode's
    // error box, and the server's log says why.
    if (!m_hPostalLibrary && !LibraryFolder().IsEmpty())
        std::fprintf(stderr, "qlabcom: the postal address library %s cannot be used: %s\n",
                     path.c_str(), why.c_str());
}

postal::AddressDatabase CBcdPanel::GetAddressDatabase() const
{
    return {m_hPostalLibrary.get(), InFolder(ShareFolder(), postalstrings::kDatabaseFile)};
}
