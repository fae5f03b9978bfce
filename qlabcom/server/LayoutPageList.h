#pragma once
// The pages of a label document in order, with the current page and the
// next page number. Every reset leaves one page.

#include "base/String.h"
#include "server/LayoutPage.h"

#include <memory>
#include <vector>

class CArchive;

class CLayoutPageList
{
public:
    CLayoutPageList() { Reset(); }

    void Reset();
    // The page of that name (case-sensitive), else the first.
    void SelectPage(const CString& name);
    // Count, four reserved words, then each page's number and record. With
    // `currentOnly` (storing) the current page alone.
    void Serialize(CArchive& ar, bool currentOnly = false);
    // The storage form: one stream a page, named by its number.
    void LoadFromStreams(const std::vector<std::pair<CString, std::vector<BYTE>>>& streams);
    // The storage form written: each page's whole record in a stream
    // named by its number ("%d").
    std::vector<std::pair<CString, std::vector<BYTE>>> SaveToStorage();

    CLayoutPage& GetCurrent() { return *m_pages[m_nCurrent]; }
    const CLayoutPage& GetCurrent() const { return *m_pages[m_nCurrent]; }
    int GetCount() const { return static_cast<int>(m_pages.size()); }
    int GetCurrentIndex() const { return static_cast<int>(m_nCurrent); }
    // The page at `index` becomes the current one (an index past the pages
    // leaves it as it is).
    void SelectAt(int index)
    {
        if (index >= 0 && static_cast<size_t>(index) < m_pages.size())
            m_nCurrent = static_cast<size_t>(index);
    }
    CLayoutPage& GetAt(int index) { return *m_pages[static_cast<size_t>(index)]; }
    int GetNextNumber() const { return m_nNextNumber; }
    // Counts the objects of every page that answer QueryState(code).
    int CountAnswering(int code) const;
    // Adds a page, keeping the highest page number.
    void Append(std::unique_ptr<CLayoutPage> page);

private:
    std::vector<std::unique_ptr<CLayoutPage>> m_pages;
    size_t m_nCurrent = 0;
    int m_nNextNumber = 1;
};
