/*
 * Opens a library with dlopen at construction and looks up its functions by name. The first
 * failure is kept as a message for the user.
 */
#include "base/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

SharedLibrary::SharedLibrary(std::string soname) : m_soname(std::move(soname))
{
    // Local: its symbols stay out of the search of every later lookup.
    m_handle = ::dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr)
    {
        const char* reason = ::dlerror();
        m_error = "The library " + m_soname + " is not installed or does not load" +
                  (reason != nullptr ? std::string(": ") + reason : std::string()) + ".";
    }
}

void* SharedLibrary::Symbol(const char* name)
{
    if (m_handle == nullptr)
        return nullptr;
    void* symbol = ::dlsym(m_handle, name);
    // The first missing function's message stands; later failures do not overwrite it.
    if (symbol == nullptr && m_error.empty())
        m_error = "The library " + m_soname + " lacks the function " + name +
                  " (another version than the program was built with).";
    return symbol;
}
