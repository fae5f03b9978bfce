#pragma once
// The program's registry settings as registry-editor text, for backups: the
// export writes the program key's tree below HKEY_CURRENT_USER (string and
// number values only), the import reads such a file back into it. The
// application object's WriteRegistryBackup and RestoreRegistryFile call these.

#include "base/String.h"
#include "registry/Registry.h"

class CRegistryBackup
{
public:
    // Replaces `output` with the header and the tree of `keyPath` (below
    // HKEY_CURRENT_USER, with its trailing backslash). Always true.
    static bool WriteRegistryBackup(const CString& keyPath, CString& output);

    // Appends the section of `keyPath` (relative to `rootKey`) and those of
    // its subkeys. A key that cannot be opened adds nothing. Always true.
    static bool ExportRegistryKey(const CString& rootName, HKEY rootKey, const CString& parentPath,
                                  const CString& keyPath, CString& output);

    // Reads and checks the file as the import does, writing nothing; a file
    // that fails shows the import's message.
    static bool CheckRegistryFile(const CString& path);

    // Writes the keys and values of the file into HKEY_CURRENT_USER. The
    // whole file is checked before anything is written, so a file that fails
    // leaves the settings as they were; every failure shows one message.
    static bool RestoreRegistryFile(const CString& path);
};
