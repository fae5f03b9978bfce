// Build-time tool: makes the shipped blank database from the schema-1 file
// by running the program's own schema upgrade on a copy, so that a user's
// first start opens a database at the current schema and sees none of the
// upgrade's notices about rows they never had; it then adds the selection
// values a new shop needs (CBlankDatabaseSeeds). The upgrade's notices are
// answered silently; any other message, or an upgrade that does not reach
// the current schema, fails the build.
//
//     corvane-make-blankdb <schema-1 file> <output file>

#include "base/MessageBox.h"
#include "database/core/BlankDatabaseSeeds.h"
#include "database/core/DatabaseConnection.h"
#include "odbc/DBException.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

bool Upgrade(const fs::path& folder, std::vector<std::string>& unexpected)
{
    SetMessageBoxHandler(
        [&unexpected](const CString& text, const CString&, UINT type)
        {
            if (!CDatabaseConnection::IsUpgradeNotice(text))
                unexpected.push_back(text.ToUtf8());
            return DefaultMessageBoxAnswer(type);
        });
    CDatabaseConnection database;
    // A fresh installation has no shop settings: the shop row is the one
    // the upgrade makes of empty settings, as a first start without them did.
    database.m_readShopSetting = [](LPCTSTR) { return CString(); };
    try
    {
        if (!database.OpenAccessFile(CString::FromUtf8(folder.string() + "/")))
            return false;
        const bool current = database.ReadSchemaVersion() == CDatabaseConnection::kSchemaVersion;
        if (current)
            CBlankDatabaseSeeds::Insert(database);
        database.Close();
        return current;
    }
    catch (const CDBException& e)
    {
        CString error;
        e.GetErrorMessage(error);
        unexpected.push_back(error.ToUtf8());
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: corvane-make-blankdb <schema-1 file> <output file>\n";
        return 2;
    }
    const fs::path schema1 = argv[1];
    const fs::path output = argv[2];
    const fs::path work =
        output.parent_path() / (output.filename().string() + ".work-" + std::to_string(getpid()));
    std::error_code error;
    fs::remove_all(work, error);
    fs::create_directories(work);
    const fs::path database = work / CDatabaseConnection::kDatabaseFileName;
    fs::copy_file(schema1, database);
    fs::permissions(database, fs::perms::owner_write, fs::perm_options::add);

    std::vector<std::string> unexpected;
    const bool upgraded = Upgrade(work, unexpected);
    for (const std::string& text : unexpected)
        std::cerr << "corvane-make-blankdb: " << text << "\n";
    if (!upgraded || !unexpected.empty())
    {
        std::cerr << "corvane-make-blankdb: " << schema1 << " was not brought to schema "
                  << CDatabaseConnection::kSchemaVersion << "\n";
        fs::remove_all(work, error);
        return 1;
    }
    fs::rename(database, output);
    fs::remove_all(work, error);
    return 0;
}
