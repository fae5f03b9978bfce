#pragma once
// The recent-file list of the File menu: at most 16 paths, newest first,
// kept in the registry section "Recent File List" as "File1" .. "File16".
// No windows here: the frame shows the list in its menu.

#include "base/String.h"

#include <functional>
#include <vector>

class CWinApp;

class CRecentFileList
{
public:
    static constexpr const char* kSection = "Recent File List";

    explicit CRecentFileList(int size) : m_nSize(size) {}

    void ReadList(CWinApp& app);
    void WriteList(CWinApp& app) const;

    // Moves the path to the top (or adds it there), dropping the oldest
    // beyond the size. Paths are compared exactly.
    void Add(const CString& path);
    void Remove(int index);
    // Replaces each path by `where`'s answer for it, when that is not empty.
    void Relocate(const std::function<CString(const CString&)>& where);
    int GetCount() const { return static_cast<int>(m_paths.size()); }
    const CString& operator[](int index) const { return m_paths[static_cast<size_t>(index)]; }
    int GetSize() const { return m_nSize; }

private:
    int m_nSize;
    std::vector<CString> m_paths;
};
