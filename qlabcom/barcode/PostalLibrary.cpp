#include "barcode/PostalLibrary.h"

#include <dlfcn.h>

PostalLibrary::~PostalLibrary()
{
    dlclose(m_handle);
}

std::unique_ptr<PostalLibrary> PostalLibrary::Load(const std::string& path, std::string* why)
{
    // Only a file named with its folder: a bare name would send dlopen
    // through the system's library path.
    if (path.find('/') == std::string::npos)
    {
        if (why != nullptr)
            *why = "the program's library folder is not known";
        return nullptr;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        if (why != nullptr)
        {
            const char* error = dlerror();
            *why = error != nullptr ? error : "it cannot be loaded";
        }
        return nullptr;
    }
    return std::unique_ptr<PostalLibrary>(new PostalLibrary(handle));
}

void* PostalLibrary::Entry(const char* name) const
{
    return dlsym(m_handle, name);
}
