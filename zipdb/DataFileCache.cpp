/*
 * Keeps each loaded address data file by path with a stat stamp (device, inode, size, modification
 * time), and hands back the kept data while the stamp matches, loading the file again otherwise.
 * The data is shared, so a record holding an older load keeps it after a newer one replaces it.
 */
#include "zipdb/DataFileCache.h"

#include "zipdb/record/ZipDBRecord.h"

#include <sys/stat.h>

#include <map>
#include <mutex>

namespace zipdb
{
namespace
{
struct Stamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long seconds = 0;
    long nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
};

struct Cached
{
    Stamp stamp;
    std::shared_ptr<const AddressData> data;
};
} // namespace

std::shared_ptr<const AddressData> DataFileCache::Get(const std::string& path,
                                                      AddressData::Status& status)
{
    static std::mutex mutex;
    static std::map<std::string, Cached> files;
    status = {};
    struct stat info
    {
    };
    // A missing path, a folder or any other file that is not regular is refused as kOpenUnreadable
    // before the lock is taken.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        status.result = kOpenUnreadable;
        return nullptr;
    }
    const Stamp stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec,
                      info.st_mtim.tv_nsec};
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = files.find(path);
    if (found != files.end() && found->second.stamp == stamp)
        return found->second.data;
    auto data = AddressData::Load(path, status);
    if (data)
        files[path] = {stamp, data};
    else
        files.erase(path);
    return data;
}
} // namespace zipdb
