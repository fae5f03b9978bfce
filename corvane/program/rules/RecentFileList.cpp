/*
 * Holds recent paths in a vector, newest first, capped at the size given at construction. It reads
 * them from and writes them to the profile entries "File1" up to "File<size>" in kSection.
 */
#include "program/rules/RecentFileList.h"

#include "registry/WinApp.h"

#include <algorithm>

void CRecentFileList::ReadList(CWinApp& app)
{
    m_paths.clear();
    for (int i = 1; i <= m_nSize; ++i)
    {
        CString entry;
        entry.Format("File%d", i);
        const CString path = app.GetProfileString(kSection, entry, "");
        // Empty slots and repeats are skipped, so the list read back is compact and holds each
        // path once.
        if (!path.IsEmpty() && std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end())
            m_paths.push_back(path);
    }
}

void CRecentFileList::Relocate(const std::function<CString(const CString&)>& where)
{
    for (CString& path : m_paths)
        if (const CString moved = where(path); !moved.IsEmpty())
            path = moved;
}

void CRecentFileList::WriteList(CWinApp& app) const
{
    for (int i = 1; i <= m_nSize; ++i)
    {
        CString entry;
        entry.Format("File%d", i);
        const bool present = static_cast<size_t>(i) <= m_paths.size();
        // Slots past the list's count are written with a null value, so each call writes every
        // slot up to the size.
        app.WriteProfileString(kSection, entry,
                               present ? static_cast<LPCTSTR>(m_paths[static_cast<size_t>(i - 1)])
                                       : nullptr);
    }
}

void CRecentFileList::Add(const CString& path)
{
    if (path.IsEmpty())
        return;
    const auto found = std::find(m_paths.begin(), m_paths.end(), path);
    if (found != m_paths.end())
        m_paths.erase(found);
    // With size 3 and [a, b, c], Add(b) gives [b, a, c], and Add(d) then gives [d, b, a], dropping
    // c.
    m_paths.insert(m_paths.begin(), path);
    if (m_paths.size() > static_cast<size_t>(m_nSize))
        m_paths.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int index)
{
    // An index out of range changes nothing.
    if (index >= 0 && index < GetCount())
        m_paths.erase(m_paths.begin() + index);
}
