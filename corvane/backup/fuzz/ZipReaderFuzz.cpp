#include "backup/ZipReader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using namespace corvane::records;

// Lists every entry of the input and extracts the small ones into a private
// folder that is removed again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int fd = ::memfd_create("zip-fuzz", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size))
    {
        ::close(fd);
        return 0;
    }
    std::string folder =
        (std::filesystem::temp_directory_path() / "corvane-zipfuzz-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
    {
        ::close(fd);
        return 0;
    }
    ZipHandle* reader = ZipArchiveOpen("/proc/self/fd/" + std::to_string(fd), "");
    if (reader)
    {
        ZipArchiveSetBaseDir(reader, folder);
        ZipItem item;
        ZipArchiveGetItem(reader, -1, item);
        const std::int64_t count = item.index;
        for (std::int64_t i = 0; i < count && i < 64; ++i)
        {
            if (ZipArchiveGetItem(reader, i, item) != ZIP_OK)
                continue;
            if (item.uncompressedSize <= (1u << 20))
                ZipArchiveExtractItem(reader, i, "entry" + std::to_string(i));
        }
        ZipArchiveClose(reader);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    ::close(fd);
    return 0;
}
