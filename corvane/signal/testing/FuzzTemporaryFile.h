#pragma once
// A file of the fuzz run's own in the temp folder (TMPDIR, else /tmp), for
// the targets whose readers take a path: made with a unique name as the
// target starts, removed when the run ends. Kept as a function-local static.

#include <cstdlib>
#include <string>

#include <stdlib.h>
#include <unistd.h>

class FuzzTemporaryFile
{
public:
    // "<temp>/<prefix>-XXXXXX"; a run that cannot make it stops at once.
    explicit FuzzTemporaryFile(const char* prefix)
    {
        const char* folder = std::getenv("TMPDIR");
        m_path = std::string(folder && *folder ? folder : "/tmp") + "/" + prefix + "-XXXXXX";
        const int fd = ::mkstemp(m_path.data());
        if (fd < 0)
            std::abort();
        ::close(fd);
    }
    ~FuzzTemporaryFile() { ::unlink(m_path.c_str()); }
    FuzzTemporaryFile(const FuzzTemporaryFile&) = delete;
    FuzzTemporaryFile& operator=(const FuzzTemporaryFile&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
