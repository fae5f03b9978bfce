#include "barcode/PostalLibrary.h"

#include <dlfcn.h>

PostalLibrary::~PostalLibrary()
{
    dlclose(m_handle);
}

std::unique_ptr<PostalLibrary> PostalLibrary::Load(const std::string& path)
{
    // Only a file named with its folder: a bare name would send dlopen
    // through the system's library path.
    if (path.find('/') == std::string::npos)
        return nullptr;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return nullptr;
    return std::unique_ptr<PostalLibrary>(new PostalLibrary(handle));
}

void* PostalLibrary::Entry(const char* name) const
{
    return dlsym(m_handle, name);
}
