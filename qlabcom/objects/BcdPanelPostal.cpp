// The barcode panel's part in the postal customer barcode: it loads the
// postal address library and knows where the address data lies.

#include "objects/BcdPanel.h"

#include "barcode/PostalStrings.h"
#include "base/File.h"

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
    m_hPostalLibrary = PostalLibrary::Load(InFolder(LibraryFolder(), postalstrings::kLibraryFile));
}

postal::AddressDatabase CBcdPanel::GetAddressDatabase() const
{
    return {m_hPostalLibrary.get(), InFolder(ShareFolder(), postalstrings::kDatabaseFile)};
}
