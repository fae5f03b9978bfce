#pragma once
// A C library the program opens on its first use instead of at its start:
// linked, each of them would be loaded, relocated and searched by the
// dynamic loader on every start although an idle main window calls none
// of them. A layer that calls one such library fills a table of function
// pointers once, from the library's own declarations, and tells the user
// which library is missing when it cannot be opened.

#include <mutex>
#include <string>

class SharedLibrary
{
public:
    // Opens the library by its versioned name (as the build linked against
    // it, "libcups.so.2"); never closed, its code lives to the program's end.
    explicit SharedLibrary(std::string soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // True when the library and every function bound so far were found.
    bool IsOpen() const { return m_error.empty(); }
    // Why the library or one of its functions is missing; empty when none is.
    const std::string& Error() const { return m_error; }

    // Points `function` at the library's function `name`; on failure it
    // stays null and Error() names the function.
    template <typename Function> void Bind(const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(Symbol(name));
    }

private:
    void* Symbol(const char* name);

    std::string m_soname;
    void* m_handle = nullptr;
    std::string m_error;
};

// The table of calls `Calls` into the library `soname`, filled by `bind`
// once, on the first call from any thread; null, with the reason in
// `error`, when the library or one of its functions is missing (each
// table type is filled once, so a missing library is tried once).
template <typename Calls>
const Calls* OpenLibraryCalls(const char* soname, void (*bind)(SharedLibrary&, Calls&),
                              std::string& error)
{
    static std::once_flag once;
    static Calls calls;
    static std::string reason;
    std::call_once(once,
                   [&]
                   {
                       static SharedLibrary library(soname);
                       bind(library, calls);
                       reason = library.Error();
                   });
    error = reason;
    return reason.empty() ? &calls : nullptr;
}
