#pragma once
// The postal address library as the barcode panel loads it: opened with
// dlopen from the program's library folder, its entries found by name, and
// closed again when the panel goes.

#include <memory>
#include <string>

class PostalLibrary
{
public:
    PostalLibrary(const PostalLibrary&) = delete;
    PostalLibrary& operator=(const PostalLibrary&) = delete;
    ~PostalLibrary();

    // The library at `path`; null when it is not there or cannot be loaded,
    // and then `why`, when given, says why (the loader's own words).
    static std::unique_ptr<PostalLibrary> Load(const std::string& path, std::string* why = nullptr);
    // The entry `name`, null when the library lacks it.
    void* Entry(const char* name) const;

private:
    explicit PostalLibrary(void* handle) : m_handle(handle) {}

    void* m_handle;
};
